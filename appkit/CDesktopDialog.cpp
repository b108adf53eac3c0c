/*
 * Lets the user drag out a rectangle on a still picture of the screen. OnInitDialog captures the
 * screen, covers it with the dialog and takes the mouse; the button handlers then drive a
 * CDragIndicator in screen coordinates. Releasing the button stores the rectangle in mX, mY,
 * mWidth and mHeight and closes with IDOK. EndTracking is the common way out for release, cancel
 * and destruction.
 */
#include "appkit/CDesktopDialog.h"

#include <cstring>

#include "appkit/AppkitResource.h"
#include "appkit/StCursorScopes.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Gdi.h"
#include "platform/user/WindowFunctions.h"
#include "sysutil/CDragIndicator.h"

BEGIN_MESSAGE_MAP(CDesktopDialog, CDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDesktopDialog::CDesktopDialog(CWnd* parent) : CDialog(IDD_KT_DESKTOP, parent) {}

CDesktopDialog::~CDesktopDialog()
{
    EndTracking();
    if (mStill != nullptr)
        DeleteObject(mStill);
}

BOOL CDesktopDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    mScreen.SetWantCursor(false);
    mScreen.SetCapture(kScreenModeWhole);
    mScreen.SetColor(kColorRgb32);
    mScreen.Capture();
    mWidth = mScreen.GetScreenWidth();
    mHeight = mScreen.GetScreenHeight();

    // The still as a top-down 32-bit bitmap for painting.
    const unsigned char* pixels = mScreen.GetBuffer();
    // The copy below reads mWidth * mHeight * 4 bytes, 8,294,400 for 1920 x 1080, so the buffer
    // must have exactly the screen's size. Rows of 32-bit pixels need no padding.
    if (pixels != nullptr && mScreen.GetBitmapWidth() == mWidth &&
        mScreen.GetBitmapHeight() == mHeight && mWidth > 0 && mHeight > 0) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = mWidth;
        // A negative height marks the rows as running from the top down, so the sign has to follow
        // the captured buffer.
        info.bmiHeader.biHeight = mScreen.GetNegativeHeight() ? -mHeight : mHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        mStill = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (mStill != nullptr && bits != nullptr)
            std::memcpy(bits, pixels, static_cast<size_t>(mWidth) * mHeight * 4);
    }

    MoveWindow(0, 0, mWidth, mHeight, FALSE);
    StartTracking();
    mSelectCursor = new StSelectCursor;
    return TRUE;
}

void CDesktopDialog::StartTracking()
{
    if (mTracking)
        return;
    mTracking = true;
    SetCapture();
}

void CDesktopDialog::Reset()
{
    if (mIndicator == nullptr)
        return;
    // The indicator is taken off the screen before it is deleted.
    mIndicator->Undraw();
    delete mIndicator;
    mIndicator = nullptr;
}

// Can run more than once, as on release and again in the destructor, because each step clears the
// pointer or flag it tests.
void CDesktopDialog::EndTracking()
{
    Reset();
    if (mTracking) {
        ReleaseCapture();
        mTracking = false;
    }
    delete mSelectCursor;
    mSelectCursor = nullptr;
}

void CDesktopDialog::OnCancel()
{
    EndTracking();
    CDialog::OnCancel();
}

void CDesktopDialog::OnLButtonDown(UINT /*flags*/, CPoint point)
{
    // The first Drag call gives the indicator its starting corner; a second press during a drag
    // does not replace it.
    if (mTracking && mIndicator == nullptr) {
        mIndicator = new CDragIndicator(m_hWnd);
        ClientToScreen(&point);
        mIndicator->Drag(static_cast<short>(point.x), static_cast<short>(point.y));
    }
    Default();
}

void CDesktopDialog::OnMouseMove(UINT /*flags*/, CPoint point)
{
    if (mIndicator != nullptr) {
        ClientToScreen(&point);
        mIndicator->Drag(static_cast<short>(point.x), static_cast<short>(point.y));
    }
    Default();
}

void CDesktopDialog::OnLButtonUp(UINT /*flags*/, CPoint point)
{
    Default();
    if (mIndicator != nullptr) {
        ClientToScreen(&point);
        mIndicator->Drag(static_cast<short>(point.x), static_cast<short>(point.y));
        RECT rect{};
        // Read before EndTracking deletes the indicator. Without a rectangle, mWidth and mHeight
        // keep the whole screen's size.
        if (mIndicator->GetDrawRect(rect)) {
            // The screen's own coordinates: nothing lies left of or above its origin.
            mX = static_cast<unsigned short>(rect.left > 0 ? rect.left : 0);
            mY = static_cast<unsigned short>(rect.top > 0 ? rect.top : 0);
            // Measured from the clamped corner: a left of -5 and a right of 300 give mX 0 and a
            // width of 300.
            mWidth = static_cast<unsigned short>(rect.right - mX);
            mHeight = static_cast<unsigned short>(rect.bottom - mY);
        }
    }
    EndTracking();
    EndDialog(IDOK);
}

void CDesktopDialog::OnPaint()
{
    CPaintDC dc(this);
    if (mStill == nullptr)
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    const HGDIOBJ previous = SelectObject(memory.GetSafeHdc(), mStill);
    dc.BitBlt(0, 0, mWidth, mHeight, &memory, 0, 0, SRCCOPY);
    // The still is selected out again so that the destructor can delete it.
    SelectObject(memory.GetSafeHdc(), previous);
}

// Reports the background as done, since OnPaint covers the window with the still and erasing first
// would flicker.
BOOL CDesktopDialog::OnEraseBkgnd(CDC* /*dc*/) { return TRUE; }
