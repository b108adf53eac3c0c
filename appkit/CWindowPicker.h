#pragma once
// CWindowPicker: a small finder control that the user drags onto any window of the desktop.
// While the button is held the window under the cursor is outlined with a rubber band (a
// maximised one is picked without an outline); releasing the button broadcasts msgWindowPicked
// with the picker. Windows of other programs are found through the X server (X11 only; without
// a display nothing is picked). GetWindow never hands out a window that has gone since it was
// picked. Owns its icon, cursor and drag indicator. The user-interface thread.
#include "appkit/CTooltipButton.h"
#include "core/CBroadcaster.h"

class CDragIndicator;

// data1: the picker; data2: null.
constexpr LONG msgWindowPicked = 88433342;

class CWindowPicker : public CTooltipWindow, public CBroadcaster {
public:
    CWindowPicker();
    ~CWindowPicker() override;

    // Sets the finder cursor, captures the mouse and outlines the window under the cursor.
    void StartTracking();
    // The window under the point (screen coordinates) becomes the picked one; it is outlined
    // unless it is maximised.
    void ProcessDrag(CPoint& point);
    // Takes the outline away and deletes it.
    void Reset();
    // The picked window; null when none was picked or it is gone now.
    HWND GetWindow();
    bool IsTracking() const { return mTracking; }
    // The outline in progress (borrowed; null while idle).
    const CDragIndicator* GetIndicator() const { return mIndicator; }
    HICON GetFinderIcon() const { return mFinderIcon; }
    HCURSOR GetFinderCursor() const { return mFinderCursor; }

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    HICON mFinderIcon = nullptr;     // owned
    HCURSOR mFinderCursor = nullptr; // owned
    HCURSOR mPreviousCursor = nullptr;
    bool mTracking = false;
    CDragIndicator* mIndicator = nullptr; // owned while tracking
    HWND mPicked = nullptr;
};
