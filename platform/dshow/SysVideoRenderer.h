#pragma once
// CSysVideoRenderer: the video renderer (CLSID_VideoRendererDefault and CLSID_VideoRenderer).
// Uncompressed video in ("In"). It shows its pictures only where a window can exist: the window
// is a window of our window system, made on the user-interface thread (the thread of the running
// QApplication) when the renderer is given an owner or made visible there; it is a child of the
// owner (or a top-level window without one, or the whole screen in full-screen mode) and paints
// the latest picture stretched over its client area through WM_PAINT. Off the user-interface
// thread, with no QApplication (headless), or while the window is hidden, the renderer is the
// null sink of CSysNullRenderer: it takes the samples, reports its position and raises
// EC_COMPLETE at end of stream.
// Threads: IVideoWindow and IBasicVideo come from the thread that drives the graph; the window
// is made, changed and destroyed on the user-interface thread only (a renderer released
// elsewhere asks its window to destroy itself). Samples arrive on the streaming thread, which
// converts a picture to 32-bit RGB and hands it to the window through a slot (latest picture
// wins) and one posted message; it never waits for the user-interface thread. With a reference
// clock (a paced graph) a sample is held until its start time comes; unpaced, at once.
// IVideoWindow settings are kept even while there is no window and reach it when it is made,
// so every call answers S_OK whether or not the input is connected.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dshow/SysNullRenderer.h"

namespace av {
class PictureConverter;
}
struct SVideoFrameSlot;

class CSysVideoRenderer final : public CSysNullRenderer, public IVideoWindow, public IBasicVideo {
public:
    template <const CLSID* Clsid>
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result)
    {
        return new CSysVideoRenderer(*Clsid, outer, result);
    }
    CSysVideoRenderer(REFCLSID clsid, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysVideoRenderer();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;

    HRESULT RenderSample(IMediaSample* sample) override;
    void FlushStarted() override;
    void InputConnected(const CMediaType& type) override;

    // The window that shows the pictures; null while there is none.
    HWND VideoWindowHandle() const;

    // IVideoWindow
    HRESULT put_Caption(BSTR caption) override;
    HRESULT get_Caption(BSTR* caption) override;
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT get_WindowStyle(LONG* style) override;
    HRESULT put_WindowStyleEx(LONG style) override;
    HRESULT get_WindowStyleEx(LONG* style) override;
    HRESULT put_AutoShow(LONG autoShow) override;
    HRESULT get_AutoShow(LONG* autoShow) override;
    HRESULT put_WindowState(LONG state) override;
    HRESULT get_WindowState(LONG* state) override;
    HRESULT put_BackgroundPalette(LONG palette) override;
    HRESULT get_BackgroundPalette(LONG* palette) override;
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_Visible(LONG* visible) override;
    HRESULT put_Left(LONG left) override;
    HRESULT get_Left(LONG* left) override;
    HRESULT put_Width(LONG width) override;
    HRESULT get_Width(LONG* width) override;
    HRESULT put_Top(LONG top) override;
    HRESULT get_Top(LONG* top) override;
    HRESULT put_Height(LONG height) override;
    HRESULT get_Height(LONG* height) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT get_Owner(OAHWND* owner) override;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT get_MessageDrain(OAHWND* drain) override;
    HRESULT get_BorderColor(LONG* color) override;
    HRESULT put_BorderColor(LONG color) override;
    HRESULT get_FullScreenMode(LONG* mode) override;
    HRESULT put_FullScreenMode(LONG mode) override;
    HRESULT SetWindowForeground(LONG focus) override;
    HRESULT NotifyOwnerMessage(OAHWND window, LONG message, LONG_PTR wParam,
                               LONG_PTR lParam) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
    HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
    HRESULT GetMinIdealImageSize(LONG* width, LONG* height) override;
    HRESULT GetMaxIdealImageSize(LONG* width, LONG* height) override;
    HRESULT GetRestorePosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
    HRESULT HideCursor(LONG hide) override;
    HRESULT IsCursorHidden(LONG* hidden) override;

    // IBasicVideo
    HRESULT get_AvgTimePerFrame(REFTIME* time) override;
    HRESULT get_VideoWidth(LONG* width) override;
    HRESULT get_VideoHeight(LONG* height) override;
    HRESULT GetVideoSize(LONG* width, LONG* height) override;
    HRESULT GetCurrentImage(LONG* bufferSize, LONG* image) override;

private:
    // What IVideoWindow was told; guarded by mSettingsLock.
    struct SSettings {
        std::u16string caption = u"Video Renderer";
        LONG style = 0; // as given; WS_CHILD is added while there is an owner
        LONG styleEx = 0;
        LONG autoShow = OATRUE;
        LONG windowState = 1; // SW_SHOWNORMAL
        LONG palette = OATRUE;
        LONG visible = OAFALSE;
        LONG left = 0, top = 0, width = 0, height = 0; // 0 x 0: the picture's size
        HWND owner = nullptr;
        LONG borderColor = 0;
        LONG fullScreen = OAFALSE;
        LONG hideCursor = OAFALSE;
    };
    // The input's picture; set at connection (streaming stopped), read by the streaming thread.
    struct SPicture {
        int width = 0, height = 0;
        int layout = 0; // av::RawVideo
        bool bottomUp = true;
        REFERENCE_TIME frameTime = 0;
    };

    // User-interface thread only: makes the window when none exists and one may; true when
    // there is one afterwards.
    bool EnsureWindow();
    // User-interface thread only: puts the settings onto the window (parent, style, place,
    // visibility, full screen).
    void ApplySettings();
    // The window rectangle the settings ask for.
    RECT WantedRect(const SSettings& settings) const;
    // Streaming thread: waits until the sample's start time on the graph's clock; false when a
    // stop or flush came first.
    bool WaitForStartTime(IMediaSample* sample);
    HRESULT Store(LONG SSettings::*field, LONG value, bool apply);
    HRESULT Read(LONG SSettings::*field, LONG* value) const;

    mutable std::mutex mSettingsLock; // guards mSettings and mPicture
    SSettings mSettings;
    SPicture mPicture;
    std::shared_ptr<SVideoFrameSlot> mSlot; // shared with the window's procedure
    HWND mWindow = nullptr; // user-interface thread; read under mSettingsLock elsewhere
    std::unique_ptr<av::PictureConverter> mConverter; // streaming thread (reset at connection)

    std::mutex mPaceLock; // guards the pacing state below
    std::condition_variable mPaceChanged;
    IReferenceClock* mPaceClock = nullptr; // a reference while the graph has a clock
    REFERENCE_TIME mPaceStart = 0;
    bool mPaceRunning = false;
    unsigned mPaceGeneration = 0; // moves on at every stop and flush, ending waits
};
