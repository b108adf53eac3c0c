#pragma once
// Screenshots without a display, for tests and for code that wants a window's picture.
#include <QImage>

#include "platform/user/UserTypes.h"

// The window's client area with its children as it paints now, without a display: every
// window is asked to WM_PAINT onto one picture (controls that are Qt widgets are grabbed).
// User-interface thread when any window of the tree has a widget.
QImage RenderWindowToImage(HWND hwnd);
