#pragma once
// CRubberBand: the outline of a rectangle on the whole screen while the user drags one. A
// composited desktop never shows XOR drawing on the screen, so the outline is made of four thin
// frameless windows that stay above all others and take no input; hiding them restores the
// screen. X11 only: Open refuses, with the reason, under Wayland or without a display.
// Owns its display connection and windows. The user-interface thread.
#include <memory>
#include <string>

#include "platform/user/UserTypes.h"

class CRubberBand {
public:
    virtual ~CRubberBand();
    // Null, with the reason in *why, when there is no X11 screen to draw on.
    static std::unique_ptr<CRubberBand> Open(std::string* why);

    // The outline along the inside of the rectangle (screen coordinates); false for an empty
    // rectangle or when the server refuses.
    bool Show(const RECT& rect);
    void Hide();
    bool Shown() const { return mShown; }

private:
    CRubberBand() = default;
    struct Connection;
    std::unique_ptr<Connection> mConnection;
    bool mShown = false;
};
