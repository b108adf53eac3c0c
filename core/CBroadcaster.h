#pragma once
// CBroadcaster: calls each listener synchronously on the caller's thread, newest first; owns
// no listener. Both sides keep a list of the other, so whichever is destroyed first unhooks
// itself. A broadcast calls every listener that is still registered when its turn comes
// exactly once, even when listeners add or remove listeners (themselves included) during
// their call; listeners added during a broadcast are not called by it. One thread at a time.
#include "core/CPointerList.h"
#include "platform/win32/WinTypes.h"

class CListener;
class CBroadcaster;

// Messages handled by the base classes.
constexpr LONG msgBroadcasterDestroyed = 0; // data1: the dying broadcaster
constexpr LONG msgNotification = 1;         // data1: the SNotification

// The record of message 1. It lives on the sender's stack for the broadcast only; values are
// pointer-sized because some notifications carry an object in them.
struct SNotification {
    LONG what;
    CBroadcaster* sender;
    LONG_PTR value1;
    LONG_PTR value2;
};

class CBroadcaster {
public:
    CBroadcaster();
    // A copy has no listeners: they do not know of it.
    CBroadcaster(const CBroadcaster& other);
    // Assignment keeps this broadcaster's own listeners.
    CBroadcaster& operator=(const CBroadcaster& other);
    // Broadcasts message 0 (broadcasting switched on first), then unhooks every remaining
    // listener, including those that were not listening. Never destroy a broadcaster from one
    // of its own listeners while it broadcasts.
    virtual ~CBroadcaster();

    // Borrowed; the listener stays registered until removed or destroyed. Duplicates allowed.
    void AddListener(CListener* listener);
    // Removes one registration (the first) on both sides.
    void RemoveListener(CListener* listener);
    void StartBroadcasting() { mBroadcasting = true; }
    void StopBroadcasting() { mBroadcasting = false; }
    bool IsBroadcasting() const { return mBroadcasting; }
    int GetListenerCount() const { return mListeners.GetItemCount(); }
    bool HasListener(const CListener* listener) const { return mListeners.GetIndex(listener) >= 0; }

    // Delivers the message to every listening listener, newest first. Returns true.
    bool Broadcast(LONG message, const void* data1, const void* data2);
    // Broadcasts message 1 with the record {what, this, value1, value2}. Returns true.
    bool Notify(LONG what, LONG_PTR value1, LONG_PTR value2);

private:
    // One per running broadcast (broadcasts nest when a listener broadcasts again): the index of
    // the next listener to call, kept right as the list changes under it.
    struct Cursor {
        int pending;
        Cursor* outer;
    };

    CPointerList mListeners; // CListener*, in order of addition
    bool mBroadcasting = true;
    Cursor* mCursors = nullptr; // innermost running broadcast; null when none
};
