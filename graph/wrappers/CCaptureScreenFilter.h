#pragma once
// CCaptureScreenFilter: wrapper of the engine's screen-capture source, added as "Screen
// Capture", with the base's "Output" pin. Settings are stored until Create hands them over
// once. Owns the settings interface (one reference) while created. Thread of the graph.
#include "graph/wrappers/CInputFilter.h"
#include "graph/wrappers/EngineFilterInterfaces.h"

class CCaptureScreenFilter : public CInputFilter {
public:
    CCaptureScreenFilter(CDirectShowGraph* graph, const char* name);
    virtual ~CCaptureScreenFilter();
    // False (released) when the filter cannot be made or has no capture settings.
    bool Create() override;
    void Release() override;

    void SetCapture(EScreenCapture mode) { mCapture = mode; }
    void SetX(unsigned short x) { mX = x; }
    void SetY(unsigned short y) { mY = y; }
    void SetWidth(unsigned short width) { mWidth = width; }
    void SetHeight(unsigned short height) { mHeight = height; }
    void SetWindow(HWND window) { mWindow = window; }
    void SetCaptureCursor(bool captureCursor) { mCaptureCursor = captureCursor; }
    void SetBlockSize(unsigned short blockSize) { mBlockSize = blockSize; }
    void SetFrameRate(double framesPerSecond) { mFrameRate = framesPerSecond; }

protected:
    IScreenCaptureSettings* mSettings = nullptr; // one reference while created
    EScreenCapture mCapture = kCaptureFullScreen;
    unsigned short mX = 0;
    unsigned short mY = 0;
    unsigned short mWidth = 320;
    unsigned short mHeight = 240;
    HWND mWindow = nullptr;
    bool mCaptureCursor = true;
    unsigned short mBlockSize = 4;
    double mFrameRate = 25.0;
};
