#pragma once
// Dialog units. Templates give geometry in dialog units of the font "MS Sans Serif" 8; the
// platform fixes the dialog base units to that font's classic values, the same on every
// machine, with or without a display: one horizontal dialog unit is kDialogBaseUnitX / 4
// pixels and one vertical unit kDialogBaseUnitY / 8 pixels (rounded as MulDiv rounds).
#include "platform/win32/WinTypes.h"

constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

// Rounded a * b / c, as Win32's MulDiv.
constexpr int MulDivRounded(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}
constexpr int DialogUnitsToPixelsX(int units) { return MulDivRounded(units, kDialogBaseUnitX, 4); }
constexpr int DialogUnitsToPixelsY(int units) { return MulDivRounded(units, kDialogBaseUnitY, 8); }
