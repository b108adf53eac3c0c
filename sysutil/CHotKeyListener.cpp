/*
 * Registers system hot keys and turns their identifiers back into the caller's flags. Add derives
 * the identifier from the flag, registers the key and stores an entry; Process looks the entry up
 * and broadcasts its flag. Each entry owns its registration and atom, so deleting the entry undoes
 * both.
 */
#include "sysutil/CHotKeyListener.h"

#include <cstdint>

#include "platform/win32/Atoms.h"
#include "platform/x11/HotKeys.h"

namespace {

// One registered key; deleting it unregisters the key and gives back its atom.
class CHotKeyEntry {
public:
    CHotKeyEntry(HWND window, ATOM identifier, unsigned long flag)
        : mWindow(window), mIdentifier(identifier), mFlag(flag)
    {}
    virtual ~CHotKeyEntry()
    {
        UnregisterHotKey(mWindow, mIdentifier);
        GlobalDeleteAtom(mIdentifier);
    }
    CHotKeyEntry(const CHotKeyEntry&) = delete;
    CHotKeyEntry& operator=(const CHotKeyEntry&) = delete;

    ATOM GetIdentifier() const { return mIdentifier; }
    unsigned long GetFlag() const { return mFlag; }

private:
    HWND mWindow;
    ATOM mIdentifier;
    unsigned long mFlag;
};

} // namespace

CHotKeyListener::~CHotKeyListener() { Reset(); }

bool CHotKeyListener::Add(unsigned long flag, bool control, bool alt, bool shift,
                          unsigned char virtualKey)
{
    // Flags 0x10005 and 0x20005 both give identifier 5, so the second of them is refused below.
    const unsigned int value = static_cast<unsigned int>(flag & 0xFFFF);
    // Integer atoms are their own value; outside 1 to 0xBFFF the table gives 0.
    const ATOM identifier = GlobalAddAtomA(MAKEINTATOM(value));
    if (identifier == 0)
        return false;
    if (GetFlagById(identifier) != 0) { // two keys under one identifier could not be told apart
        GlobalDeleteAtom(identifier);
        return false;
    }
    const UINT modifiers =
        (control ? MOD_CONTROL : 0u) | (alt ? MOD_ALT : 0u) | (shift ? MOD_SHIFT : 0u);
    // No entry exists yet to own the atom, so a refused key has to give it back here.
    if (!RegisterHotKey(mWindow, identifier, modifiers, virtualKey)) {
        GlobalDeleteAtom(identifier);
        return false;
    }
    mKeys.Add(new CHotKeyEntry(mWindow, identifier, flag));
    return true;
}

unsigned long CHotKeyListener::GetFlagById(int identifier) const
{
    for (int i = 0; i < mKeys.GetItemCount(); ++i) {
        const auto* entry = static_cast<const CHotKeyEntry*>(mKeys.GetAt(i));
        if (entry->GetIdentifier() == identifier)
            return entry->GetFlag();
    }
    // 0 is free to mean "none": an added flag has low 16 bits other than 0, since identifier 0 is
    // refused.
    return 0;
}

void CHotKeyListener::Process(int identifier)
{
    const unsigned long flag = GetFlagById(identifier);
    if (flag != 0)
        Broadcast(msgHotKeyPressed, reinterpret_cast<const void*>(static_cast<uintptr_t>(flag)),
                  nullptr);
}

void CHotKeyListener::Reset()
{
    while (mKeys.GetItemCount() > 0) {
        // Taken from the end, and off the list before it is deleted, so the list holds no dead
        // pointer.
        auto* entry = static_cast<CHotKeyEntry*>(mKeys.GetAt(mKeys.GetItemCount() - 1));
        mKeys.RemoveAt(mKeys.GetItemCount() - 1);
        delete entry;
    }
}
