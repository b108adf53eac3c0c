#pragma once
// CScreenCapturePropertyPage: the screen-capture source's page over its settings: the capture
// type, the rectangle and the cursor flag. A typed value that is not a whole number from 0 to
// the largest coordinate the settings take (a negative one among them) is not taken. Apply hands
// the rectangle and the cursor flag to the source first and the type last.
// Holds one reference to the connected settings. User-interface thread only.
#include "filters/source/ScreenCaptureInterfaces.h"
#include "platform/dshow/CBasePropertyPage.h"

class CScreenCapturePropertyPage : public CBasePropertyPage {
public:
    explicit CScreenCapturePropertyPage(LPUNKNOWN outer);
    virtual ~CScreenCapturePropertyPage();

    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    HRESULT OnConnect(IUnknown* object) override;
    HRESULT OnDisconnect() override;
    HRESULT OnApplyChanges() override;
    INT_PTR OnReceiveMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // A typed value: false for anything but a whole number from 0 to kMaxCaptureCoordinate.
    static bool ParseCoordinate(const char* text, unsigned short* value);

private:
    void ShowValues(HWND dialog);
    void TakeEdit(HWND dialog, int id, unsigned short* value);

    IScreenCaptureSettingsEx* mSettings = nullptr; // one reference while connected
    EScreenCapture mMode = kCaptureFullScreen;
    unsigned short mX = 0, mY = 0, mWidth = 320, mHeight = 240;
    bool mWantCursor = true;
};
