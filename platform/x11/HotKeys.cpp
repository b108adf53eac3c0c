/*
 * Turns key grabs on the X11 root window into WM_HOTKEY messages. Registration checks the
 * arguments, creates the one server object if there is none, and lets it translate and grab the
 * key; the server's thread reads key presses, matches them with the held keys and posts to their
 * windows. The server is destroyed as soon as it holds no key, which also covers a first
 * registration that fails. Locks are taken in a fixed order: gServerMutex, then mMutex, then the
 * display lock. A pipe wakes the thread when keys change or the server stops.
 */
#include "platform/x11/HotKeys.h"

#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/HResult.h"
#include "platform/x11/X11Display.h"

namespace {

// The window and identifier name a registration, while keyCode and keyMask name the grab. The last
// two are filled in by Register; the caller supplies the rest.
struct SHotKey {
    HWND hwnd = nullptr;
    int id = 0;
    UINT modifiers = 0;
    UINT virtualKey = 0;
    KeyCode keyCode = 0;
    unsigned int keyMask = 0; // the modifiers as X11 masks
};

// Lock keys must not keep a hot key from firing: each grab is made with every combination.
constexpr unsigned int kIgnoredMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// The modifiers that tell hot keys apart. Serve masks the event state with these, which drops Caps
// Lock and Mod2: Control with Mod2 arrives as 0x14 and becomes 0x04, the plain Control mask.
constexpr unsigned int kModifierMasks = ShiftMask | ControlMask | Mod1Mask;

// Letters, digits, function keys and number pad digits are runs in both numberings, so an offset
// is enough: 0x74 is 4 past F1 and gives XK_F5. The rest go through the table, and NoSymbol makes
// Register refuse the key.
KeySym KeySymOfVirtualKey(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    if (vk >= 0x70 && vk <= 0x87) // F1 to F24
        return XK_F1 + (vk - 0x70);
    if (vk >= 0x60 && vk <= 0x69) // number pad 0 to 9
        return XK_KP_0 + (vk - 0x60);
    switch (vk) {
    case 0x08:
        return XK_BackSpace;
    case 0x09:
        return XK_Tab;
    case 0x0D:
        return XK_Return;
    case 0x13:
        return XK_Pause;
    case 0x1B:
        return XK_Escape;
    case 0x20:
        return XK_space;
    case 0x21:
        return XK_Prior;
    case 0x22:
        return XK_Next;
    case 0x23:
        return XK_End;
    case 0x24:
        return XK_Home;
    case 0x25:
        return XK_Left;
    case 0x26:
        return XK_Up;
    case 0x27:
        return XK_Right;
    case 0x28:
        return XK_Down;
    case 0x2C:
        return XK_Print;
    case 0x2D:
        return XK_Insert;
    case 0x2E:
        return XK_Delete;
    case 0x14:
        return XK_Caps_Lock;
    case 0x5D:
        return XK_Menu;
    case 0x6A:
        return XK_KP_Multiply;
    case 0x6B:
        return XK_KP_Add;
    case 0x6C:
        return XK_KP_Separator;
    case 0x6D:
        return XK_KP_Subtract;
    case 0x6E:
        return XK_KP_Decimal;
    case 0x6F:
        return XK_KP_Divide;
    case 0x90:
        return XK_Num_Lock;
    case 0x91:
        return XK_Scroll_Lock;
    // The punctuation keys of a US keyboard.
    case 0xBA:
        return XK_semicolon;
    case 0xBB:
        return XK_equal;
    case 0xBC:
        return XK_comma;
    case 0xBD:
        return XK_minus;
    case 0xBE:
        return XK_period;
    case 0xBF:
        return XK_slash;
    case 0xC0:
        return XK_grave;
    case 0xDB:
        return XK_bracketleft;
    case 0xDC:
        return XK_backslash;
    case 0xDD:
        return XK_bracketright;
    case 0xDE:
        return XK_apostrophe;
    default:
        return NoSymbol;
    }
}

unsigned int MasksOfModifiers(UINT modifiers)
{
    return ((modifiers & MOD_SHIFT) != 0 ? ShiftMask : 0u) |
           ((modifiers & MOD_CONTROL) != 0 ? ControlMask : 0u) |
           ((modifiers & MOD_ALT) != 0 ? Mod1Mask : 0u);
}

// The process's grabs and the thread that turns their key presses into messages. It lives while
// a hot key is registered, so no connection outlasts the keys (nor the display they were on).
class CHotKeyServer {
public:
    CHotKeyServer()
    {
        mDisplay = ktx11::OpenDisplay("System hot keys", &mUnavailable);
        // Either failure leaves mDisplay null, the mark of a server without thread or pipe that
        // the other methods and the destructor test for.
        if (mDisplay == nullptr || pipe(mWake) != 0) {
            if (mDisplay != nullptr) {
                XCloseDisplay(mDisplay);
                mDisplay = nullptr;
                mUnavailable = "System hot keys cannot be served: no pipe for their thread.";
            }
            return;
        }
        mRoot = DefaultRootWindow(mDisplay);
        // Started last, since Serve uses the display and the pipe from its first turn.
        mThread = std::thread([this] { Serve(); });
    }
    ~CHotKeyServer()
    {
        if (mDisplay == nullptr)
            return;
        // The flag must be set before the wake, so that the thread sees it when poll returns. The
        // join comes before the closing because the thread may still be using the pipe and the
        // display. Serve takes no gServerMutex, so joining while the caller holds that mutex does
        // not block it.
        mStopping = true;
        Wake();
        mThread.join();
        close(mWake[0]);
        close(mWake[1]);
        XCloseDisplay(mDisplay);
    }
    CHotKeyServer(const CHotKeyServer&) = delete;
    CHotKeyServer& operator=(const CHotKeyServer&) = delete;

    bool Available(std::string* why) const
    {
        if (why != nullptr)
            *why = mUnavailable;
        return mDisplay != nullptr;
    }
    bool Empty()
    {
        std::lock_guard lock(mMutex);
        return mKeys.empty();
    }

    DWORD Register(const SHotKey& wanted)
    {
        if (mDisplay == nullptr)
            return ERROR_NOT_SUPPORTED;
        SHotKey key = wanted;
        std::lock_guard lock(mMutex);
        // An identifier is unique per window: two windows may both use 1, but one window may not
        // use it twice.
        for (const SHotKey& held : mKeys) {
            if (held.hwnd == key.hwnd && held.id == key.id)
                return ERROR_HOTKEY_ALREADY_REGISTERED;
        }
        XLockDisplay(mDisplay);
        const KeySym symbol = KeySymOfVirtualKey(key.virtualKey);
        // The code depends on the keyboard mapping in force now. Zero means that no key produces
        // the symbol, and it must not reach XGrabKey, where it stands for AnyKey.
        key.keyCode = symbol != NoSymbol ? XKeysymToKeycode(mDisplay, symbol) : 0;
        key.keyMask = MasksOfModifiers(key.modifiers);
        DWORD error = key.keyCode == 0 ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
        // The server reports a conflict only for grabs of other clients; a second grab on this
        // connection would succeed, so our own keys are compared here. Key codes are compared
        // because different virtual keys may lie on one physical key.
        for (const SHotKey& held : mKeys) {
            if (error == ERROR_SUCCESS && held.keyCode == key.keyCode &&
                held.keyMask == key.keyMask)
                error = ERROR_HOTKEY_ALREADY_REGISTERED;
        }
        if (error == ERROR_SUCCESS) {
            ktx11::StX11ErrorTrap trap(mDisplay);
            Grab(key, true);
            // Another program holding the key answers the grab with an error.
            if (trap.Failed()) {
                // Some of the lock key combinations may have been granted before one was refused,
                // so all are given back.
                Grab(key, false);
                error = ERROR_HOTKEY_ALREADY_REGISTERED;
            }
        }
        XUnlockDisplay(mDisplay);
        if (error == ERROR_SUCCESS)
            mKeys.push_back(key);
        // The calls above may have moved key presses from the socket into Xlib's queue, where poll
        // cannot see them. The wake makes the thread look at the queue again.
        Wake();
        return error;
    }

    DWORD Unregister(HWND hwnd, int id)
    {
        if (mDisplay == nullptr)
            return ERROR_NOT_SUPPORTED;
        std::lock_guard lock(mMutex);
        for (auto key = mKeys.begin(); key != mKeys.end(); ++key) {
            if (key->hwnd != hwnd || key->id != id)
                continue;
            XLockDisplay(mDisplay);
            {
                // The trap lives in a block of its own so that it ends before the display is
                // unlocked.
                ktx11::StX11ErrorTrap trap(mDisplay);
                Grab(*key, false);
            }
            XUnlockDisplay(mDisplay);
            mKeys.erase(key);
            Wake();
            return ERROR_SUCCESS;
        }
        return ERROR_HOTKEY_NOT_REGISTERED;
    }

private:
    // With the display locked.
    void Grab(const SHotKey& key, bool grab)
    {
        // X11 matches a grab's modifiers exactly, so a key takes four grabs, and releasing it must
        // go through the same four masks.
        for (unsigned int ignored : kIgnoredMasks) {
            if (grab)
                XGrabKey(mDisplay, key.keyCode, key.keyMask | ignored, mRoot, False, GrabModeAsync,
                         GrabModeAsync);
            else
                XUngrabKey(mDisplay, key.keyCode, key.keyMask | ignored, mRoot);
        }
    }

    void Wake()
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(mWake[1], &byte, 1);
    }

    void Serve()
    {
        while (!mStopping) {
            struct Post {
                HWND hwnd;
                int id;
                LPARAM lParam;
            };
            // Messages are collected under the locks and posted after they are released, so
            // posting does not hold up a thread that registers or removes a key.
            std::vector<Post> posts;
            {
                std::lock_guard lock(mMutex);
                XLockDisplay(mDisplay);
                // XPending also counts events already in Xlib's queue, so this empties both the
                // queue and the socket before the thread sleeps.
                while (XPending(mDisplay) > 0) {
                    XEvent event;
                    XNextEvent(mDisplay, &event);
                    if (event.type != KeyPress)
                        continue;
                    const unsigned int mask = event.xkey.state & kModifierMasks;
                    for (const SHotKey& key : mKeys) {
                        if (key.keyCode == event.xkey.keycode && key.keyMask == mask)
                            posts.push_back(
                                {key.hwnd, key.id, MAKELPARAM(key.modifiers, key.virtualKey)});
                    }
                }
                XUnlockDisplay(mDisplay);
            }
            for (const Post& post : posts)
                PostMessageA(post.hwnd, WM_HOTKEY, static_cast<WPARAM>(post.id), post.lParam);
            // The thread sleeps without a time limit and holds no lock, so other threads can use
            // the connection meanwhile. A wake written before poll starts stays in the pipe and
            // ends the sleep at once.
            pollfd fds[2] = {{ConnectionNumber(mDisplay), POLLIN, 0}, {mWake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) > 0 && (fds[1].revents & POLLIN) != 0) {
                char drained[64];
                // Several wakes may be drained in one read; bytes beyond 64 only cause another
                // turn of the loop.
                [[maybe_unused]] const ssize_t got = read(mWake[0], drained, sizeof(drained));
            }
        }
    }

    Display* mDisplay = nullptr; // requests under XLockDisplay
    ::Window mRoot = 0;
    std::string mUnavailable;
    int mWake[2] = {-1, -1};
    std::mutex mMutex;                   // guards mKeys
    std::vector<SHotKey> mKeys;          // guarded by mMutex
    std::atomic<bool> mStopping = false; // set once, before the last wake
    std::thread mThread;
};

std::mutex gServerMutex;                // guards gServer
std::unique_ptr<CHotKeyServer> gServer; // guarded by gServerMutex; null while no key is held

DWORD RegisterWithServer(const SHotKey& key)
{
    std::lock_guard lock(gServerMutex);
    if (!gServer)
        gServer = std::make_unique<CHotKeyServer>();
    // If this server was just created and the registration fails, Empty is true and the server
    // goes again, with its thread and connection.
    const DWORD error = gServer->Register(key);
    if (gServer->Empty())
        gServer.reset();
    return error;
}

DWORD UnregisterWithServer(HWND hwnd, int id)
{
    std::lock_guard lock(gServerMutex);
    if (!gServer)
        return ERROR_HOTKEY_NOT_REGISTERED;
    const DWORD error = gServer->Unregister(hwnd, id);
    if (gServer->Empty())
        gServer.reset();
    return error;
}

} // namespace

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey)
{
    DWORD error = ERROR_SUCCESS;
    // Modifiers may be zero, which takes the bare key. The highest identifier accepted is 0xBFFF,
    // and bits other than the three modifiers are refused.
    if (!IsWindow(hwnd))
        error = ERROR_INVALID_WINDOW_HANDLE;
    else if (id < 0 || id >= kHotKeyIdLimit ||
             (modifiers & ~(MOD_ALT | MOD_CONTROL | MOD_SHIFT)) != 0)
        error = ERROR_INVALID_PARAMETER;
    else
        error = RegisterWithServer(SHotKey{hwnd, id, modifiers, virtualKey});
    // Set on success too, so an earlier error does not linger.
    SetLastError(error);
    return error == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL UnregisterHotKey(HWND hwnd, int id)
{
    const DWORD error = UnregisterWithServer(hwnd, id);
    SetLastError(error);
    return error == ERROR_SUCCESS ? TRUE : FALSE;
}

bool HotKeysAvailable(std::string* why)
{
    std::lock_guard lock(gServerMutex);
    // A server that exists between calls holds at least one key, so its display works; *why is
    // left untouched. Otherwise a connection is opened just to find out.
    if (gServer)
        return true;
    Display* display = ktx11::OpenDisplay("System hot keys", why);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}
