#pragma once
// Dialog units. Templates give geometry in dialog units of the dialog's font: one horizontal
// unit is a quarter of the font's average character width and one vertical unit an eighth of
// its height (rounded as MulDiv rounds), so a larger desktop font grows a dialog instead of
// cutting its text. The average width is that of the 52 letters, as the classic rule measures
// it. Without fonts (no application), the classic values of "MS Sans Serif" 8 stand in.
#include "platform/win32/WinTypes.h"

constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

// The base units of a font (x: average character width, y: height); the classic values when
// fonts are not available. Null: the default GUI font.
SIZE DialogBaseUnitsOfFont(HFONT font);
// The base units a dialog was laid out with (its font's); those of the default GUI font for a
// window that is not a dialog made from a template.
SIZE DialogBaseUnitsOfDialog(HWND dialog);

// Rounded a * b / c, as Win32's MulDiv.
constexpr int MulDivRounded(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}
// Dialog units to pixels with the classic base units, for fixed layouts that no font sets.
constexpr int DialogUnitsToPixelsX(int units) { return MulDivRounded(units, kDialogBaseUnitX, 4); }
constexpr int DialogUnitsToPixelsY(int units) { return MulDivRounded(units, kDialogBaseUnitY, 8); }
