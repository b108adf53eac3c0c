/*
 * Shows a bitmap in a frameless window sized to it, and ends on a timer or a click. Splash loads
 * the picture and creates the window, whose create handler centres it; both endings go through
 * Close, after which the object must not be touched.
 */
#include "appkit/CSplashWindow.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Styles.h"

IMPLEMENT_DYNCREATE(CSplashWindow, CFrameWnd)

BEGIN_MESSAGE_MAP(CSplashWindow, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CSplashWindow::SplashWindow(UINT bitmapId, LONG seconds)
{
    auto* splash = new CSplashWindow;
    if (!splash->Splash(bitmapId, seconds))
        delete splash; // no window: nothing frees it
}

BOOL CSplashWindow::Splash(UINT bitmapId, LONG seconds)
{
    // Must come before Create, because OnCreate runs inside that call and takes the window's size
    // from the bitmap. The 40 by 23 rectangle remains only when there is no picture.
    mPicture.LoadBitmap(bitmapId);
    if (!Create(nullptr, "Splash", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 23), nullptr, nullptr,
                WS_EX_TOPMOST))
        return FALSE;
    // Paints at once instead of waiting for the message loop, which may not be running yet during
    // start-up.
    UpdateWindow();
    // SetTimer counts in milliseconds: 3 seconds give 3000. Zero or a negative number gives 0,
    // which Windows raises to its shortest period.
    const UINT period = seconds > 0 ? static_cast<UINT>(seconds) * 1000u : 0u;
    mTimerId = SetTimer(kCloseTimerId, period, nullptr);
    return TRUE;
}

BOOL CSplashWindow::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Done after the base call, since MFC's frame adds the client edge there; with an edge the
    // client area would be smaller than the picture.
    cs.style &= ~WS_BORDER;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

int CSplashWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    BITMAP info{};
    if (mPicture.m_hObject && mPicture.GetBitmap(&info)) {
        CRect desktop;
        CWnd::GetDesktopWindow()->GetClientRect(&desktop);
        // A 400 by 200 picture on a 1024 by 768 desktop goes to left 312, top 284.
        MoveWindow((desktop.Width() - info.bmWidth) / 2, (desktop.Height() - info.bmHeight) / 2,
                   info.bmWidth, info.bmHeight, TRUE);
    }
    return 0;
}

void CSplashWindow::OnPaint()
{
    // Constructed before the early returns because it validates the window; otherwise WM_PAINT
    // would keep arriving.
    CPaintDC dc(this);
    BITMAP info{};
    if (!mPicture.m_hObject || !mPicture.GetBitmap(&info))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    CBitmap* old = memory.SelectObject(&mPicture);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The picture has to leave the memory context before that is destroyed, as a bitmap can be
    // selected into only one context at a time.
    memory.SelectObject(old);
}

void CSplashWindow::Close()
{
    if (mTimerId != 0)
        KillTimer(mTimerId);
    mTimerId = 0;
    DestroyWindow(); // the frame deletes this object at the end
}

void CSplashWindow::OnTimer(UINT_PTR id)
{
    if (id != kCloseTimerId) {
        Default();
        return;
    }
    Close();
}

void CSplashWindow::OnLButtonUp(UINT, CPoint)
{
    // Default handling goes first, since Close ends with the object deleted.
    Default();
    Close();
}
