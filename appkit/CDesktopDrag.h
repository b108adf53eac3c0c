#pragma once
// CDesktopDrag: a window in which a press, drag and release draws a rubber band on the desktop
// (screen coordinates) while the mouse is captured; the rectangle is not kept. None of its mouse
// handlers passes the message on. Owns its drag indicator. The user-interface thread.
#include "platform/mfc/CWnd.h"

class CDragIndicator;

class CDesktopDrag : public CWnd {
public:
    CDesktopDrag() = default;
    ~CDesktopDrag() override;

    // Captures the mouse, once.
    void StartTracking();
    // Takes the rubber band away and deletes it.
    void Reset();
    bool IsTracking() const { return mTracking; }
    // The drag in progress (borrowed; null when none).
    const CDragIndicator* GetIndicator() const { return mIndicator; }

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    bool mTracking = false;
    CDragIndicator* mIndicator = nullptr; // owned while a drag is in progress
};
