#pragma once
// CHotKeyListener: system hot keys for one window. Each key carries a flag of the caller's; the
// window's owner hands every WM_HOTKEY identifier (its wParam) to Process, which broadcasts
// msgHotKeyPressed with that flag. A key's identifier is the low 16 bits of its flag, so two
// flags that share them cannot both be added. Owns its keys; deleting one gives its key back.
// The user-interface thread.
#include "core/CBroadcaster.h"
#include "core/CPointerList.h"
#include "platform/user/UserTypes.h"

// data1: the flag of the pressed key (as a pointer-sized number); data2: null.
constexpr LONG msgHotKeyPressed = 43334953;

class CHotKeyListener : public CBroadcaster {
public:
    CHotKeyListener() = default;
    // Reset, then the list and the broadcaster.
    ~CHotKeyListener() override;
    CHotKeyListener(const CHotKeyListener&) = delete;
    CHotKeyListener& operator=(const CHotKeyListener&) = delete;

    // The window of later registrations (borrowed).
    void SetWindow(HWND window) { mWindow = window; }
    HWND GetWindow() const { return mWindow; }
    // Registers the key for the window under the identifier flag & 0xFFFF. False, and nothing
    // kept, when that identifier is no valid atom (0, or 0xC000 and above), another key has it
    // already, or the system refuses the key (no window, no X11 display, the key is taken).
    bool Add(unsigned long flag, bool control, bool alt, bool shift, unsigned char virtualKey);
    // The flag of the first key with that identifier; 0 when none.
    unsigned long GetFlagById(int identifier) const;
    // Broadcasts msgHotKeyPressed when a key with a flag other than 0 has the identifier.
    void Process(int identifier);
    // Deletes every key, each giving its registration back.
    void Reset();
    int GetCount() const { return mKeys.GetItemCount(); }

private:
    CPointerList mKeys; // owned CHotKeyEntry*
    HWND mWindow = nullptr;
};
