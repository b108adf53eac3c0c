#pragma once
// CSplashWindow: a borderless top-most picture centred on the screen while the program starts;
// it closes itself after a number of seconds or on a click, and the object deletes itself when
// its window is destroyed (callers keep no pointer). User-interface thread.
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CGdiObject.h"

class CSplashWindow : public CFrameWnd {
    DECLARE_DYNCREATE(CSplashWindow)

public:
    static constexpr UINT_PTR kCloseTimerId = 200;
    static constexpr UINT kDefaultBitmapId = 10059;

    CSplashWindow() = default;
    ~CSplashWindow() override = default;

    // A splash window on the heap, shown for seconds; the window frees it.
    static void SplashWindow(UINT bitmapId, LONG seconds);
    static void DefaultSplash() { SplashWindow(kDefaultBitmapId, 3); }

    // Loads the bitmap from the resource chain, shows the window and starts the close timer.
    virtual BOOL Splash(UINT bitmapId, LONG seconds);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    UINT_PTR GetCloseTimer() const { return mTimerId; }

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void Close();

    CBitmap mPicture;
    UINT_PTR mTimerId = 0;
};
