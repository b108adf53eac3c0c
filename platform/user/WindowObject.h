#pragma once
// CWindowObject: what an HWND names. Holds the window's class, styles, relations, id,
// rectangle, text, procedure, user data and extra bytes, and -- only for windows that show
// something, on the user-interface thread -- a Qt widget.
//
// Handles are numbers that are never reused, looked up in one process-wide table, so a stale
// HWND is simply not found. Every field below is guarded by WindowsMutex(); a window
// procedure is never called with that lock held. The widget pointer is touched only on the
// user-interface thread.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/UserTypes.h"

class QImage;
class QWidget;
class CMessageQueue;

// Makes the Qt widget of a window of a class (user-interface thread; parent may be null).
using WidgetFactory = QWidget* (*)(HWND hwnd, QWidget* parent);

// A registered window class. Names compare case-insensitively, as Win32 class names do.
struct CWindowClass {
    virtual ~CWindowClass() = default;
    std::string name;
    WNDCLASSEXA info{}; // lpszClassName/lpszMenuName point into name/menuName
    std::string menuName;
    ATOM atom = 0;
    bool builtIn = false;               // a class of the platform's own controls
    WidgetFactory makeWidget = nullptr; // null: the plain window widget
};

// State a control or a dialog keeps beside its window; destroyed with the window.
class CWindowAttachment {
public:
    virtual ~CWindowAttachment() = default;
};

class CWindowObject {
public:
    virtual ~CWindowObject();

    HWND hwnd = nullptr;
    std::shared_ptr<CWindowClass> windowClass;
    std::shared_ptr<CMessageQueue> queue; // the owning thread's queue
    DWORD threadId = 0;

    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // child windows only
    HWND owner = nullptr;  // popups and overlapped windows only
    bool messageOnly = false;
    std::vector<HWND> children; // z-order, topmost first

    UINT_PTR id = 0;
    RECT rect{}; // window rectangle: in the parent's client coordinates, or in screen coordinates
    std::string text;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::vector<BYTE> extra; // cbWndExtra bytes (a dialog's DWLP_ slots among them)
    HMENU menu = nullptr;    // top-level windows

    RECT updateRect{}; // pending invalid area in client coordinates; empty when none
    bool updateErase = false;
    bool destroying = false;
    bool created = false; // WM_CREATE has been answered

    QWidget* widget = nullptr; // user-interface thread only
    // What the window's client area shows: WM_PAINT and DCs of GetDC draw here, the widget shows
    // it. Windows with a widget only; user-interface thread only.
    std::unique_ptr<QImage> surface;
    HDC paintDC = nullptr; // the DC of the WM_PAINT in progress (BeginPaint hands it out)
    PAINTSTRUCT* activePaint = nullptr;

    std::unique_ptr<CWindowAttachment> attachment; // controls' and dialogs' own state

    // A child window whose WM_NCCALCSIZE answer differs from its styles' frame keeps that frame
    // (left, top, right, bottom widths) here and paints it itself: WM_NCPAINT draws, through
    // GetWindowDC, on frameSurface (the whole window; user-interface thread only), which is
    // painted again when frameDirty is set.
    bool customFrame = false;
    RECT frameInsets{};
    std::unique_ptr<QImage> frameSurface;
    bool frameDirty = false;
};

using WindowRef = std::shared_ptr<CWindowObject>;

// Guards the window table, the class table and every CWindowObject field.
std::recursive_mutex& WindowsMutex();

// The id of the calling thread as the window system numbers threads (the kernel thread id).
DWORD CurrentThreadIdForWindows();

// Table of living windows. FindWindowObject gives null for stale or foreign handles.
WindowRef FindWindowObject(HWND hwnd);
HWND InsertWindowObject(const WindowRef& window); // assigns a fresh handle
void RemoveWindowObject(HWND hwnd);
std::vector<WindowRef> AllWindowObjects();

// Class table. FindWindowClass is case-insensitive; null when not registered.
std::shared_ptr<CWindowClass> FindWindowClass(const char* name);
std::shared_ptr<CWindowClass> FindWindowClassByAtom(ATOM atom);
bool AddWindowClass(const std::shared_ptr<CWindowClass>& windowClass); // false when the name exists
bool RemoveWindowClass(const char* name);

// True while LockWindowUpdate holds this window or one of its parents (no repainting).
bool IsUpdateLocked(HWND hwnd);

// Whole-window frame widths for a style, in pixels: left, top (caption included), right, bottom.
RECT NonClientInsets(DWORD style, DWORD exStyle);
// The frame widths of the window: its custom frame, or NonClientInsets of its styles.
RECT FrameInsets(const CWindowObject& window);
// The frame of the window itself: FrameInsets, and its menu bar at the top (a top-level window
// with a menu).
RECT WindowInsets(const CWindowObject& window);
// Asks the window for its client area (WM_NCCALCSIZE with its window rectangle) and keeps the
// answer as its frame when it differs from the styles' frame (child windows only). Called when
// the window is made, resized or told that its frame changed; never with WindowsMutex() held.
void UpdateWindowFrame(HWND hwnd);
int MenuBarHeight(const CWindowObject& window);
// The client rectangle's width and height for a window rectangle.
SIZE ClientSizeOf(const CWindowObject& window);
