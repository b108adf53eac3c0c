// "SysTabControl32": a row of tabs over a framed display area, with the fixed geometry of
// CommonControls.h; TCM_ADJUSTRECT converts between the window and the display area.
#include <algorithm>
#include <cstring>

#include "platform/user/StyledDrawing.h"
#include "platform/user/CommonControls.h"
#include "platform/user/ControlSupport.h"

namespace {

struct CTab {
    std::string text;
    // Stays -1 when the item comes without TCIF_IMAGE.
    int image = -1;
    LPARAM data = 0;
};

class CTabState : public CControlBase {
public:
    std::vector<CTab> tabs;
    // Index into tabs, or -1 while there are none.
    int selection = -1;
};

// The tabs' rectangles: each as wide as its text and a margin.
RECT TabRect(HWND hwnd, const CTabState* state, size_t index)
{
    // The widths are added up from the left on each call, so no stored layout has to follow
    // changes of text or font. The price is one text measurement for each tab up to index.
    HDC hdc = GetDC(hwnd);
    // The font must be the one WM_PAINT selects, or the clickable areas would drift away from the
    // drawn tabs.
    HGDIOBJ old = SelectControlFont(hdc, state);
    int x = 2;
    RECT r{};
    // An index past the end would give the last tab's rectangle, and no tabs an empty one, so
    // callers check the index themselves.
    for (size_t i = 0; i <= index && i < state->tabs.size(); ++i) {
        SIZE extent{};
        GetTextExtentPoint32A(hdc, state->tabs[i].text.c_str(),
                              static_cast<int>(state->tabs[i].text.size()), &extent);
        // The wider of the two wins. Where the style asks for less, a text 40 wide gives 52: the
        // first tab spans 2 to 54 and the second starts at 54.
        const int width = std::max<int>(extent.cx + 12, StyledTabWidth(extent.cx, extent.cy));
        r = RECT{x, 2, x + width, kTabRowHeight};
        x = r.right;
    }
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    return r;
}

LRESULT Notify(HWND hwnd, UINT code)
{
    // The header can live on the stack because SendMessageA returns only after the parent has
    // answered. Without a parent the answer is 0, which the click code takes as consent.
    NMHDR nm{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
    HWND parent = GetParent(hwnd);
    return parent != nullptr
               ? SendMessageA(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm))
               : 0;
}

} // namespace

LRESULT TabControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CTabState* state = ControlStateOf<CTabState>(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case TCM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (item == nullptr)
            return -1;
        CTab tab;
        if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr)
            tab.text = item->pszText;
        if ((item->mask & TCIF_IMAGE) != 0)
            tab.image = item->iImage;
        if ((item->mask & TCIF_PARAM) != 0)
            tab.data = item->lParam;
        // A position past the end appends: with 3 tabs, 99 becomes 3.
        const size_t index = std::min<size_t>(wParam, state->tabs.size());
        state->tabs.insert(state->tabs.begin() + static_cast<std::ptrdiff_t>(index), tab);
        // The selection stays with its tab: when tab 1 is selected, inserting at 0 or 1 makes it
        // 2, and inserting at 2 leaves it 1. The first tab put into an empty control becomes the
        // selection.
        if (state->selection < 0)
            state->selection = 0;
        else if (state->selection >= static_cast<int>(index) && state->tabs.size() > 1)
            ++state->selection;
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(index);
    }
    case TCM_DELETEITEM:
        if (wParam >= state->tabs.size())
            return FALSE;
        state->tabs.erase(state->tabs.begin() + static_cast<std::ptrdiff_t>(wParam));
        // If the index now lies past the end, the new last tab is selected; with no tabs left, 0 -
        // 1 gives the -1 that means none.
        if (state->selection >= static_cast<int>(state->tabs.size()))
            state->selection = static_cast<int>(state->tabs.size()) - 1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_DELETEALLITEMS:
        state->tabs.clear();
        state->selection = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(state->tabs.size());
    case TCM_GETCURSEL:
        return state->selection;
    case TCM_SETCURSEL: {
        const int old = state->selection;
        // wParam is unsigned, so a -1 arrives as a huge number and is refused here as well.
        if (wParam >= state->tabs.size())
            return -1;
        // The parent is not notified of a selection set by message, only of one made by a click.
        state->selection = static_cast<int>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TCM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || wParam >= state->tabs.size())
            return FALSE;
        *rect = TabRect(hwnd, state, wParam);
        return TRUE;
    }
    case TCM_ADJUSTRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr)
            return 0;
        // FALSE: from the window's rectangle to its display area; TRUE: back.
        const int sign = wParam != 0 ? -1 : 1;
        // Both directions use the same amounts with opposite sign, so converting there and back
        // returns the rectangle it started from.
        rect->left += sign * kTabFrame;
        rect->right -= sign * kTabFrame;
        rect->top += sign * (kTabRowHeight + kTabFrame);
        rect->bottom -= sign * kTabFrame;
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                      static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
        for (size_t i = 0; i < state->tabs.size(); ++i) {
            const RECT r = TabRect(hwnd, state, i);
            if (!PtInRect(&r, p) || static_cast<int>(i) == state->selection)
                continue;
            // The parent is asked before the change and told after it: TCM_GETCURSEL gives the old
            // tab during TCN_SELCHANGING and the new one during TCN_SELCHANGE.
            if (Notify(hwnd, TCN_SELCHANGING) != 0)
                return 0; // the owner keeps the page
            // The parent's handler may have destroyed the control, and then state must not be
            // touched.
            if (!IsWindow(hwnd))
                return 0;
            state->selection = static_cast<int>(i);
            InvalidateRect(hwnd, nullptr, TRUE);
            Notify(hwnd, TCN_SELCHANGE);
            return 0;
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
        RECT frame{0, kTabRowHeight, client.right, client.bottom};
        DrawStyledTabFrame(hdc, frame);
        HGDIOBJ old = SelectControlFont(hdc, state);
        SStyledState look;
        look.enabled = (StyleOf(hwnd) & WS_DISABLED) == 0;
        for (size_t i = 0; i < state->tabs.size(); ++i) {
            const bool selected = static_cast<int>(i) == state->selection;
            RECT r = TabRect(hwnd, state, i);
            // Only the drawing grows, by 2 on each side: the first tab, placed at 2, 2, reaches 0,
            // 0. Clicks still go by the plain TabRect.
            if (selected)
                InflateRect(&r, 2, 2);
            look.focused = selected && GetFocus() == hwnd;
            DrawStyledTab(hdc, r, state->tabs[i].text, selected, look);
        }
        SelectObject(hdc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // WM_PAINT fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
