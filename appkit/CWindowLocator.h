#pragma once
// CWindowLocator: keeps a child window in place when its parent is resized, moving each edge by
// a fixed share (in 1/256 steps) of the parent's growth since SetWindow: 0 keeps the edge's
// distance from the parent's left or top, 256 from its right or bottom. Every Move is computed
// from the state recorded at SetWindow. User-interface thread; the window is borrowed.
#include "platform/mfc/CWnd.h"
#include "platform/win32/WinTypes.h"

class CWindowLocator {
public:
    CWindowLocator() = default;
    CWindowLocator(const CWindowLocator& other) = default;
    CWindowLocator& operator=(const CWindowLocator& other) = default;
    virtual ~CWindowLocator() = default;

    // Records the window's place in its parent and the parent's client size (once the
    // parent's layout is final).
    void SetWindow(CWnd* window);
    void SetLeft(USHORT anchor) { mLeft = anchor; }
    void SetRight(USHORT anchor) { mRight = anchor; }
    void SetTop(USHORT anchor) { mTop = anchor; }
    void SetBottom(USHORT anchor) { mBottom = anchor; }
    // Re-places the window for the parent's current client size; nothing without a window
    // or a parent (from the parent's WM_SIZE).
    void Move();

    // The rectangle Move gives for a parent client size, from the recorded state.
    RECT Locate(LONG parentWidth, LONG parentHeight) const;

private:
    CWnd* mWindow = nullptr; // borrowed
    RECT mParentRect{0, 0, 0, 0};
    RECT mWindowRect{0, 0, 0, 0};
    USHORT mLeft = 0;
    USHORT mRight = 100;
    USHORT mTop = 0;
    USHORT mBottom = 100;
};

// StWindowUpdate: suspends drawing of a window for the length of a scope (one locked window
// at a time, as the system allows). The window is borrowed; null locks nothing.
class StWindowUpdate {
public:
    explicit StWindowUpdate(CWnd* window);
    StWindowUpdate(const StWindowUpdate&) = delete;
    StWindowUpdate& operator=(const StWindowUpdate&) = delete;
    // Ends the lock in force.
    virtual ~StWindowUpdate();

private:
    CWnd* mWindow;
};
