#include "platform/x11/ForeignWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <map>
#include <string>

#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "platform/x11/X11Display.h"

namespace {

constexpr char kForeignClass[] = "KtForeignWindow";

// The stand-ins made so far by X11 window; the user-interface thread.
std::map<::Window, HWND>& StandIns()
{
    static std::map<::Window, HWND> standIns;
    return standIns;
}

// A connection for the length of one call. Declare it before any error trap that uses it, so that
// the trap is destroyed while the display is still open.
struct StDisplay {
    Display* display = ktx11::OpenDisplay("Picking a window", nullptr);
    ~StDisplay()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

bool HasAtom(Display* display, ::Window window, Atom property, Atom wanted)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The length counts 32-bit units, so at most the first 64 atoms are looked at.
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            // Xlib hands out format 32 data as an array of long, whatever the size of long, so
            // reading it as Atom is right on 64-bit systems too.
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count && !found; ++i)
                found = atoms[i] == wanted;
        }
        XFree(data);
    }
    return found;
}

// The window that carries the program's properties: the window itself, or, under a window
// manager's frame, the child that has WM_STATE.
::Window ClientOf(Display* display, ::Window window)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A length of zero asks only whether the property exists: the type stays None when the window
    // has no WM_STATE.
    if (XGetWindowProperty(display, window, wmState, 0, 0, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success) {
        if (data != nullptr)
            XFree(data);
        if (type != None)
            return window;
    }
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int childCount = 0;
    ::Window client = window;
    if (XQueryTree(display, window, &root, &parent, &children, &childCount) != 0) {
        // Only direct children are searched and the first with WM_STATE wins; without one the
        // window itself is the answer.
        for (unsigned int i = 0; i < childCount && client == window; ++i) {
            data = nullptr;
            if (XGetWindowProperty(display, children[i], wmState, 0, 0, False, AnyPropertyType,
                                   &type, &format, &count, &after, &data) == Success &&
                type != None)
                client = children[i];
            if (data != nullptr)
                XFree(data);
        }
        if (children != nullptr)
            XFree(children);
    }
    return client;
}

// Both directions must be set: a window stretched only vertically does not count as maximised.
bool IsMaximised(Display* display, ::Window client)
{
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    return HasAtom(display, client, state,
                   XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)) &&
           HasAtom(display, client, state,
                   XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
}

std::string TitleOf(Display* display, ::Window client)
{
    XTextProperty text{};
    std::string title;
    if (XGetWMName(display, client, &text) != 0 && text.value != nullptr) {
        // The bytes are copied by count and without conversion, whatever encoding the property
        // names. A window without a name gives an empty title.
        title.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
    }
    return title;
}

HWND StandInFor(::Window window)
{
    auto known = StandIns().find(window);
    if (known != StandIns().end() && IsWindow(known->second))
        return known->second;
    // The class is registered on first use and the outcome is kept, so a failure is not tried
    // again.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = kForeignClass;
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    HWND hwnd = CreateWindowExA(0, kForeignClass, "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
    if (hwnd != nullptr)
        StandIns()[window] = hwnd;
    return hwnd;
}

} // namespace

HWND WindowFromPoint(POINT point)
{
    StDisplay x;
    if (x.display == nullptr)
        return nullptr;
    Display* display = x.display;
    ktx11::StX11ErrorTrap trap(display); // a window may go while it is looked at
    ::Window root = DefaultRootWindow(display), parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return nullptr;
    ::Window found = 0;
    XWindowAttributes attributes{};
    // XQueryTree lists children from bottom to top, so counting down meets the uppermost match
    // first. The test comes before the decrement, which makes a count of zero end the loop at
    // once.
    for (unsigned int i = count; i-- > 0 && found == 0;) { // topmost last
        XWindowAttributes candidate{};
        if (XGetWindowAttributes(display, children[i], &candidate) == 0 ||
            candidate.map_state != IsViewable || candidate.override_redirect)
            continue;
        // The position is that of the border's outer corner while the width leaves the border out.
        // With x 100, width 200 and border 1, right is 302 and the window covers columns 100 to
        // 301.
        const int right = candidate.x + candidate.width + 2 * candidate.border_width;
        const int bottom = candidate.y + candidate.height + 2 * candidate.border_width;
        if (point.x >= candidate.x && point.x < right && point.y >= candidate.y &&
            point.y < bottom) {
            found = children[i];
            attributes = candidate;
        }
    }
    if (children != nullptr)
        XFree(children);
    if (found == 0)
        return nullptr;
    const ::Window client = ClientOf(display, found);
    const bool maximised = IsMaximised(display, client);
    const std::string title = TitleOf(display, client);
    HWND hwnd = StandInFor(found);
    if (hwnd == nullptr)
        return nullptr;
    SetWindowPos(hwnd, nullptr, attributes.x, attributes.y,
                 attributes.width + 2 * attributes.border_width,
                 attributes.height + 2 * attributes.border_width, SWP_NOZORDER | SWP_NOACTIVATE);
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    SetWindowLongA(hwnd, GWL_STYLE,
                   maximised ? (style | static_cast<LONG>(WS_MAXIMIZE))
                             : (style & ~static_cast<LONG>(WS_MAXIMIZE)));
    SetWindowTextA(hwnd, title.c_str());
    // A stand-in shows nothing: it never waits for a paint.
    ValidateRect(hwnd, nullptr);
    return hwnd;
}

BOOL IsWindowAlive(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // The map is keyed by X11 window, so finding an HWND takes a walk through it. A window that is
    // not in it belongs to this program, and IsWindow has already answered for it.
    for (auto standIn = StandIns().begin(); standIn != StandIns().end(); ++standIn) {
        if (standIn->second != hwnd)
            continue;
        StDisplay x;
        bool alive = false;
        if (x.display != nullptr) {
            ktx11::StX11ErrorTrap trap(x.display);
            XWindowAttributes attributes{};
            alive =
                XGetWindowAttributes(x.display, standIn->first, &attributes) != 0 && !trap.Failed();
        }
        if (!alive) {
            // Erasing invalidates the iterator; that is fine here only because the function
            // returns without advancing it.
            StandIns().erase(standIn);
            DestroyWindow(hwnd);
        }
        return alive ? TRUE : FALSE;
    }
    return TRUE;
}
