#pragma once
// CFileInputFilters: the file chain every file format builds on: a file source ("File"), a
// splitter ("Splitter"), optionally a second splitter fed by the first one's stream pin, and
// decoders found by trying lists of decoder types in order; then the stream description read
// from the output pins. A wanted stream is usable only when it was connected through to an
// output pin (uncompressed, or through a decoder): one that no decoder takes counts as absent,
// so a file whose only stream cannot be decoded fails Create. Owns every wrapper it makes.
// One thread at a time.
#include <string>

#include "core/CPointerList.h"
#include "graph/wrappers/CAudioDecoderFilter.h"
#include "graph/wrappers/CInputFilter.h"
#include "graph/input/CInputFilters.h"
#include "graph/wrappers/CSplitterFilter.h"
#include "graph/wrappers/CVideoDecoderFilter.h"
#include "graph/base/EMediaTypes.h"

class CFileInputFilters : public CInputFilters {
public:
    explicit CFileInputFilters(CDirectShowGraph* graph);
    // Releases, then deletes the second splitter, the splitter and the source.
    virtual ~CFileInputFilters();

    // The chain, then the stream description; false when neither stream is usable.
    bool Create() override;
    // Makes the file source when there is none yet; true.
    bool AllocateFilters() override;
    bool CreateFilters() override;
    void Release() override;
    CFilterPin* GetVideoOutPin() override;
    CFilterPin* GetAudioOutPin() override;
    bool ConnectFilters() override;
    void Disconnect() override;
    bool GetPosition(double& position) override;

    virtual CFilterPin* GetSplitterVideoPin();
    virtual CFilterPin* GetSplitterAudioPin();
    virtual bool ConnectVideoDecoder(CFilterPin* pin);
    virtual bool ConnectAudioDecoder(CFilterPin* pin);
    // Append decoder types (stored as pointers) in trial order for a pin of that type.
    virtual void FillVideoDecoders(CPointerList& list, const GUID& majortype, const GUID& subtype,
                                   const GUID& formattype);
    virtual void FillAudioDecoders(CPointerList& list, const GUID& majortype, const GUID& subtype,
                                   const GUID& formattype);
    virtual bool TryVideoDecoder(CFilterPin* pin, EVideoType type);
    virtual bool TryVideoDecoders(CFilterPin* pin, CPointerList& types);
    virtual bool TryAudioDecoder(CFilterPin* pin, EAudioType type);
    virtual bool TryAudioDecoders(CFilterPin* pin, CPointerList& types);
    // Takes ownership of decoder in every case (kept when it connects, else deleted).
    virtual bool AttachVideoDecoder(CFilterPin* pin, CVideoDecoderFilter* decoder);
    virtual bool AttachAudioDecoder(CFilterPin* pin, CAudioDecoderFilter* decoder);
    virtual bool ReadVideoInfo();
    virtual bool ReadAudioInfo();

    void SetFilePath(const char* path) { mFilePath = path != nullptr ? path : ""; }
    void SetVideoType(EVideoType type) { mVideoType = type; }
    void SetAudioType(EAudioType type) { mAudioType = type; }
    void SetWantVideo(bool want) { mWantVideo = want; }
    void SetWantAudio(bool want) { mWantAudio = want; }
    EVideoType GetVideoType() const { return mVideoType; }
    EAudioType GetAudioType() const { return mAudioType; }
    unsigned short GetWidth() const { return mWidth; }
    unsigned short GetHeight() const { return mHeight; }
    double GetFrameRate() const { return mFrameRate; }
    double GetAspectRatio() const { return mAspectRatio; }
    ULONG GetSampleRate() const { return mSampleRate; }
    unsigned short GetChannelCount() const { return mChannelCount; }
    unsigned short GetBitsPerSample() const { return mBitsPerSample; }

protected:
    CInputFilter* mSource = nullptr;              // owned
    CSplitterFilter* mSplitter = nullptr;         // owned
    CSplitterFilter* mSecondSplitter = nullptr;   // owned
    CVideoDecoderFilter* mVideoDecoder = nullptr; // owned
    CAudioDecoderFilter* mAudioDecoder = nullptr; // owned
    EVideoType mVideoType = kVideoDetect;
    EAudioType mAudioType = kAudioDetect;
    bool mWantVideo = true;
    bool mWantAudio = true;
    unsigned short mWidth = 0;
    unsigned short mHeight = 0;
    double mFrameRate = 0.0;
    double mAspectRatio = 4.0 / 3.0;
    ULONG mSampleRate = 0;
    unsigned short mChannelCount = 0;
    unsigned short mBitsPerSample = 0;
    std::string mFilePath;
    // Whether ConnectFilters carried each stream through to an output pin.
    bool mVideoConnected = false;
    bool mAudioConnected = false;
};
