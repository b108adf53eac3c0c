#pragma once
// The whole settings interface of the screen-capture source. Its first nine methods are those the
// graph engine's screen-capture wrapper calls (IScreenCaptureSettings); the getters follow them
// in the same interface, which answers both kIidScreenCaptureSettings and
// kIidScreenCaptureSettings2. A size beyond what a picture can carry, and a frame rate of 0 or
// below (or not a number), are refused with E_INVALIDARG and change nothing; every other setter
// answers S_OK. Getters answer E_POINTER for a null pointer. Called on the graph's thread before
// the graph runs, or by the property page.
#include "graph/wrappers/EngineFilterInterfaces.h"

DEFINE_GUID(kIidScreenCaptureSettings2, 0x259414AB, 0x1750, 0x4E35, 0x86, 0x6B, 0xFF, 0xA3, 0x8B,
            0xDE, 0x51, 0x6E);
DEFINE_GUID(kClsidScreenCapturePropertyPage, 0x24740944, 0xDECB, 0x4C03, 0xA8, 0x29, 0x28, 0x3B,
            0x31, 0xCD, 0x00, 0xBD);

// The largest x, y, width or height the settings take.
constexpr unsigned short kMaxCaptureCoordinate = 16383;

struct IScreenCaptureSettingsEx : IScreenCaptureSettings {
    virtual HRESULT GetCapture(EScreenCapture* mode) = 0;
    // The effective rectangle for the current mode; the width and height rounded to the block.
    virtual HRESULT GetX(unsigned short* x) = 0;
    virtual HRESULT GetY(unsigned short* y) = 0;
    virtual HRESULT GetWidth(unsigned short* width) = 0;
    virtual HRESULT GetHeight(unsigned short* height) = 0;
    virtual HRESULT GetWantCursor(bool* wantCursor) = 0;
    virtual HRESULT GetBlockSize(unsigned short* blockSize) = 0;
    virtual HRESULT GetFrameRate(double* framesPerSecond) = 0;
};
