/*
 * Draws a rectangle's outline on the screen with four narrow X11 windows, one for each side. Open
 * connects and creates them unmapped; Show moves, sizes and raises them for each new rectangle,
 * and Hide unmaps them for later use. The connection object owns the display and the windows and
 * lives as long as the band.
 */
#include "platform/x11/RubberBand.h"

#include <algorithm>

#include "platform/x11/X11Display.h"

namespace {
constexpr int kLineWidth = 3; // a dark line of 1 between light borders of 1
constexpr int kEdges = 4;
} // namespace

struct CRubberBand::Connection {
    Display* display = nullptr;
    ::Window edges[kEdges] = {};
    ~Connection()
    {
        if (display == nullptr)
            return;
        // The windows go before the connection they were made on; a zero entry was never created.
        for (::Window edge : edges)
            if (edge != 0)
                XDestroyWindow(display, edge);
        XCloseDisplay(display);
    }
};

// Defaulted here because Connection is complete only in this file, and unique_ptr needs the
// complete type to delete it.
CRubberBand::~CRubberBand() = default;

std::unique_ptr<CRubberBand> CRubberBand::Open(std::string* why)
{
    auto connection = std::make_unique<Connection>();
    connection->display = ktx11::OpenDisplay("Marking a rectangle on the screen", why);
    if (connection->display == nullptr)
        return nullptr;
    Display* display = connection->display;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True; // no frame, no window manager placement
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = WhitePixel(display, screen);
    for (::Window& edge : connection->edges)
        edge = XCreateWindow(display, RootWindow(display, screen), 0, 0, 1, 1, 1, CopyFromParent,
                             InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWBackPixel | CWBorderPixel, &attributes);
    XFlush(display);
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<CRubberBand> band(new CRubberBand);
    band->mConnection = std::move(connection);
    return band;
}

bool CRubberBand::Show(const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // An empty rectangle is refused before any window is touched, so an outline already shown
    // stays as it was.
    if (width <= 0 || height <= 0)
        return false;
    Display* display = mConnection->display;
    // Each edge is a window with a one-pixel light border around a dark line, so the outline
    // shows on light and dark pictures alike; the edges' outer sides are the rectangle's.
    const int line = std::min({kLineWidth, width, height});
    const struct {
        int x, y, w, h;
    } edges[kEdges] = {
        {rect.left, rect.top, width, line},
        {rect.left, rect.bottom - line, width, line},
        {rect.left, rect.top, line, height},
        {rect.right - line, rect.top, line, height},
    };
    ktx11::StX11ErrorTrap trap(display);
    for (int i = 0; i < kEdges; ++i) {
        // X11 sizes leave out the border, hence the 2 taken off: the top edge of a 100 by 50
        // rectangle is 98 by 1 inside and 100 by 3 outside. The minimum of 1 is there because the
        // server rejects a size of zero.
        XMoveResizeWindow(display, mConnection->edges[i], edges[i].x, edges[i].y,
                          static_cast<unsigned>(std::max(1, edges[i].w - 2)),
                          static_cast<unsigned>(std::max(1, edges[i].h - 2)));
        XMapRaised(display, mConnection->edges[i]);
    }
    mShown = !trap.Failed();
    // A failure may leave some edges mapped, so all four are taken down.
    if (!mShown)
        Hide();
    return mShown;
}

void CRubberBand::Hide()
{
    Display* display = mConnection->display;
    for (::Window edge : mConnection->edges)
        XUnmapWindow(display, edge);
    // Waits until the server has handled the unmapping, not merely until the requests are sent.
    XSync(display, False);
    mShown = false;
}
