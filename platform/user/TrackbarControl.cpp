// "msctls_trackbar32": a range and a position, moved by dragging its thumb; the owner hears
// WM_HSCROLL (or WM_VSCROLL) while the thumb moves and NM_RELEASEDCAPTURE once when a drag
// ends.
#include "platform/user/StyledDrawing.h"
#include "platform/user/CommonControls.h"
#include "platform/user/ControlSupport.h"

namespace {

// Turns mouse and key input into a position inside a range and reports it to the parent window.
// TrackbarProc fetches the window's CTrackbarState, then either answers a TBM_ message from it or
// changes the position, repaints and calls Scroll. PositionAt maps a mouse point onto the same
// inset track that Paint hands to the slider drawing. Positions set by message are not reported;
// those set by mouse or key are. The parent may destroy the window while it handles a report, so
// IsWindow is checked before the state is used for a further one.
class CTrackbarState : public CControlBase {
public:
    int low = 0;
    int high = 100;
    int position = 0;
    // Step for Page Up and Page Down; line below is the step for the arrow keys.
    int page = 20;
    int line = 1;
    // True from button down until the button is released or the capture is lost. It lets the end
    // of a drag be reported once, though both messages may arrive.
    bool dragging = false;
};

bool Vertical(HWND hwnd) { return (StyleOf(hwnd) & TBS_VERT) != 0; }

// At least 1 even in a window smaller than its two insets, because PositionAt divides by it.
int Length(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(1, static_cast<int>(Vertical(hwnd) ? client.bottom : client.right) -
                           2 * kTrackbarInset);
}

// Adding half the length before dividing rounds to the nearest position. With range 0 to 100 and
// length 200, offset 50 gives 5100 / 200 = 25 and offset 51 gives 5200 / 200 = 26.
int PositionAt(HWND hwnd, const CTrackbarState* state, LPARAM lParam)
{
    // The coordinates are signed: with the mouse captured, a point left of or above the window is
    // negative, and read unsigned it would jump to the far end.
    const int along = Vertical(hwnd) ? static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))
                                     : static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
    const int span = state->high - state->low;
    const int offset = std::clamp(along - kTrackbarInset, 0, Length(hwnd));
    return state->low + (span * offset + Length(hwnd) / 2) / Length(hwnd);
}

// The position travels in the upper 16 bits of wParam, so an owner that needs the full signed
// value asks with TBM_GETPOS.
void Scroll(HWND hwnd, const CTrackbarState* state, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (parent != nullptr)
        SendMessageA(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                     MAKEWPARAM(code, state->position), reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, HDC hdc, const CTrackbarState* state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, ControlColors(hwnd, hdc, WM_CTLCOLORSTATIC));
    const bool vertical = Vertical(hwnd);
    // The thumb's centre runs over the same track that clicks are measured on.
    RECT track = vertical ? RECT{0, kTrackbarInset, client.right, client.bottom - kTrackbarInset}
                          : RECT{kTrackbarInset, 0, client.right - kTrackbarInset, client.bottom};
    SStyledState look;
    look.enabled = (StyleOf(hwnd) & WS_DISABLED) == 0;
    look.focused = GetFocus() == hwnd;
    DrawStyledSlider(hdc, track, state->low, state->high, state->position, vertical, look);
}

} // namespace

LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CTrackbarState* state = ControlStateOf<CTrackbarState>(hwnd);
    switch (message) {
    case TBM_GETPOS:
        return state->position;
    case TBM_GETRANGEMIN:
        return state->low;
    case TBM_GETRANGEMAX:
        return state->high;
    case TBM_SETPOS:
        // std::clamp needs its lower bound not above its upper one, hence the max: with low 10 and
        // high 5 the result is 10.
        state->position =
            std::clamp(static_cast<int>(lParam), state->low, std::max(state->low, state->high));
        if (wParam != 0)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        if (message == TBM_SETRANGE) {
            // TBM_SETRANGE packs both ends as signed 16-bit halves, while the two single-end
            // messages carry a full int.
            state->low = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
            state->high = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
        } else if (message == TBM_SETRANGEMIN) {
            state->low = static_cast<int>(lParam);
        } else {
            state->high = static_cast<int>(lParam);
        }
        // A narrower range pulls the position along: at 80, a new maximum of 50 leaves it at 50.
        state->position =
            std::clamp(state->position, state->low, std::max(state->low, state->high));
        if (wParam != 0)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBM_SETPAGESIZE: {
        const int old = state->page;
        state->page = static_cast<int>(lParam);
        return old;
    }
    case TBM_SETLINESIZE: {
        const int old = state->line;
        state->line = static_cast<int>(lParam);
        return old;
    }
    case WM_LBUTTONDOWN:
        // Capture keeps the moves and the button release coming when the mouse leaves the window.
        SetCapture(hwnd);
        SetFocus(hwnd);
        state->dragging = true;
        state->position = PositionAt(hwnd, state, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        Scroll(hwnd, state, TB_THUMBTRACK);
        return 0;
    case WM_MOUSEMOVE:
        if (state->dragging) {
            const int position = PositionAt(hwnd, state, lParam);
            if (position != state->position) {
                state->position = position;
                InvalidateRect(hwnd, nullptr, FALSE);
                Scroll(hwnd, state, TB_THUMBTRACK);
            }
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        if (!state->dragging)
            return 0;
        state->dragging = false; // first: releasing the capture below comes back here
        // ReleaseCapture sends WM_CAPTURECHANGED before it returns; that nested call finds
        // dragging false and leaves, so the notices below go out once.
        if (message == WM_LBUTTONUP && GetCapture() == hwnd)
            ReleaseCapture();
        Scroll(hwnd, state, TB_THUMBPOSITION);
        if (IsWindow(hwnd))
            Scroll(hwnd, state, TB_ENDTRACK);
        if (IsWindow(hwnd)) {
            NMHDR nm{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), NM_RELEASEDCAPTURE};
            if (HWND parent = GetParent(hwnd))
                SendMessageA(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
        }
        return 0;
    }
    case WM_KEYDOWN: {
        int position = state->position;
        if (wParam == VK_LEFT || wParam == VK_UP)
            position -= state->line;
        else if (wParam == VK_RIGHT || wParam == VK_DOWN)
            position += state->line;
        else if (wParam == VK_PRIOR)
            position -= state->page;
        else if (wParam == VK_NEXT)
            position += state->page;
        else
            return 0;
        state->position = std::clamp(position, state->low, std::max(state->low, state->high));
        InvalidateRect(hwnd, nullptr, FALSE);
        // A key press has no drag, so the final position and the end of tracking are sent
        // together, even when the clamp left the position unchanged.
        Scroll(hwnd, state, TB_THUMBPOSITION);
        if (IsWindow(hwnd))
            Scroll(hwnd, state, TB_ENDTRACK);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc, state);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only flicker.
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
