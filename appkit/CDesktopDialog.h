#pragma once
// CDesktopDialog: freezes the desktop as a full-screen picture on which the user drags a
// rectangle (screen coordinates); releasing the button ends the dialog with IDOK, with the
// dragged rectangle as the result, or the whole screen when no drag happened. The move cursor is
// shown from its start until the button is released or the dialog ends. X11 screens only: with
// no screen to capture the result is the screen size the capture reports (0 x 0).
// Owns its screen still, its cursor scope and its drag indicator. The user-interface thread.
#include "platform/mfc/CDialog.h"
#include "sysutil/CScreenCapture.h"

class CDragIndicator;
class StSelectCursor;

class CDesktopDialog : public CDialog {
public:
    explicit CDesktopDialog(CWnd* parent = nullptr);
    ~CDesktopDialog() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    // Captures the mouse, once.
    void StartTracking();
    // Takes the rubber band away and deletes it.
    void Reset();

    unsigned short GetX() const { return mX; }
    unsigned short GetY() const { return mY; }
    unsigned short GetWidth() const { return mWidth; }
    unsigned short GetHeight() const { return mHeight; }
    bool IsTracking() const { return mTracking; }

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void EndTracking();

    CScreenCapture mScreen;
    StSelectCursor* mSelectCursor = nullptr; // owned from initialisation to the button's release
    bool mTracking = false;
    CDragIndicator* mIndicator = nullptr; // owned while a drag is in progress
    unsigned short mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    HBITMAP mStill = nullptr; // owned: the screen still as a bitmap to paint
};
