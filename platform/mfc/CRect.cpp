/*
 * Carries out the rectangle operations that are too long for the header: building, moving,
 * growing, ordering and combining, each working on the object's own edges. Edge arithmetic goes
 * through WrapAdd and WrapSub, while CenterPoint widens to 64 bits instead. The moves and resizes
 * accept edges in any order; IntersectRect and UnionRect treat a rectangle with reversed edges as
 * empty, so NormalizeRect has to come first where such input should count.
 */
#include "platform/mfc/CRect.h"

#include <algorithm>
#include <utility>

using mfcvalue::WrapAdd;
using mfcvalue::WrapSub;

CRect::CRect(LPCRECT rect) : RECT(rect ? *rect : RECT{0, 0, 0, 0}) {}

CRect::CRect(POINT topLeft, SIZE size)
    : RECT{topLeft.x, topLeft.y, WrapAdd(topLeft.x, size.cx), WrapAdd(topLeft.y, size.cy)}
{}

CPoint CRect::CenterPoint() const
{
    // The sum of two 32-bit edges can need 33 bits, hence the wider type. Division truncates:
    // edges -3 and 0 give -1.
    const int64_t x = (static_cast<int64_t>(left) + right) / 2;
    const int64_t y = (static_cast<int64_t>(top) + bottom) / 2;
    return CPoint(static_cast<int>(x), static_cast<int>(y));
}

bool CRect::EqualRect(LPCRECT rect) const
{
    return rect && left == rect->left && top == rect->top && right == rect->right &&
           bottom == rect->bottom;
}

void CRect::CopyRect(LPCRECT source)
{
    if (source) {
        RECT::operator=(*source);
    }
}

void CRect::OffsetRect(int dx, int dy)
{
    left = WrapAdd(left, dx);
    right = WrapAdd(right, dx);
    top = WrapAdd(top, dy);
    bottom = WrapAdd(bottom, dy);
}

void CRect::MoveToX(int x)
{
    // Width() reads the current left, so right is set first: 10..30 moved to 50 sets right to 70,
    // then left to 50.
    right = WrapAdd(x, Width());
    left = x;
}

void CRect::MoveToY(int y)
{
    bottom = WrapAdd(y, Height());
    top = y;
}

void CRect::MoveToXY(int x, int y)
{
    MoveToX(x);
    MoveToY(y);
}

void CRect::InflateRect(LPCRECT amounts)
{
    if (amounts) {
        InflateRect(amounts->left, amounts->top, amounts->right, amounts->bottom);
    }
}

void CRect::InflateRect(int l, int t, int r, int b)
{
    left = WrapSub(left, l);
    top = WrapSub(top, t);
    right = WrapAdd(right, r);
    bottom = WrapAdd(bottom, b);
}

void CRect::DeflateRect(LPCRECT amounts)
{
    if (amounts) {
        DeflateRect(amounts->left, amounts->top, amounts->right, amounts->bottom);
    }
}

void CRect::DeflateRect(int l, int t, int r, int b)
{
    // Nothing stops the edges from crossing: 0..4 deflated by 3 on both sides becomes 3..1, which
    // counts as empty.
    InflateRect(WrapSub(0, l), WrapSub(0, t), WrapSub(0, r), WrapSub(0, b));
}

void CRect::NormalizeRect()
{
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
}

bool CRect::IntersectRect(LPCRECT a, LPCRECT b)
{
    if (!a || !b) {
        SetRectEmpty();
        return false;
    }
    // Built apart from this object, so a or b may point to it. Disjoint spans 0..10 and 20..30
    // give 20..10, which the emptiness test catches.
    const CRect overlap(std::max(a->left, b->left), std::max(a->top, b->top),
                        std::min(a->right, b->right), std::min(a->bottom, b->bottom));
    if (CRect(*a).IsRectEmpty() || CRect(*b).IsRectEmpty() || overlap.IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    *this = overlap;
    return true;
}

bool CRect::UnionRect(LPCRECT a, LPCRECT b)
{
    if (!a || !b) {
        SetRectEmpty();
        return false;
    }
    const bool aEmpty = CRect(*a).IsRectEmpty();
    const bool bEmpty = CRect(*b).IsRectEmpty();
    if (aEmpty && bEmpty) {
        SetRectEmpty();
        return false;
    }
    // An empty operand adds nothing, wherever it lies; its coordinates would otherwise stretch the
    // bounding rectangle.
    if (aEmpty || bEmpty) {
        *this = aEmpty ? *b : *a;
        return true;
    }
    *this = CRect(std::min(a->left, b->left), std::min(a->top, b->top),
                  std::max(a->right, b->right), std::max(a->bottom, b->bottom));
    return true;
}
