#pragma once
// CRect: a rectangle over the Win32 RECT, with the same layout, so that a CRect (or its address)
// is passed wherever a RECT or LPRECT is. A plain value; no guard.
//
// Win32 rules: right and bottom are outside the rectangle; a rectangle with right <= left or
// bottom <= top is empty; an intersection or union that comes out empty is (0, 0, 0, 0).
// Arithmetic wraps at 32 bits (see CSize.h) and never overflows into undefined behaviour.
// Null rectangle pointers given to the members that take them leave the rectangle as it is
// (or, for the two-operand IntersectRect/UnionRect, make it empty and answer false).
#include "platform/mfc/CPoint.h"
#include "platform/mfc/CSize.h"
#include "platform/win32/WinTypes.h"

class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& rect) : RECT(rect) {}
    CRect(LPCRECT rect); // null gives (0, 0, 0, 0)
    CRect(POINT topLeft, SIZE size);
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {}

    int Width() const { return mfcvalue::WrapSub(right, left); }
    int Height() const { return mfcvalue::WrapSub(bottom, top); }
    CSize Size() const { return CSize(Width(), Height()); }
    // The corners as points sharing the rectangle's storage: writing through them moves the edges
    // (ClientToScreen(&rect.TopLeft()) converts the corner in place).
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    // The middle, rounded toward zero, computed without overflow.
    CPoint CenterPoint() const;

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(POINT point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    bool EqualRect(LPCRECT rect) const;

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT topLeft, POINT bottomRight)
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT source);

    void OffsetRect(int dx, int dy);
    void OffsetRect(POINT offset) { OffsetRect(offset.x, offset.y); }
    void OffsetRect(SIZE offset) { OffsetRect(offset.cx, offset.cy); }
    // Keep the size, move the top-left corner to the given position.
    void MoveToX(int x);
    void MoveToY(int y);
    void MoveToXY(int x, int y);
    void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }

    // InflateRect moves every edge outward (dx on left and right, dy on top and bottom, or each
    // edge by its own amount); DeflateRect moves them inward.
    void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    void InflateRect(LPCRECT amounts);
    void InflateRect(int l, int t, int r, int b);
    void DeflateRect(int dx, int dy) { DeflateRect(dx, dy, dx, dy); }
    void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
    void DeflateRect(LPCRECT amounts);
    void DeflateRect(int l, int t, int r, int b);

    // Swaps the edges where needed so that left <= right and top <= bottom.
    void NormalizeRect();

    // This rectangle becomes the overlap (or the bounding rectangle) of a and b; the result is
    // true when it is not empty.
    bool IntersectRect(LPCRECT a, LPCRECT b);
    bool UnionRect(LPCRECT a, LPCRECT b);

    CRect& operator=(const RECT& rect)
    {
        RECT::operator=(rect);
        return *this;
    }
    bool operator==(const RECT& rect) const { return EqualRect(&rect); }
    bool operator!=(const RECT& rect) const { return !EqualRect(&rect); }
    CRect& operator+=(POINT offset)
    {
        OffsetRect(offset);
        return *this;
    }
    CRect& operator+=(SIZE offset)
    {
        OffsetRect(offset);
        return *this;
    }
    CRect& operator+=(LPCRECT amounts)
    {
        InflateRect(amounts);
        return *this;
    }
    CRect& operator-=(POINT offset)
    {
        OffsetRect(mfcvalue::WrapSub(0, offset.x), mfcvalue::WrapSub(0, offset.y));
        return *this;
    }
    CRect& operator-=(SIZE offset)
    {
        OffsetRect(mfcvalue::WrapSub(0, offset.cx), mfcvalue::WrapSub(0, offset.cy));
        return *this;
    }
    CRect& operator-=(LPCRECT amounts)
    {
        DeflateRect(amounts);
        return *this;
    }
    CRect& operator&=(const RECT& rect)
    {
        const CRect self(*this);
        IntersectRect(&self, &rect);
        return *this;
    }
    CRect& operator|=(const RECT& rect)
    {
        const CRect self(*this);
        UnionRect(&self, &rect);
        return *this;
    }
    CRect operator+(POINT offset) const { return CRect(*this) += offset; }
    CRect operator+(SIZE offset) const { return CRect(*this) += offset; }
    CRect operator+(LPCRECT amounts) const { return CRect(*this) += amounts; }
    CRect operator-(POINT offset) const { return CRect(*this) -= offset; }
    CRect operator-(SIZE offset) const { return CRect(*this) -= offset; }
    CRect operator-(LPCRECT amounts) const { return CRect(*this) -= amounts; }
    CRect operator&(const RECT& rect) const { return CRect(*this) &= rect; }
    CRect operator|(const RECT& rect) const { return CRect(*this) |= rect; }
};

// A point or an extent plus a rectangle is the rectangle moved by it.
inline CRect operator+(const CPoint& offset, const RECT& rect) { return CRect(rect) += offset; }
inline CRect operator+(const CSize& offset, const RECT& rect) { return CRect(rect) += offset; }

static_assert(sizeof(CRect) == sizeof(RECT));
