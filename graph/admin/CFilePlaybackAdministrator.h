#pragma once
// CFilePlaybackAdministrator: opens one media file in a playback graph. It finds the container
// by trying the file input chains in an order chosen by the file's extension (or uses the type
// set), renders the picture into the video window and the sound to the audio device, and then
// reports what it found: stream types, picture size, frame rate, aspect ratio, sample rate,
// channels, bits and duration. The type that opened the file is kept for later Creates.
// CFileAdjustedPlaybackAdministrator shows the picture resized to a width of 640 at the chosen
// output aspect ratio. Playback failures show no message. One thread: the one that made it (the
// user-interface thread, or a file checker's worker in its own COM apartment).
#include "core/CPointerList.h"
#include "frames/TVideoScaling.h"
#include "graph/admin/CDirectShowAdministrator.h"
#include "graph/base/EMediaTypes.h"
#include "platform/mfc/CString.h"

class CFileInputFilters;

class CFilePlaybackAdministrator : public CDirectShowAdministrator {
public:
    CFilePlaybackAdministrator();
    virtual ~CFilePlaybackAdministrator();

    // False for an empty path; the set type, else the types for the extension, tried in order.
    bool CreateInputFilters() override;
    bool CreateOutputFilters() override;
    // The video pin only when video is wanted, the audio pin only when audio is wanted.
    bool ConnectFilters() override;

    // The chain of that type, tested on the file.
    bool CreateFileInput(ESplitterType type);
    // The types (stored as pointer-sized values) in order; the first that opens becomes the
    // splitter type.
    bool CreateFileInput(CPointerList& types);
    bool CreateBestFitFileInput();
    // Configures and creates the held chain; on failure releases and deletes it.
    bool TestFileInputFilters();
    // The extension table: the types to try for the path's extension, in order.
    static void FillSplitterTypes(const char* path, CPointerList& types);

    void SetFilePath(const char* path) { mFilePath = path != nullptr ? path : ""; }
    const CString& GetFilePath() const { return mFilePath; }
    void SetSplitterType(ESplitterType type) { mSplitterType = type; }
    ESplitterType GetSplitterType() const { return mSplitterType; }
    void SetVideoType(EVideoType type) { mVideoType = type; }
    void SetAudioType(EAudioType type) { mAudioType = type; }
    void SetWantVideo(bool want) { mWantVideo = want; }
    void SetWantAudio(bool want) { mWantAudio = want; }

    // The findings, valid after a successful Create. The types: kVideoNone/kAudioNone when the
    // file has no such stream.
    EVideoType GetVideoType() const { return mVideoType; }
    EAudioType GetAudioType() const { return mAudioType; }
    bool HasVideo() const { return mHasVideo; }
    bool HasAudio() const { return mHasAudio; }
    // The input chain's findings; 0 without an input chain.
    unsigned short GetWidth() const;
    unsigned short GetHeight() const;
    double GetFrameRate() const;
    double GetAspectRatio() const;
    ULONG GetSampleRate() const;
    unsigned short GetChannelCount() const;
    unsigned short GetBitsPerSample() const;
    // The graph's duration in seconds; 0 without a graph or when it cannot be read.
    double GetDuration() const;
    // The text after the last '.' when it follows the last '\' or '/'; else empty.
    CString GetFileExtension() const;

protected:
    // The held input chain as a file chain (every chain this class makes is one); borrowed.
    CFileInputFilters* FileInput() const;

    CString mFilePath;
    ESplitterType mSplitterType = kSplitterDetect;
    EVideoType mVideoType = kVideoDetect;
    EAudioType mAudioType = kAudioDetect;
    bool mWantVideo = true;
    bool mWantAudio = true;
    bool mHasVideo = false;
    bool mHasAudio = false;
};

class CFileAdjustedPlaybackAdministrator : public CFilePlaybackAdministrator {
public:
    CFileAdjustedPlaybackAdministrator();
    virtual ~CFileAdjustedPlaybackAdministrator();

    // A renderer chain at 640 wide and as high as the output aspect ratio gives (480 for 0).
    bool CreateOutputFilters() override;

    // The width and height are kept for the caller; the picture is always 640 wide.
    void SetWidth(unsigned short width) { mWidth = width; }
    void SetHeight(unsigned short height) { mHeight = height; }
    void SetInputAspectRatio(double ratio) { mInputAspectRatio = ratio; }
    void SetOutputAspectRatio(double ratio) { mOutputAspectRatio = ratio; }
    void SetScaling(TVideoScaling scaling) { mScaling = scaling; }

    static constexpr unsigned short kPreviewWidth = 640;
    // The preview's height for an output aspect ratio.
    static unsigned short PreviewHeight(double outputAspectRatio);

protected:
    unsigned short mWidth = 0;
    unsigned short mHeight = 0;
    double mInputAspectRatio = 4.0 / 3.0;
    double mOutputAspectRatio = 16.0 / 9.0;
    TVideoScaling mScaling = kScaleToFit;
};
