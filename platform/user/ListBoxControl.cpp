// "ListBox": a single-selection list painted through WM_PAINT; a click selects, a double
// click sends LBN_DBLCLK (with LBS_NOTIFY).
#include <cstring>
#include <strings.h>

#include "platform/user/ControlSupport.h"

namespace {

struct CListItem {
    std::string text;
    // The caller's own value, kept and handed back without being interpreted.
    LPARAM data = 0;
};

// The state behind one list window. `selection` is an index, so each insertion or removal in
// `items` has to adjust it as well.
class CListState : public CControlBase {
public:
    std::vector<CListItem> items;
    // -1 when nothing is selected.
    int selection = -1;
    // Index of the item drawn in the first row; painting and mouse clicks both count rows from it.
    int top = 0;
};

constexpr int kItemHeight = 13; // the 8-point dialog font's line

// Counts whole rows only, but at least one: a client height of 40 gives 40 / 13 = 3, and a height
// of 5 still gives 1.
int VisibleRows(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    return std::max(1, static_cast<int>(client.bottom) / kItemHeight);
}

// Scrolls no further than needed to bring the selection into view. With 3 rows and top 0,
// selecting item 5 sets top to 5 - 3 + 1 = 3, so items 3 to 5 show.
void ShowSelection(HWND hwnd, CListState* state)
{
    if (state->selection < 0)
        return;
    const int rows = VisibleRows(hwnd);
    if (state->selection < state->top)
        state->top = state->selection;
    else if (state->selection >= state->top + rows)
        state->top = state->selection - rows + 1;
}

// Searches in a circle, ignoring case, from the item after `start` round to `start` itself. An
// inexact search accepts an item that begins with `text`, so an empty `text` matches the first
// item tried.
int Find(const CListState* state, WPARAM start, const char* text, bool exact)
{
    if (text == nullptr || state->items.empty())
        return static_cast<int>(LB_ERR);
    const int count = static_cast<int>(state->items.size());
    // Cut to 32 bits so that a caller's -1 is negative whether or not it was sign-extended into
    // WPARAM.
    const int first = static_cast<int>(static_cast<int32_t>(start));
    const size_t length = std::strlen(text);
    for (int n = 0; n < count; ++n) {
        // With 4 items, a start of 2 tries 3, 0, 1, 2, and a negative start tries 0, 1, 2, 3.
        const int i = ((first < 0 ? -1 : first) + 1 + n) % count;
        const char* item = state->items[static_cast<size_t>(i)].text.c_str();
        if (exact ? strcasecmp(item, text) == 0 : strncasecmp(item, text, length) == 0)
            return i;
    }
    return static_cast<int>(LB_ERR);
}

} // namespace

// Handlers that alter what is displayed change the state and invalidate the window; WM_PAINT then
// redraws from the state alone. Only clicks and keys notify the parent, not selection changes made
// by message.
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CListState* state = ControlStateOf<CListState>(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    const bool notify = (StyleOf(hwnd) & LBS_NOTIFY) != 0;
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        CListItem item{text != nullptr ? text : "", 0};
        // The end is the default place, kept by an unsorted LB_ADDSTRING and by LB_INSERTSTRING
        // with a negative index.
        size_t index = state->items.size();
        // Stops at the first item that sorts after the new one, so texts equal but for case stay
        // in the order they were added.
        if (message == LB_ADDSTRING && (StyleOf(hwnd) & LBS_SORT) != 0) {
            index = 0;
            while (index < state->items.size() &&
                   strcasecmp(state->items[index].text.c_str(), item.text.c_str()) <= 0)
                ++index;
        } else if (message == LB_INSERTSTRING && static_cast<int32_t>(wParam) >= 0) {
            // An index equal to the count is valid and appends.
            if (wParam > state->items.size())
                return LB_ERR;
            index = wParam;
        }
        state->items.insert(state->items.begin() + static_cast<std::ptrdiff_t>(index), item);
        // Keeps the same item selected: if item 2 is selected, an insertion at 0, 1 or 2 moves the
        // selection to 3.
        if (state->selection >= static_cast<int>(index))
            ++state->selection;
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(index);
    }
    case LB_DELETESTRING:
        // The comparison is unsigned, so a caller's -1 becomes a huge index and is refused too.
        if (wParam >= state->items.size())
            return LB_ERR;
        state->items.erase(state->items.begin() + static_cast<std::ptrdiff_t>(wParam));
        // Removing the selected item leaves nothing selected; removing an earlier one moves the
        // index back by one to stay on the same item.
        if (state->selection == static_cast<int>(wParam))
            state->selection = -1;
        else if (state->selection > static_cast<int>(wParam))
            --state->selection;
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(state->items.size());
    case LB_RESETCONTENT:
        state->items.clear();
        state->selection = -1;
        state->top = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(state->items.size());
    case LB_GETCURSEL:
        return state->selection >= 0 ? state->selection : LB_ERR;
    case LB_SETCURSEL: {
        const int index = static_cast<int>(static_cast<int32_t>(wParam));
        // An index outside the list clears the selection rather than leaving the old one.
        state->selection = index >= 0 && index < static_cast<int>(state->items.size()) ? index : -1;
        ShowSelection(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return index >= 0 && state->selection < 0 ? LB_ERR : state->selection;
    }
    case LB_GETTEXT:
        if (wParam >= state->items.size())
            return LB_ERR;
        // The terminating zero is copied too, so the buffer needs one byte more than LB_GETTEXTLEN
        // answers. A null buffer gets just the length.
        if (lParam != 0)
            std::memcpy(reinterpret_cast<char*>(lParam), state->items[wParam].text.c_str(),
                        state->items[wParam].text.size() + 1);
        return static_cast<LRESULT>(state->items[wParam].text.size());
    case LB_GETTEXTLEN:
        return wParam < state->items.size() ? static_cast<LRESULT>(state->items[wParam].text.size())
                                            : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return Find(state, wParam, reinterpret_cast<const char*>(lParam),
                    message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        // Matches by prefix; when nothing matches, the current selection stays and the answer is
        // LB_ERR.
        const int index = Find(state, wParam, reinterpret_cast<const char*>(lParam), false);
        if (index >= 0) {
            state->selection = index;
            ShowSelection(hwnd, state);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return index;
    }
    case LB_GETITEMDATA:
        return wParam < state->items.size() ? state->items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if (wParam >= state->items.size())
            return LB_ERR;
        state->items[wParam].data = lParam;
        return LB_OKAY;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        // Read as signed, so a point above the client area gives a negative y and not one near
        // 65535.
        const int y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
        // With top 3, a click at y 30 picks 3 + 30 / 13 = item 5.
        const int index = state->top + y / kItemHeight;
        if (index < 0 || index >= static_cast<int>(state->items.size()))
            return 0;
        if (index != state->selection) {
            state->selection = index;
            InvalidateRect(hwnd, nullptr, TRUE);
            if (notify)
                NotifyParent(hwnd, LBN_SELCHANGE);
        }
        // The parent may have destroyed the list while handling LBN_SELCHANGE, so the window is
        // checked again and `state` is not touched after that call.
        if (message == WM_LBUTTONDBLCLK && notify && IsWindow(hwnd))
            NotifyParent(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        // With nothing selected, Down moves from -1 to 0 and picks the first item, while Up gives
        // -2 and is ignored by the range check.
        int index = state->selection;
        if (wParam == VK_DOWN)
            ++index;
        else if (wParam == VK_UP)
            --index;
        else
            return 0;
        if (index >= 0 && index < static_cast<int>(state->items.size()) &&
            index != state->selection) {
            state->selection = index;
            ShowSelection(hwnd, state);
            InvalidateRect(hwnd, nullptr, TRUE);
            if (notify)
                NotifyParent(hwnd, LBN_SELCHANGE);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(hdc, &client, ControlColors(hwnd, hdc, WM_CTLCOLORLISTBOX));
        HGDIOBJ oldFont = SelectControlFont(hdc, state);
        SetBkMode(hdc, TRANSPARENT);
        for (int i = state->top; i < static_cast<int>(state->items.size()); ++i) {
            RECT row{0, (i - state->top) * kItemHeight, client.right,
                     (i - state->top + 1) * kItemHeight};
            // A row cut off by the bottom edge is still drawn; the loop ends at the first one
            // wholly below it.
            if (row.top >= client.bottom)
                break;
            const bool selected = i == state->selection;
            if (selected)
                FillRect(hdc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            RECT text = row;
            text.left += 2;
            DrawTextA(hdc, state->items[static_cast<size_t>(i)].text.c_str(), -1, &text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        // The old font must go back before EndPaint, which gives up the device context.
        SelectObject(hdc, oldFont);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Reports the background as erased, since WM_PAINT fills the whole client area itself.
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
