/*
 * Follows a dragged rectangle by its anchor and current corner and keeps the frame on the screen
 * in step. Drag and Move erase the frame before they change a corner, then draw it anew. mDrawn is
 * set only after a frame was really shown, so Undraw erases nothing that is not there.
 */
#include "sysutil/CDragIndicator.h"

#include <algorithm>

#include "platform/x11/RubberBand.h"

CDragIndicator::CDragIndicator(HWND window)
    : mWindow(window), mBand(CRubberBand::Open(&mUnavailable))
{}

CDragIndicator::~CDragIndicator() = default;

void CDragIndicator::Draw()
{
    RECT rect{};
    if (mStarted && !mDrawn && GetDrawRect(rect) && DrawFrame(rect))
        mDrawn = true;
}

void CDragIndicator::Undraw()
{
    if (!mDrawn)
        return;
    EraseFrame();
    mDrawn = false;
}

bool CDragIndicator::GetDrawRect(RECT& out) const
{
    if (!mStarted)
        return false;
    // Dragging left or up puts the current corner before the anchor: anchor x 50 and current x 20
    // give left 20, right 50.
    out.left = std::min(mAnchorX, mCurrentX);
    out.right = std::max(mAnchorX, mCurrentX);
    out.top = std::min(mAnchorY, mCurrentY);
    out.bottom = std::max(mAnchorY, mCurrentY);
    return true;
}

void CDragIndicator::Drag(short x, short y)
{
    if (!mStarted) {
        mAnchorX = mCurrentX = x;
        mAnchorY = mCurrentY = y;
        mStarted = true;
        return;
    }
    Undraw();
    mCurrentX = x;
    mCurrentY = y;
    Draw();
}

void CDragIndicator::Move(short x1, short y1, short x2, short y2)
{
    Undraw();
    mAnchorX = x1;
    mAnchorY = y1;
    mCurrentX = x2;
    mCurrentY = y2;
    mStarted = true;
    Draw();
}

bool CDragIndicator::DrawFrame(const RECT& rect) { return mBand && mBand->Show(rect); }

void CDragIndicator::EraseFrame()
{
    if (mBand)
        mBand->Hide();
}
