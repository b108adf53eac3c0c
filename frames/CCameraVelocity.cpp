/*
 * Moves the edges of a window toward a target with inertia, one step per ZoomTo call. Move updates
 * the velocity kept for an edge and answers the new position; ZoomTo does this for the four edges,
 * clamps the results and stores them as position and size. The velocities persist between calls,
 * so a step continues the motion of the one before.
 */
#include "frames/CCameraVelocity.h"

void CCameraVelocity::SetOriginalWidth(unsigned short width)
{
    mOriginalWidth = width;
    mWidth = width;
}

void CCameraVelocity::SetOriginalHeight(unsigned short height)
{
    mOriginalHeight = height;
    mHeight = height;
}

short CCameraVelocity::Move(short& velocity, unsigned short edge, unsigned short target)
{
    const auto distance = static_cast<short>(target - edge);
    // An edge at rest 320 short of its target gains 320 >> 5 = 10 and moves 10; the next step adds
    // (310 - 80) >> 5 = 7 and moves 17. A resting edge 31 or less short of its target gains 0 and
    // stays put.
    velocity = static_cast<short>(velocity + ((distance - 8 * velocity) >> 5));
    return static_cast<short>(edge + velocity);
}

short CCameraVelocity::MoveX1(unsigned short target) { return Move(mVelocityX1, mLeft, target); }
short CCameraVelocity::MoveY1(unsigned short target) { return Move(mVelocityY1, mTop, target); }
short CCameraVelocity::MoveX2(unsigned short target)
{
    return Move(mVelocityX2, GetRight(), target);
}
short CCameraVelocity::MoveY2(unsigned short target)
{
    return Move(mVelocityY2, GetBottom(), target);
}

namespace {

// The first edge of an axis: within 0 .. size / 2 - 1.
unsigned short ClampFirst(short edge, unsigned short size)
{
    // A size below 2 has no first half: size / 2 - 1 would be -1 and convert to 65535.
    if (edge < 0 || size < 2)
        return 0;
    if (edge >= size / 2)
        return static_cast<unsigned short>(size / 2 - 1);
    return static_cast<unsigned short>(edge);
}

// The second edge of an axis: within size / 2 .. size - 1 (a negative edge counts as beyond).
unsigned short ClampSecond(short edge, unsigned short size)
{
    // Move answers a short, so an edge above 32767 arrives negative; the cast restores it.
    const auto value = static_cast<unsigned short>(edge);
    if (size == 0)
        return 0;
    if (value >= size)
        return static_cast<unsigned short>(size - 1);
    if (value < size / 2)
        return static_cast<unsigned short>(size / 2);
    return value;
}

} // namespace

void CCameraVelocity::ZoomTo(unsigned short& left, unsigned short& right, unsigned short& top,
                             unsigned short& bottom)
{
    // All four moves come before the window changes, because the current right and bottom are
    // computed from mLeft, mTop and the sizes.
    const short l = MoveX1(left);
    const short t = MoveY1(top);
    const short r = MoveX2(right);
    const short b = MoveY2(bottom);
    left = ClampFirst(l, mOriginalWidth);
    right = ClampSecond(r, mOriginalWidth);
    top = ClampFirst(t, mOriginalHeight);
    bottom = ClampSecond(b, mOriginalHeight);
    mLeft = left;
    mTop = top;
    // The edges are inclusive, hence the + 1. The clamps keep left below right, so a 720-pixel
    // side gives a width of 2 to 720.
    mWidth = static_cast<unsigned short>(right - left + 1);
    mHeight = static_cast<unsigned short>(bottom - top + 1);
}
