/*
 * Grabs the whole screen, a fixed rectangle, a window's area or the surroundings of the pointer,
 * and converts the pixels for the feeder's picture buffer. Capture takes the rectangle from
 * GetWidth, GetHeight, GetX and GetY, which work it out from the mode at each call. The pixels go
 * into a 32-bit work area, the cursor is blended in when wanted, and Store writes them in the
 * picture's depth and row order. The picture can have a fixed size held by the base class; without
 * one it follows the capture.
 */
#include "sysutil/CScreenCapture.h"

#include <algorithm>
#include <cstring>

#include "platform/user/WindowFunctions.h"
#include "platform/x11/X11ScreenGrabber.h"

CScreenCapture::CScreenCapture()
{
    mGrabber = X11ScreenGrabber::Open(&mUnavailable);
    if (mGrabber) {
        // Sizes are kept in 16 bits, so a larger screen is capped rather than wrapped round.
        mScreenWidth = static_cast<unsigned short>(std::min(mGrabber->ScreenWidth(), 65535));
        mScreenHeight = static_cast<unsigned short>(std::min(mGrabber->ScreenHeight(), 65535));
        const int depth = mGrabber->Depth();
        SetColor(depth == 16   ? kColorRgb565
                 : depth == 24 ? kColorRgb24
                 : depth == 32 ? kColorRgb32
                               : kColorNone);
    } else {
        SetColor(kColorNone);
    }
}

CScreenCapture::~CScreenCapture() = default;

// Changes the sizes used for the geometry only; Capture still needs a grabber.
void CScreenCapture::SetScreenSizeForTest(unsigned short width, unsigned short height)
{
    mScreenWidth = width;
    mScreenHeight = height;
}

void CScreenCapture::SetCapture(int mode)
{
    mMode = mode;
    // A fixed picture size of 0 makes GetBitmapWidth and GetBitmapHeight follow the new mode's
    // capture size.
    CBitmapFeeder::SetBitmapWidth(0);
    CBitmapFeeder::SetBitmapHeight(0);
    // The foreground window is a default: a window chosen earlier is kept.
    if (mode == kScreenModeWindow && mWindow == nullptr)
        SetWindow(GetForegroundWindow());
}

void CScreenCapture::SetWindow(HWND window)
{
    mWindow = window;
    RECT rect{};
    // The size is recorded now and stays the capture size. When the window is gone, the earlier
    // width and height remain.
    if (WindowRect(&rect)) {
        mWidth = static_cast<unsigned short>(std::clamp<LONG>(rect.right - rect.left, 0, 65535));
        mHeight = static_cast<unsigned short>(std::clamp<LONG>(rect.bottom - rect.top, 0, 65535));
    }
}

void CScreenCapture::SetWidth(unsigned short width)
{
    CBitmapFeeder::SetBitmapWidth(0);
    mWidth = width;
}

void CScreenCapture::SetHeight(unsigned short height)
{
    CBitmapFeeder::SetBitmapHeight(0);
    mHeight = height;
}

void CScreenCapture::SetBlockSize(unsigned short blockSize)
{
    // Only these powers of two are taken; for another value the previous block size stays.
    switch (blockSize) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
        mBlockSize = blockSize;
        break;
    default:
        break;
    }
}

bool CScreenCapture::WindowRect(RECT* rect) const
{
    // IsWindow is asked each time, since the window can be destroyed between two captures.
    return mWindow != nullptr && IsWindow(mWindow) && GetWindowRect(mWindow, rect);
}

// Rounds a width or a height to the block size, with 32 as the least result. With blocks of 16,
// 100 becomes 112 upwards and 96 downwards, while 96 stays. The upper limit keeps the result a
// multiple that fits 16 bits: 65530 upwards would be 65536 and becomes 65520.
unsigned short CScreenCapture::AdjustWidth(unsigned short value, bool up) const
{
    if (value < 32)
        return 32;
    if (mBlockSize != 0 && value % mBlockSize != 0) {
        const int cut = value - value % mBlockSize + (up ? mBlockSize : 0);
        return static_cast<unsigned short>(std::min(cut, 65535 - 65535 % mBlockSize));
    }
    return value;
}

unsigned short CScreenCapture::GetWidth() const
{
    if (mScreenWidth == 0)
        return 0;
    switch (mMode) {
    case kScreenModeRect:
    case kScreenModeCursor:
        // A size of 0, or one that reaches the screen's, means the whole screen. That is rounded
        // down so that it does not pass the edge, whereas a smaller request is rounded up so that
        // nothing of it is lost.
        if (mWidth != 0 && mWidth < mScreenWidth)
            return AdjustWidth(mWidth, true);
        return AdjustWidth(mScreenWidth, false);
    case kScreenModeWindow: {
        RECT rect{};
        // A window that is gone, minimised or wider than recorded gives 0, which makes Capture
        // fail. A window that shrank passes, and the recorded width is still used: 800 recorded
        // and 700 now captures 800.
        if (!WindowRect(&rect) || IsIconic(mWindow) || rect.right - rect.left > mWidth)
            return 0;
        return AdjustWidth(mWidth, true);
    }
    default:
        return AdjustWidth(mScreenWidth, false);
    }
}

unsigned short CScreenCapture::GetHeight() const
{
    if (mScreenHeight == 0)
        return 0;
    switch (mMode) {
    case kScreenModeRect:
    case kScreenModeCursor:
        if (mHeight != 0 && mHeight < mScreenHeight)
            return AdjustWidth(mHeight, true);
        return AdjustWidth(mScreenHeight, false);
    case kScreenModeWindow: {
        RECT rect{};
        if (!WindowRect(&rect) || IsIconic(mWindow) || rect.bottom - rect.top > mHeight)
            return 0;
        return AdjustWidth(mHeight, true);
    }
    default:
        return AdjustWidth(mScreenHeight, false);
    }
}

namespace {

// The corner of a span of size `extent` placed at `wanted` on a screen of `screen`, as the fixed
// rectangle and the cursor modes place it.
unsigned short FixedCorner(unsigned short wanted, unsigned short extent, unsigned short screen)
{
    // A span that would pass the edge is pushed back: wanted 1900 with extent 112 on a screen of
    // 1920 gives 1808. One larger than the screen starts at 0.
    if (wanted + extent <= screen)
        return wanted;
    return extent <= screen ? static_cast<unsigned short>(screen - extent) : 0;
}

unsigned short CursorCorner(int pointer, unsigned short extent, unsigned short screen)
{
    // Centres the span on the pointer and stops it at the edges. With extent 200 on a screen of
    // 1920, pointer 960 gives 860, pointer 1900 gives 1720 and pointer 50 gives 0.
    const int half = extent / 2;
    if (pointer + half > screen)
        return static_cast<unsigned short>(std::max(0, screen - extent));
    if (pointer < half)
        return 0;
    return static_cast<unsigned short>(pointer - half);
}

} // namespace

unsigned short CScreenCapture::GetX() const
{
    switch (mMode) {
    case kScreenModeRect:
        if (mWidth == 0 || mHeight == 0)
            return 0;
        // The rounded width is placed, not the requested one, so the blocks added by rounding stay
        // on the screen too.
        return FixedCorner(mX, AdjustWidth(mWidth, true), mScreenWidth);
    case kScreenModeWindow: {
        RECT rect{};
        // The result is unsigned, so a window that hangs over the left edge starts at 0.
        return WindowRect(&rect) && rect.left >= 0 ? static_cast<unsigned short>(rect.left) : 0;
    }
    case kScreenModeCursor: {
        int x = 0, y = 0;
        if (!mGrabber || !mGrabber->PointerPosition(&x, &y))
            return 0;
        return CursorCorner(x, GetWidth(), mScreenWidth);
    }
    default:
        return 0;
    }
}

unsigned short CScreenCapture::GetY() const
{
    switch (mMode) {
    case kScreenModeRect:
        if (mWidth == 0 || mHeight == 0)
            return 0;
        return FixedCorner(mY, AdjustWidth(mHeight, true), mScreenHeight);
    case kScreenModeWindow: {
        RECT rect{};
        return WindowRect(&rect) && rect.top >= 0 ? static_cast<unsigned short>(rect.top) : 0;
    }
    case kScreenModeCursor: {
        int x = 0, y = 0;
        if (!mGrabber || !mGrabber->PointerPosition(&x, &y))
            return 0;
        return CursorCorner(y, GetHeight(), mScreenHeight);
    }
    default:
        return 0;
    }
}

unsigned short CScreenCapture::GetBitmapWidth() const
{
    const unsigned short fixed = CBitmapFeeder::GetBitmapWidth();
    return fixed != 0 ? fixed : GetWidth();
}

unsigned short CScreenCapture::GetBitmapHeight() const
{
    const unsigned short fixed = CBitmapFeeder::GetBitmapHeight();
    return fixed != 0 ? fixed : GetHeight();
}

bool CScreenCapture::Capture()
{
    const int width = GetWidth();
    const int height = GetHeight();
    if (width == 0 || height == 0 || !mGrabber)
        return false;
    if (GetBuffer() == nullptr)
        return true;
    const int left = GetX();
    const int top = GetY();
    // What lies on the screen of the rectangle is grabbed; the rest stays white.
    const int grabWidth = std::min(width, mScreenWidth - left);
    const int grabHeight = std::min(height, mScreenHeight - top);
    mGrab.assign(static_cast<size_t>(width) * height * 4, 0xFF);
    std::vector<uint8_t> grabbed;
    // A corner at or past the screen's edge leaves nothing to grab, so the size can be 0 or
    // negative here.
    if (grabWidth <= 0 || grabHeight <= 0 ||
        !mGrabber->Grab(left, top, grabWidth, grabHeight, &grabbed))
        return false;
    // Copied row by row, because grabbed rows are grabWidth pixels long and those of the work area
    // are width pixels long.
    for (int row = 0; row < grabHeight; ++row)
        std::memcpy(mGrab.data() + static_cast<size_t>(row) * width * 4,
                    grabbed.data() + static_cast<size_t>(row) * grabWidth * 4,
                    static_cast<size_t>(grabWidth) * 4);
    if (mWantCursor)
        DrawCursor(mGrab, left, top, width, height);
    Store(mGrab, width, height);
    return true;
}

void CScreenCapture::DrawCursor(std::vector<uint8_t>& pixels, int left, int top, int width,
                                int height)
{
    SCursorImage cursor;
    if (!mGrabber->Cursor(&cursor))
        return;
    // The image's top left is the pointer less its hot spot, relative to the capture: pointer 500,
    // hot spot 4 and left 300 give 196. It can be negative, so pixels outside are skipped one by
    // one below.
    const int originX = cursor.x - cursor.hotX - left;
    const int originY = cursor.y - cursor.hotY - top;
    for (int row = 0; row < cursor.height; ++row) {
        const int y = originY + row;
        if (y < 0 || y >= height)
            continue;
        for (int column = 0; column < cursor.width; ++column) {
            const int x = originX + column;
            if (x < 0 || x >= width)
                continue;
            const uint32_t argb = cursor.argb[static_cast<size_t>(row) * cursor.width + column];
            const unsigned alpha = argb >> 24;
            uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            // Blue first, to match the byte order of the work area. With alpha 128, a source of
            // 100 over 200 gives 100 + 200 x 127 / 255 = 199; the cap at 255 keeps a sum that is
            // too large from wrapping to a dark value.
            const unsigned source[3] = {argb & 0xFF, (argb >> 8) & 0xFF, (argb >> 16) & 0xFF};
            for (int c = 0; c < 3; ++c) // premultiplied: source + destination x (1 - alpha)
                p[c] = static_cast<uint8_t>(std::min(255u, source[c] + p[c] * (255 - alpha) / 255));
        }
    }
}

void CScreenCapture::Store(const std::vector<uint8_t>& pixels, int width, int height)
{
    // The picture can differ in size from the capture. Nothing is scaled: a smaller picture cuts
    // off the right and the bottom, a larger one is filled up with white.
    const int pictureWidth = GetBitmapWidth();
    const int pictureHeight = GetBitmapHeight();
    unsigned char* buffer = GetBuffer();
    if (buffer == nullptr || pictureWidth == 0 || pictureHeight == 0)
        return;
    // Derived from the whole buffer size, so padding counted in it at the end of each row is
    // stepped over.
    const size_t stride = GetBufferSize() / static_cast<size_t>(pictureHeight);
    const int depth = GetColorDepth();
    const EColorFormat color = GetColor();
    for (int row = 0; row < pictureHeight; ++row) {
        // Bottom-up pictures store the top row last.
        unsigned char* line =
            buffer +
            stride * static_cast<size_t>(GetNegativeHeight() ? row : pictureHeight - 1 - row);
        for (int column = 0; column < pictureWidth; ++column) {
            uint8_t blue = 0xFF, green = 0xFF, red = 0xFF; // white outside the capture
            if (row < height && column < width) {
                const uint8_t* p = pixels.data() + (static_cast<size_t>(row) * width + column) * 4;
                blue = p[0];
                green = p[1];
                red = p[2];
            }
            if (depth == 32) {
                unsigned char* q = line + column * 4;
                q[0] = blue;
                q[1] = green;
                q[2] = red;
                q[3] = 0xFF;
            } else if (depth == 24) {
                unsigned char* q = line + column * 3;
                q[0] = blue;
                q[1] = green;
                q[2] = red;
            } else {
                // The low bits of each colour are dropped to fit 16 bits. Red 255, green 128, blue
                // 0 gives 0xFC00 as RGB565 and 0x7E00 with five bits for each colour.
                const uint16_t value =
                    color == kColorRgb565
                        ? static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3)
                        : static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | blue >> 3);
                std::memcpy(line + column * 2, &value, 2);
            }
        }
    }
}
