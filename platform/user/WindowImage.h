#pragma once
// Screenshots without a display, for tests and for code that wants a window's picture.
#include <QImage>

#include "platform/user/UserTypes.h"

// The window's client area with its children as it paints now, without a display: every
// window is asked to WM_PAINT onto one picture (controls that are Qt widgets are grabbed).
// User-interface thread when any window of the tree has a widget. ratio is the screen's pixel
// density (2 for a scale factor of 2): the picture has that many pixels per window unit.
QImage RenderWindowToImage(HWND hwnd, qreal ratio = 1.0);
