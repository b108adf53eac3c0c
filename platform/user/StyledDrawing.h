#pragma once
// Drawing of the standard controls through the application's Qt style, onto a DC: each call
// fills a QStyleOption from the control's state and asks QApplication::style() to draw it, so
// buttons, check marks, group boxes, progress bars, trackbars, tabs, headers, bars and tips
// look like the rest of the desktop (its style and its light or dark palette). Text is drawn
// in the font selected into the DC; "&" marks a mnemonic as DrawText does. Coordinates are the
// DC's logical ones. User-interface thread only, while painting.
#include <string>

#include "platform/user/GdiTypes.h"

struct SStyledState {
    bool enabled = true;
    bool focused = false;
    bool pressed = false;
    bool hot = false; // under the mouse
};

// A push button; isDefault draws the default button's mark.
void DrawStyledPushButton(HDC hdc, const RECT& rect, const std::string& text,
                          const SStyledState& state, bool isDefault);
// A check box or radio button with its label; check is BST_UNCHECKED, BST_CHECKED or
// BST_INDETERMINATE. leftText puts the label before the mark.
void DrawStyledCheck(HDC hdc, const RECT& rect, const std::string& text, bool radio, UINT check,
                     bool leftText, const SStyledState& state);
// A group box frame with its title.
void DrawStyledGroupBox(HDC hdc, const RECT& rect, const std::string& title,
                        const SStyledState& state);
// A progress bar showing position within [low, high].
void DrawStyledProgress(HDC hdc, const RECT& rect, int low, int high, int position, bool vertical,
                        const SStyledState& state);
// A trackbar's groove and thumb at position within [low, high]; rect is the span over which
// the thumb's centre moves.
void DrawStyledSlider(HDC hdc, const RECT& rect, int low, int high, int position, bool vertical,
                      const SStyledState& state);
// One header section with its label (alignment: 0 left, 1 right, 2 centre).
void DrawStyledHeaderSection(HDC hdc, const RECT& rect, const std::string& text, int alignment,
                             const SStyledState& state);
// One tab of a tab bar, and the frame of the page under the tabs.
void DrawStyledTab(HDC hdc, const RECT& rect, const std::string& text, bool selected,
                   const SStyledState& state);
void DrawStyledTabFrame(HDC hdc, const RECT& rect);
// The width the style gives a tab whose label is textWidth pixels wide.
int StyledTabWidth(int textWidth, int textHeight);
// The panels of bars and tips.
void DrawStyledStatusBarPanel(HDC hdc, const RECT& rect);
void DrawStyledStatusBarItem(HDC hdc, const RECT& rect);
void DrawStyledToolBarPanel(HDC hdc, const RECT& rect);
void DrawStyledToolButton(HDC hdc, const RECT& rect, const SStyledState& state, bool checked);
void DrawStyledTipPanel(HDC hdc, const RECT& rect);
// The background of a selected (or only focused) item row of a list, and a focus frame.
void DrawStyledItemBackground(HDC hdc, const RECT& rect, bool selected, bool focused, bool active);
void DrawStyledFocusFrame(HDC hdc, const RECT& rect);
// The check box of a list item.
void DrawStyledItemCheck(HDC hdc, const RECT& rect, bool checked);
