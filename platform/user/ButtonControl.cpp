// "Button": push buttons (default), check boxes, radio buttons, group boxes, icon and
// owner-drawn buttons, painted through WM_PAINT and clicked with the mouse, the space key
// or BM_CLICK.
#include "platform/user/ControlSupport.h"
#include "platform/user/Resources.h"

#include <cstring>

namespace {

class CButtonState : public CControlBase {
public:
    UINT check = BST_UNCHECKED;
    bool pressed = false;  // drawn pushed in
    bool tracking = false; // the mouse button is down on it
    HANDLE image = nullptr;
    UINT imageType = IMAGE_ICON;
};

DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
           type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
}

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
        state->check = (state->check + 1) % 3;
        InvalidateRect(hwnd, nullptr, FALSE);
    } else if (type == BS_AUTORADIOBUTTON) {
        // Unchecks the other automatic radio buttons of its group (up to the next WS_GROUP).
        HWND parent = GetParent(hwnd);
        std::vector<HWND> group;
        bool inGroup = false;
        for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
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
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    }
    NotifyParent(hwnd, BN_CLICKED);
}

void DrawCheckMark(HDC hdc, const RECT& box, DWORD type, UINT check, bool disabled)
{
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    HBRUSH face = GetSysColorBrush(disabled ? COLOR_BTNFACE : COLOR_WINDOW);
    RECT r = box;
    if (radio) {
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(hdc, face);
        Ellipse(hdc, r.left, r.top, r.right, r.bottom);
        if (check == BST_CHECKED) {
            SelectObject(hdc, GetStockObject(BLACK_BRUSH));
            Ellipse(hdc, r.left + 4, r.top + 4, r.right - 4, r.bottom - 4);
        }
        SelectObject(hdc, oldBrush);
        SelectObject(hdc, oldPen);
        return;
    }
    DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(hdc, &r, face);
    if (check == BST_UNCHECKED)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, check == BST_INDETERMINATE ? GetSysColor(COLOR_GRAYTEXT) : 0);
    HGDIOBJ old = SelectObject(hdc, pen);
    for (int i = 0; i < 3; ++i) {
        MoveToEx(hdc, r.left + 1, r.top + 3 + i, nullptr);
        LineTo(hdc, r.left + 3, r.top + 5 + i);
        LineTo(hdc, r.left + 8, r.top + i);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void Paint(HWND hwnd, HDC hdc, CButtonState* state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & BS_TYPEMASK;
    const bool disabled = (style & WS_DISABLED) != 0;
    const bool focused = GetFocus() == hwnd;
    char text[512];
    GetWindowTextA(hwnd, text, sizeof(text));
    if (type == BS_OWNERDRAW) {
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
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                     reinterpret_cast<LPARAM>(&item));
        return;
    }
    HGDIOBJ oldFont = SelectControlFont(hdc, state);
    SetBkMode(hdc, TRANSPARENT);
    if (type == BS_GROUPBOX) {
        FillRect(hdc, &client, ControlColors(hwnd, hdc, WM_CTLCOLORSTATIC));
        SIZE extent{};
        GetTextExtentPoint32A(hdc, text, static_cast<int>(std::strlen(text)), &extent);
        RECT frame{client.left, client.top + extent.cy / 2, client.right, client.bottom};
        DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
        RECT label{client.left + 8, client.top, client.left + 10 + extent.cx,
                   client.top + extent.cy};
        if (text[0] != 0) {
            FillRect(hdc, &label, ControlColors(hwnd, hdc, WM_CTLCOLORSTATIC));
            SetTextColor(hdc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
            OffsetRect(&label, 1, 0);
            DrawTextA(hdc, text, -1, &label, DT_LEFT | DT_SINGLELINE);
        }
    } else if (IsCheckType(type)) {
        FillRect(hdc, &client, ControlColors(hwnd, hdc, WM_CTLCOLORSTATIC));
        const int size = 13;
        const bool leftText = (style & BS_LEFTTEXT) != 0;
        const int top = (client.bottom - size) / 2;
        RECT box = leftText ? RECT{client.right - size, top, client.right, top + size}
                            : RECT{0, top, size, top + size};
        DrawCheckMark(hdc, box, type, state->check, disabled);
        RECT label = leftText ? RECT{0, 0, client.right - size - 4, client.bottom}
                              : RECT{size + 4, 0, client.right, client.bottom};
        SetTextColor(hdc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        DrawTextA(hdc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (focused) {
            RECT f = label;
            InflateRect(&f, 1, -1);
            DrawFocusRect(hdc, &f);
        }
    } else {
        FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
        RECT r = client;
        if (type == BS_DEFPUSHBUTTON || (focused && type == BS_PUSHBUTTON)) {
            FrameRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(&r, -1, -1);
        }
        DrawEdge(hdc, &r, state->pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        if (state->pressed)
            OffsetRect(&r, 1, 1);
        if ((style & BS_ICON) != 0 && state->image != nullptr) {
            const int x = (r.left + r.right - 16) / 2;
            const int y = (r.top + r.bottom - 16) / 2;
            DrawIconEx(hdc, x, y, static_cast<HICON>(state->image), 16, 16, 0, nullptr, DI_NORMAL);
        } else {
            SetTextColor(hdc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
            DrawTextA(hdc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        if (focused) {
            RECT f = client;
            InflateRect(&f, -4, -4);
            DrawFocusRect(hdc, &f);
        }
    }
    SelectObject(hdc, oldFont);
}

} // namespace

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
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(hwnd);
        SetFocus(hwnd);
        state->tracking = true;
        state->pressed = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        if (message == WM_LBUTTONDBLCLK && (StyleOf(hwnd) & BS_NOTIFY) != 0)
            NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
    case WM_MOUSEMOVE:
        if (state->tracking) {
            RECT client;
            GetClientRect(hwnd, &client);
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
        if (wParam == VK_SPACE) {
            state->pressed = true;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_KEYUP:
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
        DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case BM_CLICK:
        SendMessageA(hwnd, WM_LBUTTONDOWN, 0, 0);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_GETCHECK:
        return IsCheckType(TypeOf(hwnd)) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK:
        if (IsCheckType(TypeOf(hwnd)) && state->check != static_cast<UINT>(wParam)) {
            state->check = static_cast<UINT>(wParam) & 3;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case BM_GETSTATE:
        return static_cast<LRESULT>(state->check | (state->pressed ? BST_PUSHED : 0u) |
                                    (GetFocus() == hwnd ? BST_FOCUS : 0u));
    case BM_SETSTATE:
        state->pressed = wParam != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_SETSTYLE: {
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
