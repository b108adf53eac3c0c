#pragma once
// The administrators whose output chain writes a file. CAudioWriterAdministrator holds the audio
// output settings (container, audio compressor, format, Windows Media profile) and builds the
// audio writer chain of its container; CVideoWriterAdministrator adds the video settings
// (compressor, picture size, frame rate, aspect handling) and builds the AVI or Windows Media
// video writer. Neither builds an input chain: their subclasses do. The setters only store; they
// take effect at the next Create and survive Release. Failed connections and starts are told
// through the framework's error dialog. User-interface thread only.
#include "frames/TVideoScaling.h"
#include "graph/admin/CDirectShowAdministrator.h"
#include "graph/base/EMediaTypes.h"
#include "platform/mfc/CString.h"

class CAudioOutputFilters;
class CVideoOutputFilters;

class CAudioWriterAdministrator : public CDirectShowAdministrator {
public:
    CAudioWriterAdministrator();
    virtual ~CAudioWriterAdministrator();

    // The output folder made, then the writer chain of the container, set up and created.
    // False without a folder or for a container without an audio writer.
    bool CreateOutputFilters() override;
    void PromptConnectFailure() override;
    void PromptPlayFailure() override;
    // Hands the held chain the output path and the audio settings.
    virtual void SetupOutputFilters();

    void SetSplitterType(ESplitterType type) { mSplitterType = type; }
    void SetAudioCodecDisplayName(const char* name) { mAudioCodec = name != nullptr ? name : ""; }
    void SetFilePath(const char* path) { mFilePath = path != nullptr ? path : ""; }
    void SetUseOriginal(bool useOriginal) { mUseOriginal = useOriginal; }
    void SetSampleRate(ULONG rate) { mSampleRate = rate; }
    void SetBitsPerSample(unsigned short bits) { mBitsPerSample = bits; }
    void SetChannelCount(unsigned short channels) { mChannelCount = channels; }
    void SetAudioBitrate(ULONG bitrate) { mAudioBitrate = bitrate; }
    void SetProfile(const char* name) { mProfile = name != nullptr ? name : ""; }

    // The first sentence of each failure message (the second names the usual cause).
    static const char* const kConnectWmfFailure;
    static const char* const kConnectFailure;
    static const char* const kPlayWmfFailure;
    static const char* const kPlayFailure;

protected:
    // The held output chain as an audio output chain (every writer chain is one); borrowed.
    CAudioOutputFilters* AudioOutput() const;
    // The output path, use-original, sample rate, bits, channels and bitrate, in that order.
    void HandAudioSettings(CAudioOutputFilters* chain) const;
    // The error dialog with the text and only its Cancel button.
    static void PromptError(const char* first, const char* second);

    ESplitterType mSplitterType = kSplitterWav;
    CString mAudioCodec;
    CString mFilePath;
    bool mUseOriginal = false;
    ULONG mSampleRate = 22050;
    unsigned short mBitsPerSample = 16;
    unsigned short mChannelCount = 2;
    ULONG mAudioBitrate = 0;
    CString mProfile;
};

class CVideoWriterAdministrator : public CAudioWriterAdministrator {
public:
    CVideoWriterAdministrator();
    virtual ~CVideoWriterAdministrator();

    // The output folder made, then the AVI (1) or Windows Media (4) video writer, configured and
    // created. False without a folder or for another container.
    bool CreateOutputFilters() override;
    void PromptPlayFailure() override;
    // Hands the held chain the output path and every output setting; has-video and has-audio
    // true.
    virtual void ConfigOutputFilters();

    void SetVideoCodecDisplayName(const char* name) { mVideoCodec = name != nullptr ? name : ""; }
    void SetUseInputSize(bool useInputSize) { mUseInputSize = useInputSize; }
    void SetWidth(unsigned short width) { mWidth = width; }
    void SetHeight(unsigned short height) { mHeight = height; }
    void SetUseInputFrameRate(bool useInputRate) { mUseInputFrameRate = useInputRate; }
    void SetFrameRate(double framesPerSecond) { mFrameRate = framesPerSecond; }
    void SetInputAspectRatio(double ratio) { mInputAspectRatio = ratio; }
    void SetOutputAspectRatio(double ratio) { mOutputAspectRatio = ratio; }
    void SetScaling(TVideoScaling scaling) { mScaling = scaling; }

    static const char* const kPlayWmvFailureCause;

protected:
    // The held output chain as a video output chain (every video writer chain is one); borrowed.
    CVideoOutputFilters* VideoOutput() const;

    CString mVideoCodec;
    bool mUseInputSize = false;
    unsigned short mWidth = 0;
    unsigned short mHeight = 0;
    bool mUseInputFrameRate = false;
    double mFrameRate = 0;
    double mInputAspectRatio = 4.0 / 3.0;
    double mOutputAspectRatio = 4.0 / 3.0;
    TVideoScaling mScaling = kScaleToFit;
};
