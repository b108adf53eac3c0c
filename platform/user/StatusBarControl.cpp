// "msctls_statusbar32": panes of text along the bottom of its parent, kept there whenever it
// is sized (as its parent's WM_SIZE passes on), unless CCS_NOPARENTALIGN.
#include <cstring>

#include "platform/user/StyledDrawing.h"
#include "platform/user/Bars.h"
#include "platform/user/ControlSupport.h"

namespace {

// Keeps a list of text panes for one window and answers its messages by changing that list or
// painting from it. StatusBarProc is the entry point: the SB_ messages edit or read the state,
// changes to text, parts or mode invalidate the window, and WM_PAINT later draws what the state
// then holds. PaneRect derives a pane's rectangle from the stored right edges for both painting
// and SB_GETRECT, so the two agree. Align places the window against its parent and takes the
// height from the state.
struct CPane {
    int right = -1; // -1: to the end
    std::string text;
    UINT type = 0;
};

class CStatusState : public CControlBase {
public:
    // Starts with one pane and never becomes empty, since SB_SETPARTS refuses a count below 1;
    // WM_SETTEXT relies on this when it writes panes[0].
    std::vector<CPane> panes{CPane{}};
    bool simple = false;
    std::string simpleText;
    int height = kStatusBarHeight;
};

// A pane begins 2 pixels after its left neighbour's right edge. With edges 100, 200, -1 in a
// client 300 wide, the panes span 0-100, 102-200 and 202-300. The index must be below
// panes.size().
RECT PaneRect(HWND hwnd, const CStatusState* state, size_t index)
{
    RECT client;
    GetClientRect(hwnd, &client);
    const int left = index == 0 ? 0 : state->panes[index - 1].right + 2;
    const int right = state->panes[index].right < 0 ? client.right : state->panes[index].right;
    return RECT{left, 2, right, client.bottom};
}

void Align(HWND hwnd, const CStatusState* state)
{
    const DWORD style = StyleOf(hwnd);
    HWND parent = GetParent(hwnd);
    if (parent == nullptr || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE)) != 0)
        return;
    RECT client;
    GetClientRect(parent, &client);
    // CCS_BOTTOM covers both bits of CCS_TOP, so the masked value is compared whole; a style with
    // neither bit set goes to the bottom.
    const bool top = (style & CCS_BOTTOM) == CCS_TOP;
    SetWindowPos(hwnd, nullptr, 0, top ? 0 : client.bottom - state->height, client.right,
                 state->height, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

LRESULT StatusBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CStatusState* state = ControlStateOf<CStatusState>(hwnd);
    LRESULT result = 0;
    // Font messages end here when handled, so the switch never sees them.
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_CREATE:
        Align(hwnd, state);
        return 0;
    case WM_SIZE:
        // Whatever size it is given, the bar keeps its height and its place at the parent's
        // edge (a no-op once it is there).
        Align(hwnd, state);
        return 0;
    case SB_SETPARTS: {
        const int count = static_cast<int>(wParam);
        const int* rights = reinterpret_cast<const int*>(lParam);
        if (count <= 0 || count > 256 || rights == nullptr)
            return FALSE;
        // Panes that survive the resize keep their text and type; added ones start empty, and
        // their edges are set just below.
        state->panes.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            state->panes[static_cast<size_t>(i)].right = rights[i];
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* rights = reinterpret_cast<int*>(lParam);
        const size_t count = std::min<size_t>(wParam, state->panes.size());
        // Copies no more edges than the caller asked for; a null array copies none, yet the full
        // pane count is still returned.
        for (size_t i = 0; rights != nullptr && i < count; ++i)
            rights[i] = state->panes[i].right;
        return static_cast<LRESULT>(state->panes.size());
    }
    case SB_SETTEXTA: {
        // The low byte picks the pane and the next byte its drawing type: 0x0102 sets pane 2 with
        // type 0x0100.
        const size_t part = wParam & 0xFF;
        const char* text = reinterpret_cast<const char*>(lParam);
        if (part == SB_SIMPLEID) {
            state->simpleText = text != nullptr ? text : "";
        } else {
            if (part >= state->panes.size())
                return FALSE;
            state->panes[part].text = text != nullptr ? text : "";
            state->panes[part].type = static_cast<UINT>(wParam & 0xFF00);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
        if (wParam >= state->panes.size())
            return 0;
        const CPane& pane = state->panes[wParam];
        // The copy includes the terminating null, so the caller's buffer must hold the text length
        // plus one.
        if (message == SB_GETTEXTA && lParam != 0)
            std::memcpy(reinterpret_cast<char*>(lParam), pane.text.c_str(), pane.text.size() + 1);
        return static_cast<LRESULT>(
            MAKELONG(static_cast<WORD>(pane.text.size()), static_cast<WORD>(pane.type)));
    }
    case WM_SETTEXT:
        // The default procedure gets the text too, so the window's own text and pane 0 are set
        // together.
        DefWindowProcA(hwnd, message, wParam, lParam);
        state->panes[0].text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case SB_SIMPLE:
        // Only painting changes: the panes keep their texts and reappear when simple mode ends.
        state->simple = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case SB_ISSIMPLE:
        return state->simple ? TRUE : FALSE;
    case SB_SETMINHEIGHT:
        state->height = std::max(kStatusBarHeight, static_cast<int>(wParam) + 4);
        Align(hwnd, state);
        return 0;
    case SB_GETRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || wParam >= state->panes.size())
            return FALSE;
        *rect = PaneRect(hwnd, state, wParam);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        DrawStyledStatusBarPanel(hdc, client);
        HGDIOBJ old = SelectControlFont(hdc, state);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
        const size_t count = state->simple ? 1 : state->panes.size();
        for (size_t i = 0; i < count; ++i) {
            RECT r =
                state->simple ? RECT{0, 2, client.right, client.bottom} : PaneRect(hwnd, state, i);
            const UINT type = state->simple ? 0 : state->panes[i].type;
            if ((type & SBT_NOBORDERS) == 0)
                DrawStyledStatusBarItem(hdc, r);
            // Insets the text 3 pixels on both sides, after the border was drawn on the full
            // rectangle.
            InflateRect(&r, -3, 0);
            const std::string& text = state->simple ? state->simpleText : state->panes[i].text;
            DrawTextA(hdc, text.c_str(), -1, &r,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        }
        SelectObject(hdc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Claims the background as erased, because WM_PAINT fills the whole client area itself.
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
