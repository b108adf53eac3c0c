// The one place of the tests that includes X11's headers (their macros clash with GoogleTest's).
#include <X11/Xlib.h>

#include <string>

// Moves the pointer of the display's screen to (x, y); false when the display cannot be opened.
bool WarpXPointer(const std::string& displayName, int x, int y)
{
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr)
        return false;
    XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
