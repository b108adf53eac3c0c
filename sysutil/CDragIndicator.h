#pragma once
// CDragIndicator: rubber-band feedback while the user drags a rectangle anywhere on the screen.
// Drawing the frame twice restores the screen, as a focus rectangle does: Draw shows it, Undraw
// takes it away, and Drag and Move take it away before they move a corner and show it again. The
// frame is the X11 desktop's rubber band; without an X11 screen nothing is drawn and
// GetUnavailableReason says why, while the rectangle is still followed.
// Owns its rubber band. The user-interface thread.
#include <memory>
#include <string>

#include "platform/user/UserTypes.h"

class CRubberBand;

class CDragIndicator {
public:
    // window: the window that owns the drag (borrowed; kept, not drawn on).
    explicit CDragIndicator(HWND window);
    virtual ~CDragIndicator();
    CDragIndicator(const CDragIndicator&) = delete;
    CDragIndicator& operator=(const CDragIndicator&) = delete;

    // Shows the frame when started and not shown yet and it can be drawn.
    void Draw();
    // Takes the frame away when it is shown; does nothing otherwise.
    void Undraw();
    // False before the first Drag or Move; else the rectangle of the anchor and the current
    // corner with ordered edges (signed comparisons).
    bool GetDrawRect(RECT& out) const;
    // The first call after construction sets the anchor (the current corner with it) without
    // drawing; every later call takes the frame away, moves the current corner and draws.
    void Drag(short x, short y);
    // Takes the frame away, sets both corners, marks the indicator started and draws.
    void Move(short x1, short y1, short x2, short y2);

    HWND GetWindow() const { return mWindow; }
    bool IsDrawn() const { return mDrawn; }
    const std::string& GetUnavailableReason() const { return mUnavailable; }

protected:
    // What puts the frame on the screen and takes it away; false when it cannot be drawn.
    virtual bool DrawFrame(const RECT& rect);
    virtual void EraseFrame();

private:
    HWND mWindow;
    std::string mUnavailable;           // before the band, which fills it when it is made
    std::unique_ptr<CRubberBand> mBand; // null without an X11 screen
    short mAnchorX = 0, mAnchorY = 0;
    short mCurrentX = 0, mCurrentY = 0;
    bool mStarted = false;
    bool mDrawn = false;
};
