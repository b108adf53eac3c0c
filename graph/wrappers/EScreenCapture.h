#pragma once
// EScreenCapture: what a screen capture takes each frame. Stored as a 32-bit value by the
// settings that carry it; any value not listed counts as full screen.
#include <cstdint>

enum EScreenCapture : int32_t {
    kCaptureFullScreen = 0,
    kCaptureRectangle = 100,    // the fixed rectangle of x, y, width and height
    kCaptureWindow = 101,       // one window, at its current size
    kCaptureFollowCursor = 102, // a rectangle centred on the mouse cursor
};
