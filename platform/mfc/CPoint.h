#pragma once
// CPoint: a position (x, y) over the Win32 POINT, with the same layout, so that a CPoint is passed
// wherever a POINT is. A plain value; no guard. Arithmetic wraps at 32 bits (see CSize.h).
#include "platform/mfc/CSize.h"
#include "platform/win32/WinTypes.h"

class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int initX, int initY) : POINT{initX, initY} {}
    constexpr CPoint(POINT point) : POINT(point) {}
    constexpr explicit CPoint(SIZE size) : POINT{size.cx, size.cy} {}
    // Low word x, high word y, each a signed 16-bit value: the position packed in a mouse
    // message's LPARAM, where coordinates left of or above the window are negative.
    constexpr explicit CPoint(LPARAM packed)
        : POINT{static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(packed))),
                static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(packed)))}
    {}

    void SetPoint(int newX, int newY)
    {
        x = newX;
        y = newY;
    }
    void Offset(int dx, int dy)
    {
        x = mfcvalue::WrapAdd(x, dx);
        y = mfcvalue::WrapAdd(y, dy);
    }
    void Offset(POINT offset) { Offset(offset.x, offset.y); }
    void Offset(SIZE offset) { Offset(offset.cx, offset.cy); }

    bool operator==(POINT other) const { return x == other.x && y == other.y; }
    bool operator!=(POINT other) const { return !(*this == other); }
    CPoint& operator+=(SIZE size)
    {
        Offset(size);
        return *this;
    }
    CPoint& operator-=(SIZE size)
    {
        Offset(mfcvalue::WrapSub(0, size.cx), mfcvalue::WrapSub(0, size.cy));
        return *this;
    }
    CPoint& operator+=(POINT point)
    {
        Offset(point);
        return *this;
    }
    CPoint& operator-=(POINT point)
    {
        Offset(mfcvalue::WrapSub(0, point.x), mfcvalue::WrapSub(0, point.y));
        return *this;
    }
    CPoint operator+(SIZE size) const { return CPoint(*this) += size; }
    CPoint operator-(SIZE size) const { return CPoint(*this) -= size; }
    CPoint operator+(POINT point) const { return CPoint(*this) += point; }
    // The distance between two points is an extent.
    CSize operator-(POINT point) const
    {
        return CSize(mfcvalue::WrapSub(x, point.x), mfcvalue::WrapSub(y, point.y));
    }
    CPoint operator-() const { return CPoint(mfcvalue::WrapSub(0, x), mfcvalue::WrapSub(0, y)); }
};

// An extent plus a point is a point.
inline CPoint operator+(const CSize& size, POINT point) { return CPoint(point) += size; }

static_assert(sizeof(CPoint) == sizeof(POINT));
