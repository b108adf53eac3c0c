#pragma once
// CCameraVelocity: the window of a virtual camera inside a picture (the CArea part), whose four
// edges move toward a target each with a damped velocity: every step accelerates an edge by
// 1/32 of its distance and damps it by a quarter of its velocity. The window always holds the
// picture's centre lines. A plain value; one thread at a time.
#include "frames/CArea.h"

class CCameraVelocity : public CArea {
public:
    CCameraVelocity() = default;
    CCameraVelocity(const CCameraVelocity& other) = default;
    CCameraVelocity& operator=(const CCameraVelocity& other) = default;
    ~CCameraVelocity() override = default;

    // The picture that bounds the window; each also makes the window span that side.
    void SetOriginalWidth(unsigned short width);
    void SetOriginalHeight(unsigned short height);
    unsigned short GetOriginalWidth() const { return mOriginalWidth; }
    unsigned short GetOriginalHeight() const { return mOriginalHeight; }
    // left + width - 1 and top + height - 1.
    unsigned short GetRight() const { return static_cast<unsigned short>(mLeft + mWidth - 1); }
    unsigned short GetBottom() const { return static_cast<unsigned short>(mTop + mHeight - 1); }

    // One damped step of an edge toward target; answers the moved edge (the window is not
    // changed: ZoomTo sets it).
    short MoveX1(unsigned short target);
    short MoveY1(unsigned short target);
    short MoveX2(unsigned short target);
    short MoveY2(unsigned short target);
    // Moves the window one step toward the given inclusive edges and answers the new edges in
    // the same variables. Left and top stay in the first half of the picture, right and bottom
    // in the second.
    void ZoomTo(unsigned short& left, unsigned short& right, unsigned short& top,
                unsigned short& bottom);

    short GetVelocityX1() const { return mVelocityX1; }
    short GetVelocityX2() const { return mVelocityX2; }

private:
    static short Move(short& velocity, unsigned short edge, unsigned short target);

    unsigned short mOriginalWidth = 0;
    unsigned short mOriginalHeight = 0;
    short mVelocityX1 = 0;
    short mVelocityY1 = 0;
    short mVelocityX2 = 0;
    short mVelocityY2 = 0;
};
