/*
 * Reads the root window, the pointer and the cursor image over one X11 connection. Open makes the
 * connection, notes the screen's size and depth and whether XFixes is there, and only then hands
 * the grabber out. Grab checks its rectangle against that stored size and turns the server's pixel
 * layout into four bytes per pixel, by a row copy where the layout already matches and pixel by
 * pixel otherwise. Calls that talk to the server after Open hold mLock, since they share the
 * connection.
 */
#include "platform/x11/X11ScreenGrabber.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include "platform/x11/X11Display.h"

#include <cstdlib>
#include <cstring>

struct X11ScreenGrabber::Connection {
    Display* display = nullptr;
    ::Window root = 0;
    bool fixes = false;
    // Closing here covers each way out of Open as well as the grabber's end; a refused opening
    // leaves display null and there is nothing to close.
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

// Defined here because unique_ptr needs the complete Connection type to delete it, and the header
// only declares it.
X11ScreenGrabber::~X11ScreenGrabber() = default;

std::unique_ptr<X11ScreenGrabber> X11ScreenGrabber::Open(std::string* why)
{
    auto connection = std::make_unique<Connection>();
    connection->display = ktx11::OpenDisplay("Screen capture", why);
    if (connection->display == nullptr)
        return nullptr;
    Display* display = connection->display;
    const int screen = DefaultScreen(display);
    connection->root = RootWindow(display, screen);
    int event = 0, error = 0;
    // A missing extension does not fail Open: Cursor then answers false, while Grab and
    // PointerPosition still work.
    connection->fixes = XFixesQueryExtension(display, &event, &error) != 0;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<X11ScreenGrabber> grabber(new X11ScreenGrabber);
    grabber->mWidth = DisplayWidth(display, screen);
    grabber->mHeight = DisplayHeight(display, screen);
    const int depth = DefaultDepth(display, screen);
    // X11 counts only the colour bits, so depth 24 is reported as 32, the size of a pixel with its
    // unused byte. Other depths pass through unchanged.
    grabber->mDepth = depth == 16 ? 16 : depth == 24 ? 32 : depth;
    grabber->mConnection = std::move(connection);
    return grabber;
}

bool X11ScreenGrabber::Grab(int x, int y, int width, int height, std::vector<uint8_t>* pixels)
{
    // Refused before asking the server: XGetImage on a rectangle reaching off the root window
    // raises BadMatch, and Xlib's default handler ends the process on it.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > mWidth || y + height > mHeight)
        return false;
    std::lock_guard<std::mutex> hold(mLock);
    XImage* image =
        XGetImage(mConnection->display, mConnection->root, x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    pixels->resize(static_cast<size_t>(width) * height * 4);
    uint8_t* out = pixels->data();
    // With these masks and the low byte first, memory already holds blue, green, red, unused, so
    // whole rows can be copied.
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF &&
                        image->byte_order == LSBFirst;
    for (int row = 0; row < height; ++row) {
        uint8_t* line = out + static_cast<size_t>(row) * width * 4;
        if (direct) {
            // Source rows step by bytes_per_line, which may include padding; the output rows are
            // packed.
            std::memcpy(line, image->data + static_cast<ptrdiff_t>(row) * image->bytes_per_line,
                        static_cast<size_t>(width) * 4);
            continue;
        }
        for (int column = 0; column < width; ++column) {
            const unsigned long value = XGetPixel(image, column, row);
            // Scales one colour field to 0..255. Example: mask 0xF800 gives shift 11 and top 31,
            // so a field of 31 becomes 255 and one of 16 becomes 16 * 255 / 31 = 131.
            auto channel = [value](unsigned long mask) -> uint8_t {
                // An empty mask has no set bit, so the shift loop below would not end.
                if (mask == 0)
                    return 0;
                int shift = 0;
                while (((mask >> shift) & 1) == 0)
                    ++shift;
                const unsigned long top = mask >> shift;
                return static_cast<uint8_t>(((value & mask) >> shift) * 255 / top);
            };
            line[column * 4 + 0] = channel(image->blue_mask);
            line[column * 4 + 1] = channel(image->green_mask);
            line[column * 4 + 2] = channel(image->red_mask);
            line[column * 4 + 3] = 0;
        }
    }
    XDestroyImage(image);
    return true;
}

bool X11ScreenGrabber::PointerPosition(int* x, int* y)
{
    ::Window rootReturn = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int mask = 0;
    std::lock_guard<std::mutex> hold(mLock);
    // False also when the pointer is on another screen than this root window.
    return XQueryPointer(mConnection->display, mConnection->root, &rootReturn, &child, x, y,
                         &windowX, &windowY, &mask) != 0;
}

bool X11ScreenGrabber::Cursor(SCursorImage* cursor)
{
    if (!mConnection->fixes)
        return false;
    std::lock_guard<std::mutex> hold(mLock);
    XFixesCursorImage* image = XFixesGetCursorImage(mConnection->display);
    if (image == nullptr)
        return false;
    cursor->x = image->x;
    cursor->y = image->y;
    cursor->hotX = image->xhot;
    cursor->hotY = image->yhot;
    // A cursor is small; anything else is not drawn.
    const bool usable =
        image->width > 0 && image->height > 0 && image->width <= 256 && image->height <= 256;
    // An unusable image leaves a 0 x 0 cursor with no pixels, so nothing stays from an earlier
    // call; position and hot spot are still set.
    cursor->width = usable ? image->width : 0;
    cursor->height = usable ? image->height : 0;
    cursor->argb.resize(static_cast<size_t>(cursor->width) * cursor->height);
    for (size_t i = 0; i < cursor->argb.size(); ++i)
        cursor->argb[i] = static_cast<uint32_t>(image->pixels[i]); // unsigned long per pixel
    // The pixels lie in the same allocation as the structure, so this one call frees both.
    XFree(image);
    return usable;
}
