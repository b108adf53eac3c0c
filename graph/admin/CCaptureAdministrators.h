#pragma once
// The administrators whose source is capture hardware or the screen. Each decides its own
// capture input chain and adjusts the output chain its base makes; building, running, stopping
// and releasing are the bases'. A recording has no end of its own: it ends by Stop or Release,
// which stop the graph so the multiplexer writes its index and the file is complete. A device
// that fails while the graph runs ends it with an error (relayed as msgGraphError after the
// graph was stopped), and what was written stays.
//   CAudioRecordingAdministrator: an audio capture device into an audio file, with the level
//     display of the audio indicator shown in a video renderer.
//   CScreenCaptureAdministrator: the screen (whole, a rectangle, a window or a rectangle that
//     follows the cursor), with sound from a capture device when asked, into a video file.
//   CLiveFeedAdministrator: a video and an audio capture device shown and played live.
//   CWebCamAdministrator: a video capture device, with sound when an audio device is named, into
//     a video file whose timecodes are not regulated.
// The setters only store (the two SetVolume also reach a built chain at once); settings survive
// Release. The window is borrowed. User-interface thread only; never copied.
#include "graph/admin/CWriterAdministrators.h"
#include "graph/wrappers/EScreenCapture.h"
#include "platform/win32/WinTypes.h"

class COutputFilters;

// What the recording administrators share: a Stop that first ends the writer's inputs, so the
// file is complete, and the end of a run that did not come from Stop reported as an error.
class CCaptureRecording {
public:
    // A new run: its end is the device's until Stop.
    void Reset() { mStopped = false; }
    // Ends the writer's inputs of a graph that runs or pauses. output: borrowed, may be null.
    void StopRecording(const CDirectShowAdministrator& administrator, COutputFilters* output);
    // The graph event to relay for a graph event of the run.
    LONG EndMessage(LONG message);

private:
    bool mStopped = false; // Stop came (by the user, or after an error was relayed)
};

class CAudioRecordingAdministrator : public CAudioWriterAdministrator {
public:
    CAudioRecordingAdministrator();
    virtual ~CAudioRecordingAdministrator();

    bool Create() override;
    // A new run.
    bool Play() override;
    // The writer's inputs ended (the file completed), then the graph stopped.
    bool Stop() override;
    // A run that ends without Stop lost its device: relayed as msgGraphError.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    // The audio capture chain: source, connector, then volume.
    bool CreateInputFilters() override;
    // The audio writer's settings, then the level display rendered too.
    void SetupOutputFilters() override;

    void SetAudioSource(const char* name) { mAudioSource = name != nullptr ? name : ""; }
    void SetAudioConnector(const char* name) { mAudioConnector = name != nullptr ? name : ""; }
    // Stored, and handed at once to a built input chain.
    void SetVolume(bool automaticGain, unsigned char level);

protected:
    CCaptureRecording mRecording;
    CString mAudioSource;
    CString mAudioConnector;
    bool mAutomaticGain = true;
    unsigned char mLevel = 50;
};

class CScreenCaptureAdministrator : public CVideoWriterAdministrator {
public:
    CScreenCaptureAdministrator();
    virtual ~CScreenCaptureAdministrator();

    // A new run.
    bool Play() override;
    // The writer's inputs ended (the file completed), then the graph stopped.
    bool Stop() override;
    // A run that ends without Stop lost its device: relayed as msgGraphError.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    // The screen chain: audio source, connector and volume, then the mode, rectangle, window,
    // cursor, whether sound is captured, and the writer's frame rate.
    bool CreateInputFilters() override;

    void SetCapture(EScreenCapture mode) { mCapture = mode; }
    void SetCaptureX(unsigned short x) { mCaptureX = x; }
    void SetCaptureY(unsigned short y) { mCaptureY = y; }
    void SetCaptureWidth(unsigned short width) { mCaptureWidth = width; }
    void SetCaptureHeight(unsigned short height) { mCaptureHeight = height; }
    // Borrowed: must stay valid while a graph built with it runs.
    void SetWindow(HWND window) { mWindow = window; }
    void SetCaptureCursor(bool captureCursor) { mCaptureCursor = captureCursor; }
    void SetCaptureAudio(bool captureAudio) { mCaptureAudio = captureAudio; }
    // Kept only: the screen chain uses its own block size of 4.
    void SetBlockSize(unsigned short blockSize) { mBlockSize = blockSize; }
    void SetAudioSource(const char* name) { mAudioSource = name != nullptr ? name : ""; }
    void SetAudioConnector(const char* name) { mAudioConnector = name != nullptr ? name : ""; }
    // Stored, and handed at once to a built input chain.
    void SetVolume(bool automaticGain, unsigned char level);

    unsigned short GetBlockSize() const { return mBlockSize; }

protected:
    CCaptureRecording mRecording;
    EScreenCapture mCapture = kCaptureFullScreen;
    unsigned short mCaptureX = 0;
    unsigned short mCaptureY = 0;
    unsigned short mCaptureWidth = 320;
    unsigned short mCaptureHeight = 240;
    HWND mWindow = nullptr; // borrowed
    bool mCaptureCursor = true;
    bool mCaptureAudio = true;
    unsigned short mBlockSize = 4;
    CString mAudioSource;
    CString mAudioConnector;
    bool mAutomaticGain = true;
    unsigned char mLevel = 50;
};

class CLiveFeedAdministrator : public CDirectShowAdministrator {
public:
    CLiveFeedAdministrator();
    virtual ~CLiveFeedAdministrator();

    // The video capture chain: video source, audio source, audio connector.
    bool CreateInputFilters() override;
    // The playback renderers.
    bool CreateOutputFilters() override;

    void SetVideoSource(const char* name) { mVideoSource = name != nullptr ? name : ""; }
    void SetAudioSource(const char* name) { mAudioSource = name != nullptr ? name : ""; }
    void SetAudioConnector(const char* name) { mAudioConnector = name != nullptr ? name : ""; }

protected:
    CString mVideoSource;
    CString mAudioSource;
    CString mAudioConnector;
};

class CWebCamAdministrator : public CVideoWriterAdministrator {
public:
    CWebCamAdministrator();
    virtual ~CWebCamAdministrator();

    // A new run.
    bool Play() override;
    // The writer's inputs ended (the file completed), then the graph stopped.
    bool Stop() override;
    // A run that ends without Stop lost its device: relayed as msgGraphError.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    // The video capture chain: audio device, audio connector, video device; a chain that fails
    // is dropped at once.
    bool CreateInputFilters() override;
    // The video writer's settings, then timecodes unregulated, video, and sound exactly when an
    // audio device is named.
    void ConfigOutputFilters() override;

    void SetVideoDevice(const char* name) { mVideoDevice = name != nullptr ? name : ""; }
    void SetAudioDevice(const char* name) { mAudioDevice = name != nullptr ? name : ""; }
    void SetAudioConnector(const char* name) { mAudioConnector = name != nullptr ? name : ""; }

protected:
    CCaptureRecording mRecording;
    CString mVideoDevice;
    CString mAudioDevice;
    CString mAudioConnector;
};
