#pragma once
// The capture input chains. CAudioCaptureInputFilters: an audio capture device ("Audio
// Capture") through the double buffer ("Double Buffer") and, with the level display on (the
// default), the infinite tee ("Tee") whose preview branch feeds the audio indicator ("Audio
// Indicator"): the indicator's level-bar picture is the video pin, the tee's capture branch the
// audio pin. Its volume setter also reaches a created device at once, so a running recording
// changes level immediately. CVideoCaptureInputFilters: the same plus a video capture device
// ("Video Capture") as the video pin. CScreenCaptureInputFilters: the screen ("Screen
// Capture") as the video pin and, when sound is captured too, the audio chain without the
// level display. Each owns its wrappers; none tells a position. The connection step reports
// no failure: a broken chain shows when the output chain connects its pins. One thread at a
// time: the one that builds the graph.
#include <string>

#include "graph/wrappers/CAudioCapture.h"
#include "graph/wrappers/CCaptureScreenFilter.h"
#include "graph/wrappers/CConverterFilters.h"
#include "graph/wrappers/COutputWrappers.h"
#include "graph/input/CInputFilters.h"
#include "graph/wrappers/CVideoCapture.h"

class CAudioCaptureInputFilters : public CInputFilters {
public:
    explicit CAudioCaptureInputFilters(CDirectShowGraph* graph);
    // Releases and deletes the four wrappers.
    virtual ~CAudioCaptureInputFilters();

    bool AllocateFilters() override;
    bool CreateFilters() override;
    bool ConnectFilters() override;
    CFilterPin* GetVideoOutPin() override;
    CFilterPin* GetAudioOutPin() override;
    void Disconnect() override;
    void Release() override;

    // Stored; read at AllocateFilters.
    void SetDeviceName(const char* name) { mDeviceName = name != nullptr ? name : ""; }
    void SetAudioConnector(const char* name) { mConnectorName = name != nullptr ? name : ""; }
    // Stored, and handed at once to the audio capture wrapper when it exists.
    void SetVolume(bool automaticGain, unsigned char level);

protected:
    CAudioCapture* mAudioCapture = nullptr;       // owned
    CDoubleBufferFilter* mDoubleBuffer = nullptr; // owned
    std::string mDeviceName;
    std::string mConnectorName;
    CTeeFilter* mTee = nullptr;                       // owned
    CAudioIndicatorFilter* mAudioIndicator = nullptr; // owned
    bool mWantIndicator = true;
    bool mAutomaticGain = true;
    unsigned char mVolumeLevel = 50;
};

class CVideoCaptureInputFilters : public CAudioCaptureInputFilters {
public:
    explicit CVideoCaptureInputFilters(CDirectShowGraph* graph);
    virtual ~CVideoCaptureInputFilters();

    bool AllocateFilters() override;
    // The audio part first (none when no audio device is named); then the video device gives
    // the result.
    bool CreateFilters() override;
    CFilterPin* GetVideoOutPin() override;
    // Null when no audio device is named.
    CFilterPin* GetAudioOutPin() override;
    void Release() override;

    void SetVideoDeviceName(const char* name) { mVideoDeviceName = name != nullptr ? name : ""; }

protected:
    CVideoCapture* mVideoCapture = nullptr; // owned
    std::string mVideoDeviceName;
};

class CScreenCaptureInputFilters : public CAudioCaptureInputFilters {
public:
    // The level display is off; the screen wrapper is made at once.
    explicit CScreenCaptureInputFilters(CDirectShowGraph* graph);
    virtual ~CScreenCaptureInputFilters();

    bool AllocateFilters() override;
    bool CreateFilters() override;
    bool ConnectFilters() override;
    CFilterPin* GetVideoOutPin() override;
    // The audio chain's pin when sound is captured, else null.
    CFilterPin* GetAudioOutPin() override;
    void Release() override;

    // Stored; read at AllocateFilters.
    void SetCapture(EScreenCapture mode) { mCapture = mode; }
    void SetX(unsigned short x) { mX = x; }
    void SetY(unsigned short y) { mY = y; }
    void SetWidth(unsigned short width) { mWidth = width; }
    void SetHeight(unsigned short height) { mHeight = height; }
    void SetWindow(HWND window) { mWindow = window; }
    void SetWantCursor(bool wantCursor) { mWantCursor = wantCursor; }
    void SetFrameRate(double framesPerSecond) { mFrameRate = framesPerSecond; }
    void SetCaptureAudio(bool captureAudio) { mCaptureAudio = captureAudio; }

protected:
    CCaptureScreenFilter* mScreenCapture; // owned
    EScreenCapture mCapture = kCaptureFullScreen;
    unsigned short mX = 0;
    unsigned short mY = 0;
    unsigned short mWidth = 320;
    unsigned short mHeight = 240;
    HWND mWindow = nullptr;
    bool mWantCursor = true;
    bool mCaptureAudio = true;
    unsigned short mBlockSize = 4;
    double mFrameRate = 25.0;
};
