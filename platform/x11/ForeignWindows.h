#pragma once
// Windows of other programs on the X11 desktop, as HWNDs: WindowFromPoint asks the X server
// which top-level window is under a point of the screen and answers a window of the platform
// that stands for it (no widget, no messages of its own) with the X11 window's rectangle, title
// and maximised state as they were at that moment, so GetWindowRect, IsZoomed and
// GetWindowText serve it. The same X11 window always gives the same HWND while it lives.
// X11 only: without an X11 display WindowFromPoint answers null. The user-interface thread.
#include "platform/user/UserTypes.h"

// The top-level window under the point (screen coordinates); null where the desktop shows.
// Windows that no window manager places (menus, tool tips, the rubber band) are looked through.
HWND WindowFromPoint(POINT point);
// TRUE when the window still exists: a window of this program that was not destroyed, or
// another program's window that the X server still has. A window found gone is forgotten, and
// IsWindow answers FALSE for it from then on.
BOOL IsWindowAlive(HWND hwnd);
