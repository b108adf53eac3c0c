#pragma once
// Message maps: a table of entries per class, each entry a message (or command, notification or
// reflected notification) with the id range it answers and a typed call of the handler. The
// BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP macros build the table in a function-local static, so
// maps never depend on the order in which libraries initialise. Handlers are named bare, as in
// ON_COMMAND(ID_FILE_OPEN, OnFileOpen); each entry calls ThisClass::handler with the argument
// types of its macro, so a handler of the wrong signature does not compile.
#include "platform/user/Controls.h"
#include "platform/user/Messages.h"
#include "platform/user/UserTypes.h"
#include "platform/mfc/CPoint.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;

// Command codes of OnCmdMsg beside the controls' own notification codes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// Messages reflected to the control that sent them come back as WM_REFLECT_BASE + message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The one message map entry for every WM_CTLCOLORxxx message.
constexpr UINT WM_CTLCOLOR = 0x0019;
// Sent to frames and their bars when the thread goes idle: update the command user interface.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
// To a frame: show a prompt in the status bar's message pane (wParam a string id, or lParam the
// text itself).
constexpr UINT WM_SETMESSAGESTRING = 0x0362;

// What a handler call sees of the message being dispatched.
struct AFX_MSGARGS {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;           // commands and notifications: the control or command id
    void* pExtra = nullptr; // CCmdUI* for update handlers, AFX_NOTIFY* for notifications
    LRESULT result = 0;     // the handler's answer for window messages
    BOOL handled = TRUE;    // ON_COMMAND_EX handlers may decline
};

// Notifications carry the header and where the handler's answer goes.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Reflected WM_CTLCOLORxxx: the control, its DC and the kind (CTLCOLOR_xxx).
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

using AFX_PMSGCALL = void (*)(CCmdTarget* target, AFX_MSGARGS& args);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // window message, WM_COMMAND, WM_NOTIFY or WM_REFLECT_BASE + one of them
    UINT nCode;    // command or notification code (notification codes kept as their low word)
    UINT nID;      // first id
    UINT nLastID;  // last id (== nID unless a range)
    AFX_PMSGCALL pfnCall; // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // null for CCmdTarget's own map
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Used by OnCmdMsg callers that only ask whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

// Helpers the entries use to turn handles into the objects the handlers take. The objects are
// permanent ones where they exist, else temporary ones freed when the thread goes idle.
CWnd* AfxWndFromHandle(HWND hwnd);
CDC* AfxDCFromHandle(HDC hdc);

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }              \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                \
    {                                                                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY kEntries[] = {
#define END_MESSAGE_MAP()                                                                          \
    {                                                                                              \
        0, 0, 0, 0, nullptr                                                                        \
    }                                                                                              \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP kMap = {&TheBaseClass::GetThisMessageMap, &kEntries[0]};               \
    return &kMap;                                                                                  \
    }

// One entry: body is a statement using t (ThisClass*) and a (AFX_MSGARGS&).
#define KT_MSG_ENTRY(message, code, id, lastId, ...)                                               \
    {message, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId),           \
     [](CCmdTarget* kt_target, AFX_MSGARGS& a) {                                                   \
         ThisClass* t = static_cast<ThisClass*>(kt_target);                                        \
         (void)t;                                                                                  \
         (void)a;                                                                                  \
         __VA_ARGS__;                                                                              \
     }},
#define KT_WM_ENTRY(message, ...) KT_MSG_ENTRY(message, 0, 0, 0, __VA_ARGS__)

#define KT_WP_UINT static_cast<UINT>(a.wParam)
#define KT_LP_POINT                                                                                \
    CPoint(static_cast<int>(static_cast<short>(LOWORD(a.lParam))),                                 \
           static_cast<int>(static_cast<short>(HIWORD(a.lParam))))

// Window messages.
#define ON_WM_CREATE()                                                                             \
    KT_WM_ENTRY(WM_CREATE, a.result = t->OnCreate(reinterpret_cast<LPCREATESTRUCT>(a.lParam)))
#define ON_WM_DESTROY() KT_WM_ENTRY(WM_DESTROY, t->OnDestroy())
#define ON_WM_NCDESTROY() KT_WM_ENTRY(WM_NCDESTROY, t->OnNcDestroy())
#define ON_WM_CLOSE() KT_WM_ENTRY(WM_CLOSE, t->OnClose())
#define ON_WM_SIZE()                                                                               \
    KT_WM_ENTRY(WM_SIZE, t->OnSize(KT_WP_UINT, static_cast<int>(LOWORD(a.lParam)),                 \
                                   static_cast<int>(HIWORD(a.lParam))))
#define ON_WM_MOVE()                                                                               \
    KT_WM_ENTRY(WM_MOVE, t->OnMove(static_cast<short>(LOWORD(a.lParam)),                           \
                                   static_cast<short>(HIWORD(a.lParam))))
#define ON_WM_PAINT() KT_WM_ENTRY(WM_PAINT, t->OnPaint())
#define ON_WM_ERASEBKGND()                                                                         \
    KT_WM_ENTRY(WM_ERASEBKGND,                                                                     \
                a.result = t->OnEraseBkgnd(AfxDCFromHandle(reinterpret_cast<HDC>(a.wParam))))
#define ON_WM_SHOWWINDOW()                                                                         \
    KT_WM_ENTRY(WM_SHOWWINDOW,                                                                     \
                t->OnShowWindow(static_cast<BOOL>(a.wParam), static_cast<UINT>(a.lParam)))
#define ON_WM_TIMER() KT_WM_ENTRY(WM_TIMER, t->OnTimer(static_cast<UINT_PTR>(a.wParam)))
#define KT_KEY_ENTRY(message, fn)                                                                  \
    KT_WM_ENTRY(message, t->fn(KT_WP_UINT, LOWORD(a.lParam), HIWORD(a.lParam)))
#define ON_WM_KEYDOWN() KT_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() KT_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() KT_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SETFOCUS()                                                                           \
    KT_WM_ENTRY(WM_SETFOCUS, t->OnSetFocus(AfxWndFromHandle(reinterpret_cast<HWND>(a.wParam))))
#define ON_WM_KILLFOCUS()                                                                          \
    KT_WM_ENTRY(WM_KILLFOCUS, t->OnKillFocus(AfxWndFromHandle(reinterpret_cast<HWND>(a.wParam))))
#define KT_MOUSE_ENTRY(message, fn) KT_WM_ENTRY(message, t->fn(KT_WP_UINT, KT_LP_POINT))
#define ON_WM_LBUTTONDOWN() KT_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() KT_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() KT_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KT_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() KT_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() KT_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_DROPFILES()                                                                          \
    KT_WM_ENTRY(WM_DROPFILES, t->OnDropFiles(reinterpret_cast<HDROP>(a.wParam)))
#define ON_WM_DRAWITEM()                                                                           \
    KT_WM_ENTRY(WM_DRAWITEM, t->OnDrawItem(static_cast<int>(a.wParam),                             \
                                           reinterpret_cast<DRAWITEMSTRUCT*>(a.lParam));           \
                a.result = TRUE)
#define ON_WM_MEASUREITEM()                                                                        \
    KT_WM_ENTRY(WM_MEASUREITEM, t->OnMeasureItem(static_cast<int>(a.wParam),                       \
                                                 reinterpret_cast<MEASUREITEMSTRUCT*>(a.lParam));  \
                a.result = TRUE)
#define ON_WM_COMPAREITEM()                                                                        \
    KT_WM_ENTRY(WM_COMPAREITEM,                                                                    \
                a.result = t->OnCompareItem(static_cast<int>(a.wParam),                            \
                                            reinterpret_cast<COMPAREITEMSTRUCT*>(a.lParam)))
#define ON_WM_DELETEITEM()                                                                         \
    KT_WM_ENTRY(WM_DELETEITEM, t->OnDeleteItem(static_cast<int>(a.wParam),                         \
                                               reinterpret_cast<DELETEITEMSTRUCT*>(a.lParam));     \
                a.result = TRUE)
#define ON_WM_SETCURSOR()                                                                          \
    KT_WM_ENTRY(WM_SETCURSOR,                                                                      \
                a.result = t->OnSetCursor(AfxWndFromHandle(reinterpret_cast<HWND>(a.wParam)),      \
                                          LOWORD(a.lParam), HIWORD(a.lParam)))
#define ON_WM_CAPTURECHANGED()                                                                     \
    KT_WM_ENTRY(WM_CAPTURECHANGED,                                                                 \
                t->OnCaptureChanged(AfxWndFromHandle(reinterpret_cast<HWND>(a.lParam))))
#define ON_WM_WINDOWPOSCHANGED()                                                                   \
    KT_WM_ENTRY(WM_WINDOWPOSCHANGED, t->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(a.lParam)))
#define ON_WM_GETMINMAXINFO()                                                                      \
    KT_WM_ENTRY(WM_GETMINMAXINFO, t->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(a.lParam)))
#define ON_WM_CONTEXTMENU()                                                                        \
    KT_WM_ENTRY(WM_CONTEXTMENU,                                                                    \
                t->OnContextMenu(AfxWndFromHandle(reinterpret_cast<HWND>(a.wParam)), KT_LP_POINT))
#define ON_WM_SYSCOMMAND() KT_WM_ENTRY(WM_SYSCOMMAND, t->OnSysCommand(KT_WP_UINT, a.lParam))
#define ON_WM_HSCROLL()                                                                            \
    KT_WM_ENTRY(WM_HSCROLL, t->OnHScroll(LOWORD(a.wParam), HIWORD(a.wParam),                       \
                                         AfxWndFromHandle(reinterpret_cast<HWND>(a.lParam))))
#define ON_WM_VSCROLL()                                                                            \
    KT_WM_ENTRY(WM_VSCROLL, t->OnVScroll(LOWORD(a.wParam), HIWORD(a.wParam),                       \
                                         AfxWndFromHandle(reinterpret_cast<HWND>(a.lParam))))
#define ON_WM_CTLCOLOR()                                                                           \
    KT_WM_ENTRY(WM_CTLCOLOR, {                                                                     \
        const auto* c = reinterpret_cast<const AFX_CTLCOLOR*>(a.lParam);                           \
        a.result = reinterpret_cast<LRESULT>(                                                      \
            t->OnCtlColor(AfxDCFromHandle(c->hDC), AfxWndFromHandle(c->hWnd), c->nCtlType));       \
    })
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    KT_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, {                                                   \
        const auto* c = reinterpret_cast<const AFX_CTLCOLOR*>(a.lParam);                           \
        a.result = reinterpret_cast<LRESULT>(t->CtlColor(AfxDCFromHandle(c->hDC), c->nCtlType));   \
    })

// Any message: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                             \
    KT_WM_ENTRY(message, a.result = t->memberFxn(a.wParam, a.lParam))

// Commands (menus, accelerators, buttons): void handler(), or void handler(UINT id) for ranges;
// ON_COMMAND_EX's BOOL handler(UINT id) returns FALSE to let the routing go on.
#define ON_COMMAND(id, memberFxn) KT_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, t->memberFxn())
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                    \
    KT_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, t->memberFxn(a.nID))
#define ON_COMMAND_EX(id, memberFxn)                                                               \
    KT_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, a.handled = t->memberFxn(a.nID))
// void handler(CCmdUI*).
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    KT_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id,                                         \
                 t->memberFxn(static_cast<CCmdUI*>(a.pExtra)))
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                          \
    KT_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast,                                     \
                 t->memberFxn(static_cast<CCmdUI*>(a.pExtra)))

// Control notifications by WM_COMMAND: void handler().
#define ON_CONTROL(code, id, memberFxn) KT_MSG_ENTRY(WM_COMMAND, code, id, id, t->memberFxn())
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                              \
    KT_MSG_ENTRY(WM_COMMAND, code, id, idLast, t->memberFxn(a.nID))
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Notifications by WM_NOTIFY: void handler(NMHDR*, LRESULT*), or (UINT id, NMHDR*, LRESULT*) for
// ranges.
#define KT_NOTIFY_ARGS                                                                             \
    static_cast<AFX_NOTIFY*>(a.pExtra)->pNMHDR, static_cast<AFX_NOTIFY*>(a.pExtra)->pResult
#define ON_NOTIFY(code, id, memberFxn)                                                             \
    KT_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, id, t->memberFxn(KT_NOTIFY_ARGS))
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                               \
    KT_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, idLast,                                   \
                 t->memberFxn(a.nID, KT_NOTIFY_ARGS))
// BOOL handler(UINT id, NMHDR*, LRESULT*): FALSE lets the notification go on to other handlers.
// For TTN_NEEDTEXTA of a TTF_IDISHWND tool, id is the tool window's control id.
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn)                                            \
    KT_MSG_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, idLast,                                   \
                 a.handled = t->memberFxn(a.nID, KT_NOTIFY_ARGS))

// Reflected to the control that sent them: void handler(NMHDR*, LRESULT*) and void handler().
// A reflected notification is handled by the control alone; the parent does not see it.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                         \
    KT_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0,                       \
                 t->memberFxn(KT_NOTIFY_ARGS))
#define ON_CONTROL_REFLECT(code, memberFxn)                                                        \
    KT_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, static_cast<WORD>(code), 0, 0, t->memberFxn())
