#pragma once
// X11Display: the X11 connections of the desktop features (rubber band, hot keys, window
// picking), kept inside platform/x11 so that X11's headers meet no other code. Opening refuses,
// with a reason, under Wayland or where no X11 display can be opened. StX11ErrorTrap turns the
// server's asynchronous errors for one display into a flag instead of Xlib's default handler,
// which would end the process. Any thread; a display is used by one thread at a time, or under
// XLockDisplay.
#include <X11/Xlib.h>

#include <string>

namespace ktx11 {

// A new connection (caller owns it: XCloseDisplay), or null with the reason in *why; feature
// names the refused feature at the start of the reason.
Display* OpenDisplay(const char* feature, std::string* why);

// Collects the errors that requests on one display cause while it lives; Failed syncs first.
class StX11ErrorTrap {
public:
    explicit StX11ErrorTrap(Display* display);
    ~StX11ErrorTrap();
    StX11ErrorTrap(const StX11ErrorTrap&) = delete;
    StX11ErrorTrap& operator=(const StX11ErrorTrap&) = delete;
    bool Failed();

private:
    Display* mDisplay;
};

} // namespace ktx11
