/*
 * Opens X11 connections and counts the protocol errors that arrive for chosen displays. Xlib keeps
 * one error handler for the whole process, so the first trap installs TrapHandler and remembers
 * the handler it replaced. Traps and handler meet in one table keyed by display: the constructor
 * adds an entry, the handler raises its count, Failed reads it and the destructor removes it.
 */
#include "platform/x11/X11Display.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace ktx11 {
namespace {

// Displays under a trap and whether an error came for them; guarded by TrapMutex().
std::mutex& TrapMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::map<Display*, int>& Traps()
{
    static std::map<Display*, int> traps;
    return traps;
}
using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler gPreviousHandler = nullptr; // guarded by TrapMutex()
bool gHandlerInstalled = false;          // guarded by TrapMutex()

int TrapHandler(Display* display, XErrorEvent* event)
{
    ErrorHandler previous = nullptr;
    {
        std::lock_guard lock(TrapMutex());
        auto trap = Traps().find(display);
        if (trap != Traps().end()) {
            ++trap->second;
            return 0;
        }
        // Copied out so that the old handler is called after the mutex is released; it may then
        // use a trap itself without blocking.
        previous = gPreviousHandler;
    }
    // Errors of connections that are not under a trap go where they went before.
    return previous != nullptr ? previous(display, event) : 0;
}

} // namespace

Display* OpenDisplay(const char* feature, std::string* why)
{
    const char* session = std::getenv("XDG_SESSION_TYPE");
    // Checked before opening, because XWayland can let XOpenDisplay succeed in a Wayland session.
    if (session != nullptr && std::strcmp(session, "wayland") == 0) {
        if (why != nullptr)
            *why = std::string(feature) + " works on an X11 desktop only; this session is Wayland.";
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr && why != nullptr)
        *why = std::string(feature) + " needs an X11 display, and none can be opened.";
    return display;
}

StX11ErrorTrap::StX11ErrorTrap(Display* display) : mDisplay(display)
{
    // Errors of requests made before the trap are delivered now, while the display has no entry
    // yet. The sync must come before the lock: TrapHandler runs inside XSync on this thread and
    // takes the same mutex.
    XSync(mDisplay, False);
    std::lock_guard lock(TrapMutex());
    // Once only: a second installation would return TrapHandler as its own predecessor, and an
    // untrapped error would recurse without end.
    if (!gHandlerInstalled) {
        gPreviousHandler = XSetErrorHandler(&TrapHandler);
        gHandlerInstalled = true;
    }
    Traps()[mDisplay] = 0;
}

StX11ErrorTrap::~StX11ErrorTrap()
{
    // Collects late errors of the trapped requests while the entry still exists; after the erase
    // they would go to the previous handler.
    XSync(mDisplay, False);
    std::lock_guard lock(TrapMutex());
    Traps().erase(mDisplay);
}

bool StX11ErrorTrap::Failed()
{
    XSync(mDisplay, False);
    std::lock_guard lock(TrapMutex());
    // The count is not cleared by reading, so one error keeps the answer true for later calls too.
    return Traps()[mDisplay] != 0;
}

} // namespace ktx11
