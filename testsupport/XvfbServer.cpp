#include "testsupport/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kttest {
namespace {

// A connection to the display, tried for a while: a fresh server may still turn clients away
// for a moment while it settles. Null when it never lets one in.
Display* OpenSettled(const char* name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Display* display = XOpenDisplay(name))
            return display;
        usleep(20000);
    }
    return nullptr;
}

} // namespace

bool HaveXvfb() { return system("command -v Xvfb > /dev/null 2>&1") == 0; }

StXvfb::StXvfb(int width, int height)
{
    // A server that cannot start (its display number is taken) is stopped and another number
    // tried.
    for (int attempt = 0; attempt < 5 && !mRunning; ++attempt) {
        if (Start(width, height, NextDisplayNumber()))
            break;
        Stop();
    }
    if (!mRunning)
        return;
    const char* previous = std::getenv("DISPLAY");
    mHadDisplay = previous != nullptr;
    mPreviousDisplay = previous != nullptr ? previous : "";
    setenv("DISPLAY", mDisplay.c_str(), 1);
}

int StXvfb::NextDisplayNumber()
{
    // Each screen gets a number of its own, spread by process id and counted up within the
    // process, never the lowest free one: servers that scan for that one all land on the
    // number a stopping server is giving back, and a new server whose listening socket is
    // still held by the old one runs unreachable (its socket file removed by the old one as it
    // exits) while clients reach the old one until it is gone.
    static int sCount = 0;
    constexpr int kFirst = 1000, kSpan = 60000;
    return kFirst + (static_cast<int>(getpid()) * 97 + sCount++ * 7919) % kSpan;
}

bool StXvfb::Start(int width, int height, int number)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    mDisplay = ":" + std::to_string(number);
    mPid = fork();
    if (mPid == 0) {
        close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // -noreset: by default the server resets whenever its last client leaves and turns
        // new clients away while it does, so a test that opens the display again moments after
        // closing it would find no screen.
        execlp("Xvfb", "Xvfb", mDisplay.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
               screen.c_str(), "-br", "-noreset", "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    // The server writes its number once it listens; a server that finds the number taken exits
    // without writing it.
    char written[32] = {};
    const ssize_t got = mPid > 0 ? read(pipeEnds[0], written, sizeof(written) - 1) : -1;
    close(pipeEnds[0]);
    if (got <= 0 || std::string(written, strcspn(written, "\n")) != std::to_string(number))
        return false;
    // The screen counts as running once a client gets through and the server is still ours.
    ::Display* display = OpenSettled(mDisplay.c_str());
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) != 0) {
        mPid = -1; // gone already: nothing to stop
        return false;
    }
    mRunning = true;
    return true;
}

void StXvfb::Stop()
{
    if (mPid > 0) {
        kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    mPid = -1;
}

StXvfb::~StXvfb()
{
    Stop();
    if (mRunning) {
        if (mHadDisplay)
            setenv("DISPLAY", mPreviousDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
}

StNoDisplay::StNoDisplay()
{
    const char* display = std::getenv("DISPLAY");
    mHad = display != nullptr;
    mPrevious = display != nullptr ? display : "";
    unsetenv("DISPLAY");
}

StNoDisplay::~StNoDisplay()
{
    if (mHad)
        setenv("DISPLAY", mPrevious.c_str(), 1);
}

bool WarpXPointer(const std::string& displayName, int x, int y)
{
    Display* display = OpenSettled(displayName.c_str());
    if (display == nullptr)
        return false;
    XWarpPointer(display, 0, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

struct CXClient::Connection {
    Display* display = OpenSettled(nullptr);
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

namespace {

unsigned int MasksOf(bool control, bool alt, bool shift)
{
    return (control ? ControlMask : 0u) | (alt ? Mod1Mask : 0u) | (shift ? ShiftMask : 0u);
}

} // namespace

CXClient::CXClient() : mConnection(std::make_unique<Connection>()) {}

CXClient::~CXClient() = default;

bool CXClient::Connected() const { return mConnection->display != nullptr; }

unsigned long CXClient::MakeWindow(int x, int y, int width, int height, const std::string& title)
{
    Display* display = mConnection->display;
    const int screen = DefaultScreen(display);
    const ::Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
        static_cast<unsigned>(height), 0, BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, title.c_str());
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

void CXClient::SetMaximised(unsigned long window)
{
    Display* display = mConnection->display;
    const Atom atoms[2] = {XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                           XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(atoms), 2);
    XSync(display, False);
}

void CXClient::DestroyWindow(unsigned long window)
{
    XDestroyWindow(mConnection->display, window);
    XSync(mConnection->display, False);
}

bool CXClient::CanPressKeys()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(mConnection->display, &event, &error, &major, &minor) != 0;
}

void CXClient::PressKey(const std::string& key, bool control, bool alt, bool shift)
{
    Display* display = mConnection->display;
    std::vector<KeyCode> held;
    if (control)
        held.push_back(XKeysymToKeycode(display, XK_Control_L));
    if (alt)
        held.push_back(XKeysymToKeycode(display, XK_Alt_L));
    if (shift)
        held.push_back(XKeysymToKeycode(display, XK_Shift_L));
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
    for (KeyCode modifier : held)
        XTestFakeKeyEvent(display, modifier, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier)
        XTestFakeKeyEvent(display, *modifier, False, CurrentTime);
    XSync(display, False);
}

void CXClient::GrabKey(const std::string& key, bool control, bool alt, bool shift)
{
    Display* display = mConnection->display;
    XGrabKey(display, XKeysymToKeycode(display, XStringToKeysym(key.c_str())),
             MasksOf(control, alt, shift), DefaultRootWindow(display), False, GrabModeAsync,
             GrabModeAsync);
    XSync(display, False);
}

bool CXClient::FramelessBounds(SXRect* bounds)
{
    Display* display = mConnection->display;
    ::Window root = DefaultRootWindow(display), parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return false;
    SXRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    bool any = false;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            !attributes.override_redirect || attributes.map_state != IsViewable)
            continue;
        // The window's outer edge, border included.
        const int outer = 2 * attributes.border_width;
        box.left = std::min(box.left, attributes.x);
        box.top = std::min(box.top, attributes.y);
        box.right = std::max(box.right, attributes.x + attributes.width + outer);
        box.bottom = std::max(box.bottom, attributes.y + attributes.height + outer);
        any = true;
    }
    if (children != nullptr)
        XFree(children);
    if (any)
        *bounds = box;
    return any;
}

} // namespace kttest
