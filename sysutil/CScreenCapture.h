#pragma once
// CScreenCapture: grabs a rectangle of the X11 screen into its picture, frame after frame: the
// whole screen, a fixed rectangle, one window (given by its handle) or a rectangle that follows
// the mouse cursor, optionally with the cursor drawn in. Sizes stay at least 32 pixels and aligned
// to a block size (video compressors want multiples of a block); the part of the picture outside
// the captured area is white. The picture's colour follows the screen's depth unless set.
// Without an X11 screen (no display, or a Wayland session) every size is 0 and Capture answers
// false; GetUnavailableReason says why.
// Owns its picture and its display connection. One thread at a time: the settings are made
// before the capture thread runs.
#include <memory>
#include <string>
#include <vector>

#include "platform/user/UserTypes.h"
#include "sysutil/CBitmapFeeder.h"

class X11ScreenGrabber;

enum EScreenCaptureMode : int {
    kScreenModeWhole = 0,
    kScreenModeRect = 100,
    kScreenModeWindow = 101,
    kScreenModeCursor = 102,
};

class CScreenCapture : public CBitmapFeeder {
public:
    CScreenCapture();
    virtual ~CScreenCapture();

    // Mode 0, 100, 101 or 102 (any other counts as the whole screen); clears a fixed picture
    // size; window mode without a window takes the foreground window.
    void SetCapture(int mode);
    // The window of mode 101 and its current size as the capture size.
    void SetWindow(HWND window);
    void SetX(unsigned short x) { mX = x; }
    void SetY(unsigned short y) { mY = y; }
    // Clear the fixed picture width (height) and store.
    void SetWidth(unsigned short width);
    void SetHeight(unsigned short height);
    void SetWantCursor(bool wantCursor) { mWantCursor = wantCursor; }
    // 1, 2, 4, 8, 16, 32 or 64; other values are ignored.
    void SetBlockSize(unsigned short blockSize);

    int GetCapture() const { return mMode; }
    HWND GetWindow() const { return mWindow; }
    bool GetWantCursor() const { return mWantCursor; }
    unsigned short GetBlockSize() const { return mBlockSize; }
    unsigned short GetScreenWidth() const { return mScreenWidth; }
    unsigned short GetScreenHeight() const { return mScreenHeight; }
    // The effective rectangle for the current mode.
    unsigned short GetX() const;
    unsigned short GetY() const;
    unsigned short GetWidth() const;
    unsigned short GetHeight() const;
    // The fixed picture size when set, else the effective capture size.
    unsigned short GetBitmapWidth() const override;
    unsigned short GetBitmapHeight() const override;
    // The alignment rule: below 32 gives 32; else cut to a multiple of the block size, plus one
    // block when up.
    unsigned short AdjustWidth(unsigned short value, bool up) const;

    // One frame into the picture; false when the effective size is 0 or the screen cannot be
    // read.
    bool Capture();
    const std::string& GetUnavailableReason() const { return mUnavailable; }
    // For tests: the screen's size without a display.
    void SetScreenSizeForTest(unsigned short width, unsigned short height);

private:
    bool WindowRect(RECT* rect) const;
    void DrawCursor(std::vector<uint8_t>& pixels, int left, int top, int width, int height);
    void Store(const std::vector<uint8_t>& pixels, int width, int height);

    std::unique_ptr<X11ScreenGrabber> mGrabber;
    std::string mUnavailable;
    int mMode = kScreenModeWhole;
    HWND mWindow = nullptr;
    unsigned short mScreenWidth = 0;
    unsigned short mScreenHeight = 0;
    unsigned short mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    bool mWantCursor = false;
    unsigned short mBlockSize = 4;
    std::vector<uint8_t> mGrab; // the last grab, 32-bit rows top to bottom
};
