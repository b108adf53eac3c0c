#pragma once
// CScreenCaptureSourceFilter: a live source with one video pin that grabs the X11 screen (whole,
// a fixed rectangle, a window or a rectangle following the cursor) at a set frame rate,
// optionally with the cursor drawn in, each frame stamped with the time of its number. Late
// frames are skipped, not queued. Without an X11 screen the pin proposes no type, and the trace
// says why.
// CScreenCaptureStream: the pin "Video Pin"; it carries the settings interface.
// Threads: the pacing, the capture and the copy on the pin's streaming thread (idle priority);
// the settings on the graph's thread before the graph runs (the graph engine never changes them
// while it runs).
// The filter owns its pin through the SDK's source; the pin owns its capture.
#include "filters/base/CBitmapSourceStream.h"
#include "filters/source/ScreenCaptureInterfaces.h"
#include "platform/dshow/FilterRegistration.h"
#include "sysutil/CScreenCapture.h"

class CScreenCaptureSourceFilter : public CSource {
public:
    CScreenCaptureSourceFilter(LPUNKNOWN outer, HRESULT* result);
    virtual ~CScreenCaptureSourceFilter();

    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    static const AMOVIESETUP_FILTER sSetup;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
};

class CScreenCaptureStream : public CBitmapSourceStream,
                             public IScreenCaptureSettingsEx,
                             public ISpecifyPropertyPages {
public:
    CScreenCaptureStream(HRESULT* result, CSource* filter);
    virtual ~CScreenCaptureStream();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    CBitmapFeeder* GetBitmapFeeder() override { return &mCapture; }
    using CBitmapSourceStream::GetMediaType;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT FillBuffer(IMediaSample* sample) override;
    HRESULT OnThreadCreate() override;
    HRESULT OnThreadDestroy() override;

    // ISpecifyPropertyPages: the screen-capture page.
    HRESULT GetPages(CAUUID* pages) override;

    // IScreenCaptureSettings
    HRESULT SetCapture(EScreenCapture mode) override;
    HRESULT SetWindow(HWND window) override;
    HRESULT SetX(unsigned short x) override;
    HRESULT SetY(unsigned short y) override;
    HRESULT SetWidth(unsigned short width) override;
    HRESULT SetHeight(unsigned short height) override;
    HRESULT SetWantCursor(bool wantCursor) override;
    HRESULT SetBlockSize(unsigned short blockSize) override;
    HRESULT SetFrameRate(double framesPerSecond) override;
    // IScreenCaptureSettingsEx
    HRESULT GetCapture(EScreenCapture* mode) override;
    HRESULT GetX(unsigned short* x) override;
    HRESULT GetY(unsigned short* y) override;
    HRESULT GetWidth(unsigned short* width) override;
    HRESULT GetHeight(unsigned short* height) override;
    HRESULT GetWantCursor(bool* wantCursor) override;
    HRESULT GetBlockSize(unsigned short* blockSize) override;
    HRESULT GetFrameRate(double* framesPerSecond) override;

    // The number of the next frame by the clock (pacing): waits until the next frame is due, or
    // skips the frames whose time has passed. Streaming thread.
    long NextFrameNumber();

private:
    CScreenCapture mCapture;
    DWORD mStartTick = 0;     // 0: not started; streaming thread
    long mLastFrame = 0;      // the last delivered frame's number (from 1); streaming thread
    bool mStarted = false;    // streaming thread
    double mFrameRate = 25.0; // > 0 always
};
