// "Static": text (left, centred, right), icons, bitmaps, rectangles, frames and etched lines,
// painted through WM_PAINT with the colours its parent gives (WM_CTLCOLORSTATIC).
#include "platform/user/ControlSupport.h"
#include "platform/user/Resources.h"

namespace {

// Runs a child window that displays a picture, a shape or its own window text. StaticProc looks up
// the window's state on each message, lets the shared font handling go first, and then switches on
// what is left. The picture enters the state either at WM_CREATE, loaded from a resource, or later
// through STM_SETIMAGE and STM_SETICON, and both routes pass through FitToImage. Paint reads that
// state together with the window's current style bits. The ownership flag decides who frees the
// picture when it is replaced or the window goes away.
class CStaticState : public CControlBase {
public:
    ~CStaticState() override = default;
    HANDLE image = nullptr; // borrowed unless loaded by the control itself
    UINT imageType = IMAGE_BITMAP;
    // True only for a picture loaded at WM_CREATE; one set by message stays the caller's to free.
    bool ownsImage = false;
    // Picks the freeing call from imageType, so it must run before imageType is changed for a new
    // picture. A borrowed picture is just forgotten, and a second call does nothing.
    void Drop()
    {
        if (ownsImage && image != nullptr)
            imageType == IMAGE_BITMAP ? DeleteObject(image)
                                      : DestroyIcon(static_cast<HICON>(image));
        image = nullptr;
        ownsImage = false;
    }
};

// The type is a number in the low style bits, not a set of flags, so compare it with ==. SS_ICON
// (3), for instance, contains the bit of SS_CENTER (1).
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }

// Resizes a bitmap or icon static to its picture, as Windows does.
void FitToImage(HWND hwnd, CStaticState* state)
{
    if (state->image == nullptr || (StyleOf(hwnd) & SS_CENTERIMAGE) != 0)
        return;
    int w = 0, h = 0;
    if (state->imageType == IMAGE_BITMAP) {
        BITMAP bm{};
        // A handle that is not a bitmap yields 0 here, and the window keeps its size.
        if (GetObjectA(state->image, sizeof(bm), &bm) == 0)
            return;
        w = bm.bmWidth;
        h = bm.bmHeight;
    } else {
        const QImage image = ImageOfIcon(static_cast<HICON>(state->image));
        w = image.isNull() ? 32 : image.width();
        h = image.isNull() ? 32 : image.height();
    }
    SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shapes return early, before the parent is asked for colours; pictures, owner-drawn items and
// text share the background fill below.
void Paint(HWND hwnd, HDC hdc, CStaticState* state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
        const int color = type == SS_BLACKRECT  ? COLOR_WINDOWFRAME
                          : type == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                : COLOR_WINDOW;
        FillRect(hdc, &client, GetSysColorBrush(color));
        return;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        const int color = type == SS_BLACKFRAME  ? COLOR_WINDOWFRAME
                          : type == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                                 : COLOR_WINDOW;
        FrameRect(hdc, &client, GetSysColorBrush(color));
        return;
    }
    case SS_ETCHEDFRAME:
        DrawEdge(hdc, &client, EDGE_ETCHED, BF_RECT);
        return;
    case SS_ETCHEDHORZ:
        DrawEdge(hdc, &client, EDGE_ETCHED, BF_TOP);
        return;
    case SS_ETCHEDVERT:
        DrawEdge(hdc, &client, EDGE_ETCHED, BF_LEFT);
        return;
    default:
        break;
    }
    HBRUSH background = ControlColors(hwnd, hdc, WM_CTLCOLORSTATIC);
    FillRect(hdc, &client, background);
    if (type == SS_BITMAP || type == SS_ICON) {
        if (state->image == nullptr)
            return;
        if (type == SS_BITMAP) {
            HDC memory = CreateCompatibleDC(hdc);
            HGDIOBJ old = SelectObject(memory, state->image);
            BITMAP bm{};
            GetObjectA(state->image, sizeof(bm), &bm);
            // A 40-pixel bitmap in a 100-pixel client starts at x = 30; a 140-pixel one starts at
            // -20, which crops both sides equally.
            const int x = (style & SS_CENTERIMAGE) != 0 ? (client.right - bm.bmWidth) / 2 : 0;
            const int y = (style & SS_CENTERIMAGE) != 0 ? (client.bottom - bm.bmHeight) / 2 : 0;
            BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
            // The bitmap has to leave the memory DC before that DC is deleted, since it outlives
            // this paint.
            SelectObject(memory, old);
            DeleteDC(memory);
        } else {
            DrawIconEx(hdc, 0, 0, static_cast<HICON>(state->image), client.right, client.bottom, 0,
                       nullptr, DI_NORMAL);
        }
        return;
    }
    if (type == SS_OWNERDRAW) {
        DRAWITEMSTRUCT item{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(hwnd)),
                            0,          ODA_DRAWENTIRE,
                            0,          hwnd,
                            hdc,        client,
                            0};
        // The item lives on this stack frame, so the parent can use it only while the send lasts.
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    // One extra byte holds the terminator, so empty text still gives a valid one-byte buffer.
    std::string text(static_cast<size_t>(std::max(0, GetWindowTextLengthA(hwnd))) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
    HGDIOBJ oldFont = SelectControlFont(hdc, state);
    SetBkMode(hdc, TRANSPARENT);
    // Comes after ControlColors so that grey replaces the text colour the parent chose.
    if ((style & WS_DISABLED) != 0)
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    // DT_VCENTER works only with DT_SINGLELINE, so SS_CENTERIMAGE turns wrapping off for text.
    if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE || (style & SS_CENTERIMAGE) != 0)
        format |= DT_SINGLELINE | ((style & SS_CENTERIMAGE) != 0 ? DT_VCENTER : 0);
    else
        format |= DT_WORDBREAK;
    if ((style & SS_NOPREFIX) != 0)
        format |= DT_NOPREFIX;
    DrawTextA(hdc, text.c_str(), -1, &client, format | DT_EXPANDTABS);
    SelectObject(hdc, oldFont);
}

} // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CStaticState* state = ControlStateOf<CStaticState>(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_NCCREATE:
        if ((StyleOf(hwnd) & SS_SUNKEN) != 0)
            SetWindowLongPtrA(hwnd, GWL_EXSTYLE,
                              GetWindowLongPtrA(hwnd, GWL_EXSTYLE) | WS_EX_STATICEDGE);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const DWORD type = TypeOf(hwnd);
        // The ordinal test must come first: a name made from resource number 101 is the pointer
        // value 101, and reading its first character would fault.
        if ((type == SS_BITMAP || type == SS_ICON) && cs->lpszName != nullptr &&
            (IS_INTRESOURCE(cs->lpszName) || cs->lpszName[0] != 0)) {
            // The text names the picture's resource.
            state->imageType = type == SS_BITMAP ? IMAGE_BITMAP : IMAGE_ICON;
            state->image = type == SS_BITMAP
                               ? static_cast<HANDLE>(LoadBitmapA(cs->hInstance, cs->lpszName))
                               : static_cast<HANDLE>(LoadIconA(cs->hInstance, cs->lpszName));
            state->ownsImage = state->image != nullptr;
            FitToImage(hwnd, state);
        }
        return 0;
    }
    case WM_NCDESTROY:
        state->Drop();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc, state);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the erase as done, because Paint covers the background itself; erasing here too
        // would flicker.
        return 1;
    case WM_SETTEXT:
        DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if ((StyleOf(hwnd) & SS_NOTIFY) != 0)
            NotifyParent(hwnd, message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
        return 0;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the mouse passes through to the window beneath, so the click cases
        // above normally see nothing.
        return (StyleOf(hwnd) & SS_NOTIFY) != 0 ? 1 : -1; // HTCLIENT or HTTRANSPARENT
    case STM_SETIMAGE:
    case STM_SETICON: {
        const HANDLE old = state->image;
        const bool owned = state->ownsImage;
        // Drop clears ownsImage, so the new picture counts as borrowed on either path.
        if (owned)
            state->Drop();
        state->image =
            reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        state->imageType = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
        FitToImage(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        // An owned picture has just been freed, so 0 is returned instead of a dead handle; a
        // borrowed one goes back to the caller.
        return owned ? 0 : reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(state->image);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
