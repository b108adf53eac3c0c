#pragma once
// CSize: an extent (cx, cy) over the Win32 SIZE, with the same layout, so that a CSize is passed
// wherever a SIZE is. A plain value; no guard.
//
// Arithmetic wraps at 32 bits as Win32's does; it never overflows into undefined behaviour.
#include "platform/win32/WinTypes.h"

namespace mfcvalue {
// The one wrapping 32-bit add and subtract of the value types.
constexpr LONG WrapAdd(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<ULONG>(a) + static_cast<ULONG>(b));
}
constexpr LONG WrapSub(LONG a, LONG b)
{
    return static_cast<LONG>(static_cast<ULONG>(a) - static_cast<ULONG>(b));
}
} // namespace mfcvalue

class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int initCx, int initCy) : SIZE{initCx, initCy} {}
    constexpr CSize(SIZE size) : SIZE(size) {}
    constexpr explicit CSize(POINT point) : SIZE{point.x, point.y} {}
    // Low word cx, high word cy, each a signed 16-bit value (as packed in a message parameter).
    constexpr explicit CSize(DWORD packed)
        : SIZE{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))}
    {}

    void SetSize(int newCx, int newCy)
    {
        cx = newCx;
        cy = newCy;
    }

    bool operator==(SIZE other) const { return cx == other.cx && cy == other.cy; }
    bool operator!=(SIZE other) const { return !(*this == other); }
    CSize& operator+=(SIZE other)
    {
        cx = mfcvalue::WrapAdd(cx, other.cx);
        cy = mfcvalue::WrapAdd(cy, other.cy);
        return *this;
    }
    CSize& operator-=(SIZE other)
    {
        cx = mfcvalue::WrapSub(cx, other.cx);
        cy = mfcvalue::WrapSub(cy, other.cy);
        return *this;
    }
    CSize operator+(SIZE other) const { return CSize(*this) += other; }
    CSize operator-(SIZE other) const { return CSize(*this) -= other; }
    CSize operator-() const { return CSize(mfcvalue::WrapSub(0, cx), mfcvalue::WrapSub(0, cy)); }
};

static_assert(sizeof(CSize) == sizeof(SIZE));
