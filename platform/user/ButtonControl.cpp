// "Button": push buttons (default), check boxes, radio buttons, group boxes, icon and
// owner-drawn buttons, painted through WM_PAINT by the application's Qt style and clicked with
// the mouse, the space key or BM_CLICK.
#include "platform/user/ControlSupport.h"
#include "platform/user/Resources.h"
#include "platform/user/StyledDrawing.h"

#include <cstring>

namespace {

// Holds only what the window itself does not: type, text and enabled state are read from the
// window each time, so a style change needs no copying here.
class CButtonState : public CControlBase {
public:
    // One of BST_UNCHECKED (0), BST_CHECKED (1) and BST_INDETERMINATE (2).
    UINT check = BST_UNCHECKED;
    bool pressed = false;  // drawn pushed in
    bool tracking = false; // the mouse button is down on it
    // Never freed here; BM_SETIMAGE hands the previous handle back to its caller.
    HANDLE image = nullptr;
    UINT imageType = IMAGE_ICON;
};

// The type is a number in the masked bits, not a set of flags, so it must be compared with ==.
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
           type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
}

// The common end of a mouse click, a space key release and BM_CLICK.
void Click(HWND hwnd)
{
    CButtonState* state = ControlStateOf<CButtonState>(hwnd);
    if (state == nullptr)
        return;
    const DWORD type = TypeOf(hwnd);
    // Automatic buttons change their check before the owner hears of the click; plain radio
    // buttons and check boxes leave it to the owner.
    if (type == BS_AUTOCHECKBOX) {
        state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        InvalidateRect(hwnd, nullptr, FALSE);
    } else if (type == BS_AUTO3STATE) {
        // Cycles unchecked, checked, indeterminate: 0, 1, 2 and back to 0.
        state->check = (state->check + 1) % 3;
        InvalidateRect(hwnd, nullptr, FALSE);
    } else if (type == BS_AUTORADIOBUTTON) {
        // Unchecks the other automatic radio buttons of its group (up to the next WS_GROUP).
        HWND parent = GetParent(hwnd);
        // Gathers the siblings from the last WS_GROUP window at or before this button up to the
        // next one. With children A (group), B, C (group), D, E, F (group) and a click on D, the
        // list restarts at C and ends as C, D, E.
        std::vector<HWND> group;
        bool inGroup = false;
        for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            // Tested before inGroup is set below, so a button that itself carries WS_GROUP starts
            // its group instead of ending it.
            if ((StyleOf(c) & WS_GROUP) != 0) {
                if (inGroup)
                    break;
                group.clear();
            }
            group.push_back(c);
            if (c == hwnd)
                inGroup = true;
        }
        for (HWND c : group)
            if (c != hwnd && TypeOf(c) == BS_AUTORADIOBUTTON)
                SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
        // Comes after the others are cleared, so the group does not have two checked buttons in
        // between.
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
    // Must stay last: the parent may do anything in response, even destroy the button, and state
    // is not touched afterwards.
    NotifyParent(hwnd, BN_CLICKED);
}

void Paint(HWND hwnd, HDC hdc, CButtonState* state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & BS_TYPEMASK;
    const bool disabled = (style & WS_DISABLED) != 0;
    const bool focused = GetFocus() == hwnd;
    // A longer caption is drawn cut to 511 bytes.
    char text[512];
    GetWindowTextA(hwnd, text, sizeof(text));
    if (type == BS_OWNERDRAW) {
        // Filled by position, so the order must match the structure; itemState starts at 0 and
        // gets its bits below.
        DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)),
                            0,          ODA_DRAWENTIRE,
                            0,          hwnd,
                            hdc,        client,
                            0};
        if (state->pressed)
            item.itemState |= ODS_SELECTED;
        if (focused)
            item.itemState |= ODS_FOCUS;
        if (disabled)
            item.itemState |= ODS_DISABLED;
        // The parent's button colour lies under what the owner draws, so a drawing smaller
        // than the button sits on the dialog's face.
        FillRect(hdc, &client, ControlColors(hwnd, hdc, WM_CTLCOLORBTN));
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                     reinterpret_cast<LPARAM>(&item));
        // No font has been selected yet, so there is nothing to restore on this path.
        return;
    }
    HGDIOBJ oldFont = SelectControlFont(hdc, state);
    SStyledState look;
    look.enabled = !disabled;
    look.focused = focused;
    look.pressed = state->pressed;
    if (type == BS_GROUPBOX) {
        // A group box leaves its inside alone: the controls it groups show through.
        DrawStyledGroupBox(hdc, client, text, look);
    } else if (IsCheckType(type)) {
        FillRect(hdc, &client, ControlColors(hwnd, hdc, WM_CTLCOLORSTATIC));
        const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        DrawStyledCheck(hdc, client, text, radio, state->check, (style & BS_LEFTTEXT) != 0, look);
    } else if ((style & BS_ICON) != 0 && state->image != nullptr) {
        DrawStyledPushButton(hdc, client, std::string(), look, type == BS_DEFPUSHBUTTON);
        // A pressed button moves its icon one pixel right and down. In a client area 75 wide, x is
        // (75 - 16) / 2 = 29, or 30 when pressed.
        const int shift = state->pressed ? 1 : 0;
        const int x = (client.left + client.right - 16) / 2 + shift;
        const int y = (client.top + client.bottom - 16) / 2 + shift;
        DrawIconEx(hdc, x, y, static_cast<HICON>(state->image), 16, 16, 0, nullptr, DI_NORMAL);
    } else {
        DrawStyledPushButton(hdc, client, text, look, type == BS_DEFPUSHBUTTON);
    }
    SelectObject(hdc, oldFont);
}

} // namespace

// Input messages only change the pressed and tracking flags and ask for a repaint; the click
// itself happens on release, through Click.
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CButtonState* state = ControlStateOf<CButtonState>(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc, state);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background as erased, so it is not wiped before Paint draws, which would
        // flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // With the capture, moves and the release still arrive here after the pointer leaves the
        // button.
        SetCapture(hwnd);
        SetFocus(hwnd);
        state->tracking = true;
        state->pressed = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        // The second press of a double click is also an ordinary press, so its release clicks
        // again.
        if (message == WM_LBUTTONDBLCLK && (StyleOf(hwnd) & BS_NOTIFY) != 0)
            NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
    case WM_MOUSEMOVE:
        if (state->tracking) {
            RECT client;
            GetClientRect(hwnd, &client);
            // The coordinates are signed 16-bit values: during capture the pointer may be left of
            // the button, where 0xFFFB means -5 and not 65531.
            const POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                          static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
            const bool inside = PtInRect(&client, p) != FALSE;
            if (inside != state->pressed) {
                state->pressed = inside;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        // Read before the flags are cleared. Releasing outside gives no click, because
        // WM_MOUSEMOVE has already set pressed to false.
        const bool click = state->tracking && state->pressed;
        state->tracking = false;
        state->pressed = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        if (click)
            Click(hwnd);
        return 0;
    }
    case WM_KEYDOWN:
        // Key repeat only sets the same flag again; the click waits for the key's release.
        if (wParam == VK_SPACE) {
            state->pressed = true;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_KEYUP:
        // Without the pressed test, releasing a space that was pressed down in another window
        // would click this button.
        if (wParam == VK_SPACE && state->pressed) {
            state->pressed = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            Click(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        if ((StyleOf(hwnd) & BS_NOTIFY) != 0)
            NotifyParent(hwnd, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT:
        // The default procedure stores the text first, so that the repaint reads the new caption.
        DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case BM_CLICK:
        // Runs the mouse path, so it also takes the focus. The position does not matter, as
        // WM_LBUTTONDOWN does not test it.
        SendMessageA(hwnd, WM_LBUTTONDOWN, 0, 0);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_GETCHECK:
        return IsCheckType(TypeOf(hwnd)) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK:
        // An unchanged check is not repainted, and the parent is not notified: BN_CLICKED comes
        // from Click alone.
        if (IsCheckType(TypeOf(hwnd)) && state->check != static_cast<UINT>(wParam)) {
            state->check = static_cast<UINT>(wParam) & 3;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case BM_GETSTATE:
        // The check lies in the low two bits below the flags: checked, pushed and focused give 1 +
        // 4 + 8 = 13.
        return static_cast<LRESULT>(state->check | (state->pressed ? BST_PUSHED : 0u) |
                                    (GetFocus() == hwnd ? BST_FOCUS : 0u));
    case BM_SETSTATE:
        // Changes the look only; with tracking unset, a later mouse release does not count as a
        // click.
        state->pressed = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_SETSTYLE: {
        // The low 16 bits hold the button styles and are replaced; the window's WS_ styles above
        // them stay. 0x50010000 with wParam 1 becomes 0x50010001.
        const DWORD style = (StyleOf(hwnd) & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF);
        SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG>(style));
        if (lParam != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_SETIMAGE: {
        const HANDLE old = state->image;
        state->image = reinterpret_cast<HANDLE>(lParam);
        state->imageType = static_cast<UINT>(wParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(state->image);
    case WM_GETDLGCODE:
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
