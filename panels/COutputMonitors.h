#pragma once
// The output monitors: listeners that keep an output description to what the installed
// compressors and the Windows Media profiles can do, correcting dependent settings as soon as
// one changes. They ask CDirectShowSystem::sSystem and do nothing without one.
//   CVideoWriterMonitor3   an AVI-capable video compressor, DV frame rates (25 or 29.97), a
//                          picture size raised to the compressor's block size, and a file's
//                          extension in line with the output type;
//   CWmVideoWriterMonitor  a Windows Media profile of the right kind for the chosen version;
//   CAudioCodecMonitor     an audio compressor the file type takes, with a rate, channels, bits
//                          and bitrate the compressor has.
// The watched objects are borrowed; a setter that swaps one stops listening to the old one and
// listens to the new. Never copied. User-interface thread only.
#include "core/CListener.h"
#include "graph/base/EMediaTypes.h"
#include "platform/mfc/CString.h"

class CAudioCodec;
class CAudioCompressor;
class CPersistFile;
class CVideoCodec;
class CVideoCompressor;
class CVideoInput;
class CVideoOutput;
class CVideoType;
class CWmCodec;

class CVideoWriterMonitor3 : public CListener {
public:
    CVideoWriterMonitor3();
    CVideoWriterMonitor3(const CVideoWriterMonitor3&) = delete;
    CVideoWriterMonitor3& operator=(const CVideoWriterMonitor3&) = delete;
    ~CVideoWriterMonitor3() override;

    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    // Watches the type, its codec and its output, then updates.
    virtual void SetMedia(CVideoType* type);

    void SetVideoCodec(CVideoCodec* codec);
    void SetVideoOutput(CVideoOutput* output);
    void SetFile(CPersistFile* file);
    void SetVideoInput(CVideoInput* input) { mVideoInput = input; }

    // Borrowed from sSystem; null without a system, a codec or such a compressor.
    CVideoCompressor* GetCompressor() const;
    bool IsDv() const;
    unsigned short GetTargetWidth() const;
    unsigned short GetTargetHeight() const;
    // By the type's container: "avi", "wmv", "wav", "mov", "mp3" for MPEG-2; else "".
    CString GetFileExtension() const;

    virtual void Update();
    void UpdateFile();
    void UpdateVideoCodec();
    void UpdateVideoOutputPerDisplayName();
    void UpdateVideoOutputPerWidth();
    void UpdateVideoOutputPerFrameRate();
    void UpdateVideoOutputPerKeepFrameRate();

protected:
    // Stops listening to from, listens to to (null allowed).
    void Swap(CBroadcaster* from, CBroadcaster* to);

    CVideoInput* mVideoInput = nullptr; // not listened to
    CVideoType* mVideoType = nullptr;
    CPersistFile* mFile = nullptr;
    CVideoCodec* mVideoCodec = nullptr;
    CVideoOutput* mVideoOutput = nullptr;
};

class CWmVideoWriterMonitor : public CVideoWriterMonitor3 {
public:
    // audio: false when the profile must carry video, true when it must carry audio.
    explicit CWmVideoWriterMonitor(bool audio = false);
    ~CWmVideoWriterMonitor() override;

    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    void SetMedia(CVideoType* type) override;
    void SetWmCodec(CWmCodec* codec);
    void Update() override;
    void UpdateProfile();

    static constexpr ULONG kDefaultBitrate = 131072;

private:
    bool mAudio;
    CWmCodec* mWmCodec = nullptr;
};

class CAudioCodecMonitor : public CListener {
public:
    CAudioCodecMonitor();
    CAudioCodecMonitor(const CAudioCodecMonitor&) = delete;
    CAudioCodecMonitor& operator=(const CAudioCodecMonitor&) = delete;
    ~CAudioCodecMonitor() override;

    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    void SetSplitterType(ESplitterType type);
    virtual void SetAudioCodec(CAudioCodec* codec);
    CAudioCompressor* GetCompressor() const;

    virtual void SideEffectSplitterTypeChanged();
    virtual void SideEffectAudioTypeChanged();
    virtual void SideEffectSampleRateChanged();
    virtual void SideEffectChannelCountChanged();
    virtual void SideEffectBitsPerSampleChanged();

private:
    ESplitterType mSplitterType = kSplitterDetect;
    CAudioCodec* mAudioCodec = nullptr;
};
