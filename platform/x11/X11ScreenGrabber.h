#pragma once
// X11ScreenGrabber: the X11 side of screen capture, kept apart so that X11's headers meet no
// other code: one display connection, the screen's size, rectangles of the root window read as
// 32-bit pixels (blue, green, red, unused; rows top to bottom), the pointer's position and the
// cursor's image (libXfixes). Under Wayland, or with no X11 display, Open refuses with a reason.
// Owns its display connection. Any thread: the connection is used under mLock (a settings getter
// on the graph's thread may meet the capture thread).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SCursorImage {
    int x = 0, y = 0;       // the pointer's position on the screen
    int hotX = 0, hotY = 0; // the hot spot within the image
    int width = 0, height = 0;
    std::vector<uint32_t> argb; // width x height pixels, alpha premultiplied
};

class X11ScreenGrabber {
public:
    virtual ~X11ScreenGrabber();
    // Null, with the reason in *why, when there is no X11 screen to capture.
    static std::unique_ptr<X11ScreenGrabber> Open(std::string* why);

    int ScreenWidth() const { return mWidth; }
    int ScreenHeight() const { return mHeight; }
    // The screen's depth in bits per pixel as the bitmap formats count it (16, 24 or 32).
    int Depth() const { return mDepth; }

    // The rectangle (on the screen) into pixels (width x height x 4 bytes); false when it cannot
    // be read (it lies outside the screen, or the server refused).
    bool Grab(int x, int y, int width, int height, std::vector<uint8_t>* pixels);
    bool PointerPosition(int* x, int* y);
    // False when the server has no cursor extension or no cursor.
    bool Cursor(SCursorImage* cursor);

private:
    X11ScreenGrabber() = default;
    struct Connection;
    std::mutex mLock;
    std::unique_ptr<Connection> mConnection; // used under mLock
    int mWidth = 0, mHeight = 0, mDepth = 0;
};
