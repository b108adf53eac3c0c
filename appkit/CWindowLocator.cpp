/*
 * Computes a child's rectangle from sizes recorded once, and locks drawing for a scope. Because
 * Move starts from the recorded state and not from the last position, rounding errors do not add
 * up over many resizes.
 */
#include "appkit/CWindowLocator.h"

#include "appkit/UWindowsUtils.h"
#include "platform/user/WindowFunctions.h"

namespace {
// The edge's shift for a growth from was to now: each product floored on its own.
LONG Shift(LONG was, LONG now, USHORT anchor)
{
    // Widened to 64 bits so the products cannot overflow. With anchor 100, growing from 130 to 131
    // gives 51 - 50 = 1.
    const long long a = anchor;
    return static_cast<LONG>(((now * a) >> 8) - ((was * a) >> 8));
}
} // namespace

void CWindowLocator::SetWindow(CWnd* window)
{
    mWindow = window;
    // Without a parent the earlier rectangles stay in place.
    if (!window || !window->GetParent())
        return;
    CRect rect;
    UWindowsUtils::GetInParentRect(window, &rect);
    mWindowRect = rect;
    window->GetParent()->GetClientRect(&mParentRect);
}

RECT CWindowLocator::Locate(LONG parentWidth, LONG parentHeight) const
{
    const LONG width = mParentRect.right - mParentRect.left;
    const LONG height = mParentRect.bottom - mParentRect.top;
    RECT placed;
    // Example: left anchor 0, right anchor 256, edges at 10 and 110. A parent growing from 400 to
    // 500 gives 10 and 210.
    placed.left = mWindowRect.left + Shift(width, parentWidth, mLeft);
    placed.top = mWindowRect.top + Shift(height, parentHeight, mTop);
    placed.right = mWindowRect.right + Shift(width, parentWidth, mRight);
    placed.bottom = mWindowRect.bottom + Shift(height, parentHeight, mBottom);
    return placed;
}

void CWindowLocator::Move()
{
    if (!mWindow || !mWindow->m_hWnd || !IsWindow(mWindow->m_hWnd))
        return;
    CWnd* parent = mWindow->GetParent();
    if (!parent)
        return;
    RECT client;
    parent->GetClientRect(&client);
    const RECT placed = Locate(client.right - client.left, client.bottom - client.top);
    mWindow->MoveWindow(placed.left, placed.top, placed.right - placed.left,
                        placed.bottom - placed.top, TRUE);
}

StWindowUpdate::StWindowUpdate(CWnd* window) : mWindow(window)
{
    if (mWindow)
        mWindow->LockWindowUpdate();
}

StWindowUpdate::~StWindowUpdate()
{
    // Passing null releases whichever window is locked, so a scope that locked nothing must skip
    // it.
    if (mWindow)
        ::LockWindowUpdate(nullptr);
}
