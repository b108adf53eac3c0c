#pragma once
// CObjectController: base of the controllers that mirror one persistent object into controls.
// A listener (first base) of the objects it observes and a broadcaster to its own listeners;
// it owns nothing (derived controllers keep the object they observe, borrowed). On each
// msgObjectLoaded of any object it listens to it refreshes. User-interface thread only.
#include "core/CBroadcaster.h"
#include "core/CListener.h"

class CObjectController : public CListener, public CBroadcaster {
public:
    CObjectController();
    // Its broadcaster part goes first (its listeners hear message 0), then the listener part
    // leaves every object it observed.
    ~CObjectController() override;

    // msgObjectLoaded: Refresh, then NotifyChange; answers true. Other codes: the listener's.
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    // Mirrors the object into the controls; base nothing.
    virtual void Refresh();
    virtual void Enable();
    virtual void Disable();
    // The controller's one-line text (a ring text); base an empty text, ok left alone.
    virtual char* GetText(bool& ok);
    // Called after each refresh; does nothing.
    void NotifyChange() {}
};
