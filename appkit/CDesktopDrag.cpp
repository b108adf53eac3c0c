/*
 * Turns a press, moves and a release into a rubber band, with the presence of mIndicator marking
 * the drag in progress. StartTracking must come first, and again after each finished drag, since
 * the release also ends tracking.
 */
#include "appkit/CDesktopDrag.h"

#include "platform/mfc/MessageMap.h"
#include "platform/user/WindowFunctions.h"
#include "sysutil/CDragIndicator.h"

BEGIN_MESSAGE_MAP(CDesktopDrag, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CDesktopDrag::~CDesktopDrag() { Reset(); }

void CDesktopDrag::StartTracking()
{
    if (mTracking)
        return;
    mTracking = true;
    SetCapture();
}

void CDesktopDrag::Reset()
{
    if (mIndicator == nullptr)
        return;
    mIndicator->Undraw();
    delete mIndicator;
    mIndicator = nullptr;
}

void CDesktopDrag::OnLButtonDown(UINT /*flags*/, CPoint point)
{
    if (!mTracking || mIndicator != nullptr)
        return;
    mIndicator = new CDragIndicator(::GetDesktopWindow());
    // Mouse messages carry client coordinates, while the indicator's band lies on the desktop; the
    // signed cast keeps points left of or above the screen's origin negative.
    ClientToScreen(&point);
    mIndicator->Drag(static_cast<short>(point.x), static_cast<short>(point.y));
}

void CDesktopDrag::OnMouseMove(UINT /*flags*/, CPoint point)
{
    if (mIndicator == nullptr)
        return;
    ClientToScreen(&point);
    mIndicator->Drag(static_cast<short>(point.x), static_cast<short>(point.y));
}

void CDesktopDrag::OnLButtonUp(UINT /*flags*/, CPoint point)
{
    if (mIndicator == nullptr)
        return;
    ClientToScreen(&point);
    mIndicator->Drag(static_cast<short>(point.x), static_cast<short>(point.y));
    Reset();
    ReleaseCapture();
    mTracking = false;
}
