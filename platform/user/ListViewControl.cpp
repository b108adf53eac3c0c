// "SysListView32" in report view with its "SysHeader32": the columns and items live with the
// window; painting, hit tests and clicks follow from the fixed row and header heights. Label
// editing and info tips are in ListViewLabelEdit.cpp.
#include <algorithm>
#include <optional>
#include <cstring>
#include <utility>

#include "platform/user/StyledDrawing.h"
#include "platform/user/CommonControls.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/ListViewState.h"

namespace listview {

CListViewState* StateOf(HWND hwnd) { return ControlStateOf<CListViewState>(hwnd); }

// Zero unless the list is in report view and keeps its column header. Row layout, hit tests and
// the page size all build on this value, so without a header the first row starts at y 0. It comes
// from the window style on each call, not from whether the header window exists.
int HeaderHeight(HWND hwnd)
{
    const DWORD style = StyleOf(hwnd);
    return (style & LVS_TYPEMASK) == LVS_REPORT && (style & LVS_NOCOLUMNHEADER) == 0
               ? kListViewHeaderHeight
               : 0;
}

// Covers the sum of the column widths, not the client width, and moves with the scroll position.
// The index is not checked: with top 5, index 3 gives a rectangle two rows above the first visible
// one. Paint, ItemPart and anything else that places a row should go through here so that they
// agree.
RECT RowRect(HWND hwnd, const CListViewState* state, int index)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int width = 0;
    for (const CLvColumn& c : state->columns)
        width += c.width;
    const int y = HeaderHeight(hwnd) + (index - state->top) * kListViewRowHeight;
    return RECT{0, y, std::max<LONG>(width, 0), y + kListViewRowHeight};
}

// Fills in the header and sends WM_NOTIFY to the parent at once. The header must be the first
// member of a larger structure such as NMLISTVIEW, since the receiver casts the pointer back. The
// parent's handler may delete items or destroy the list before this returns, so callers check the
// window and their indices again. Without a parent the answer is 0, which ChangeState reads as no
// veto.
LRESULT Notify(HWND hwnd, NMHDR* header, UINT code)
{
    header->hwndFrom = hwnd;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    header->code = code;
    HWND parent = GetParent(hwnd);
    return parent != nullptr
               ? SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header))
               : 0;
}

// The "nowhere" result is set first, so a point over the header or to the right of the last column
// needs no code of its own: it leaves with iItem -1.
void HitTest(HWND hwnd, const CListViewState* state, LVHITTESTINFO* info)
{
    info->iItem = -1;
    info->iSubItem = 0;
    info->flags = LVHT_NOWHERE;
    const int y = info->pt.y - HeaderHeight(hwnd);
    if (y < 0)
        return;
    // Whole rows below the header are counted from the first visible item: with top 5, a point two
    // and a half rows down gives index 7.
    const int index = state->top + y / kListViewRowHeight;
    if (index >= static_cast<int>(state->items.size())) {
        info->flags = LVHT_BELOW;
        return;
    }
    // Walks the columns from the left, each taking x up to but not including its right edge. With
    // widths 100 and 60, x 120 misses the first column and falls into 100 to 160, so iSubItem is
    // 1.
    int x = 0;
    for (size_t c = 0; c < state->columns.size(); ++c) {
        if (info->pt.x >= x && info->pt.x < x + state->columns[c].width) {
            info->iItem = index;
            info->iSubItem = static_cast<int>(c);
            // In column 0 the check box takes the first 16 pixels and the icon the next 16. With
            // both, x 10 is the check box, x 20 the icon and x 40 the label; without check boxes
            // the icon starts at 0. Paint and ItemPart use the same offsets, so the three must
            // change together.
            const bool checks = (state->extended & LVS_EX_CHECKBOXES) != 0;
            if (c == 0 && checks && info->pt.x < 16)
                info->flags = LVHT_ONITEMSTATEICON;
            else if (c == 0 && state->images[LVSIL_SMALL] != nullptr &&
                     info->pt.x < (checks ? 32 : 16))
                info->flags = LVHT_ONITEMICON;
            else
                info->flags = LVHT_ONITEMLABEL;
            return;
        }
        x += state->columns[c].width;
    }
}

// A part of an item's rectangle (LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL) in client coordinates.
RECT ItemPart(HWND hwnd, const CListViewState* state, int index, int part)
{
    RECT r = RowRect(hwnd, state, index);
    // Without columns there is no first width, so the label ends at the right edge of the row
    // instead.
    const int firstWidth = state->columns.empty() ? r.right : state->columns[0].width;
    const int iconLeft = (state->extended & LVS_EX_CHECKBOXES) != 0 ? 16 : 0;
    // With no small image list the icon part is empty (left equals right) and the label begins
    // right after the check box, or at 0 when there is none.
    const int iconRight = iconLeft + (state->images[LVSIL_SMALL] != nullptr ? 16 : 0);
    if (part == LVIR_ICON)
        r = RECT{iconLeft, r.top, iconRight, r.bottom};
    else if (part == LVIR_LABEL)
        r = RECT{iconRight, r.top, firstWidth, r.bottom};
    // A part code other than icon or label leaves the whole row rectangle.
    return r;
}

// Also turns down -1, the value that pendingEdit and editItem hold when they name no item.
bool ValidItem(const CListViewState* state, int index)
{
    return index >= 0 && index < static_cast<int>(state->items.size());
}

} // namespace listview

using namespace listview;

namespace {

// Changes an item's state with LVN_ITEMCHANGING (an answer of 1 vetoes) and LVN_ITEMCHANGED.
bool ChangeState(HWND hwnd, CListViewState* state, int index, UINT value, UINT mask)
{
    if (index < 0 || index >= static_cast<int>(state->items.size()))
        return false;
    CLvItem& item = state->items[static_cast<size_t>(index)];
    const UINT old = item.state;
    // Only the bits in the mask change. With old state 3 (selected and focused), value 0 and mask
    // LVIS_SELECTED (2), the new state is 1: still focused, no longer selected.
    const UINT now = (old & ~mask) | (value & mask);
    // Nothing to change counts as success and sends no notification, so repeating a selection does
    // not disturb the parent.
    if (now == old)
        return true;
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uNewState = now;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = item.data;
    if (Notify(hwnd, &nm.hdr, LVN_ITEMCHANGING) != 0)
        return false;
    // The parent has just run code of its own and may have destroyed the list or removed items, so
    // both are checked before the state is written.
    if (!IsWindow(hwnd) || index >= static_cast<int>(state->items.size()))
        return false;
    // The item is looked up again, because the reference taken above dangles if the handler made
    // the vector grow or shrink.
    state->items[static_cast<size_t>(index)].state = now;
    InvalidateRect(hwnd, nullptr, FALSE);
    // The same structure is sent again, with Notify replacing its code. It goes out after the new
    // state is stored, so a parent that queries the item now sees the change. The window may be
    // gone afterwards; callers check that themselves.
    Notify(hwnd, &nm.hdr, LVN_ITEMCHANGED);
    return true;
}

// Sets the state of one item (-1: all items).
void SetStates(HWND hwnd, CListViewState* state, int index, UINT value, UINT mask)
{
    if (index >= 0) {
        ChangeState(hwnd, state, index, value, mask);
        return;
    }
    // The size and the window are read again on each pass, since every change can run the parent's
    // handlers.
    for (int i = 0; i < static_cast<int>(state->items.size()) && IsWindow(hwnd); ++i)
        ChangeState(hwnd, state, i, value, mask);
}

// Copies at most size - 1 characters and always ends them with a zero: "Report" into a buffer of 5
// becomes "Repo". A null buffer or a size of 0 or less is left untouched.
void CopyText(const std::string& text, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

void Paint(HWND hwnd, HDC hdc, CListViewState* state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectControlFont(hdc, state);
    SetBkMode(hdc, TRANSPARENT);
    const bool full = (state->extended & LVS_EX_FULLROWSELECT) != 0;
    const bool checks = (state->extended & LVS_EX_CHECKBOXES) != 0;
    // The selection is kept in the items but drawn only while the list has the focus, unless
    // LVS_SHOWSELALWAYS is set. That is why focus messages cause a repaint.
    const bool showSelection = GetFocus() == hwnd || (StyleOf(hwnd) & LVS_SHOWSELALWAYS) != 0;
    // Starts at the scroll position and stops at the first row below the client area, so the cost
    // depends on the visible rows and not on the length of the list.
    for (int i = state->top; i < static_cast<int>(state->items.size()); ++i) {
        const RECT row = RowRect(hwnd, state, i);
        if (row.top >= client.bottom)
            break;
        const CLvItem& item = state->items[static_cast<size_t>(i)];
        const bool selected = (item.state & LVIS_SELECTED) != 0 && showSelection;
        int x = 0;
        for (size_t c = 0; c < state->columns.size(); ++c) {
            RECT cell{x, row.top, x + state->columns[c].width, row.bottom};
            x = cell.right;
            RECT label = cell;
            if (c == 0) {
                if (checks) {
                    const RECT box{label.left + 1, label.top + 1, label.left + 16, label.top + 16};
                    // The state image index sits in bits 12 to 15 of the state: 1 is an empty box,
                    // 2 a checked one.
                    DrawStyledItemCheck(hdc, box, ((item.state & LVIS_STATEIMAGEMASK) >> 12) == 2);
                    label.left += 16;
                }
                if (state->images[LVSIL_SMALL] != nullptr) {
                    // A negative index means no picture, but the 16 pixels are still taken, so
                    // labels line up whether or not their items have an icon.
                    if (item.image >= 0)
                        ImageList_Draw(state->images[LVSIL_SMALL], item.image, hdc, label.left,
                                       label.top, ILD_NORMAL);
                    label.left += 16;
                }
            }
            // Without full row select only column 0 is highlighted. Its label rectangle has
            // already moved past the check box and icon, so these stay outside the highlight.
            if (selected && (full || c == 0))
                DrawStyledItemBackground(hdc, label, true, false, true);
            SetTextColor(hdc, GetSysColor(selected && (full || c == 0) ? COLOR_HIGHLIGHTTEXT
                                                                       : COLOR_WINDOWTEXT));
            RECT text = label;
            InflateRect(&text, -2, 0);
            const int fmt = state->columns[c].format;
            const UINT align = fmt == LVCFMT_RIGHT    ? DT_RIGHT
                               : fmt == LVCFMT_CENTER ? DT_CENTER
                                                      : DT_LEFT;
            // An item can hold fewer texts than there are columns; the missing ones draw as empty.
            // The conditional yields a temporary string, which the const reference keeps alive to
            // the end of the cell.
            const std::string& s = c < item.texts.size() ? item.texts[c] : std::string();
            DrawTextA(hdc, s.c_str(), -1, &text,
                      align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    SelectObject(hdc, oldFont);
}

// Handles a press in a fixed order: focus, hit test, a possible delayed label edit, state changes,
// then the click notification. Several of these steps can run the parent's code, hence the
// repeated window checks.
void Click(HWND hwnd, CListViewState* state, LPARAM lParam, bool twice)
{
    // Must be read before SetFocus, or the click that brings the focus to the list would look like
    // a click in a list that already had it, and could start an edit.
    const bool hadFocus = GetFocus() == hwnd;
    SetFocus(hwnd); // a running label edit loses its focus here, which commits it
    if (!IsWindow(hwnd))
        return;
    LVHITTESTINFO info{};
    // The coordinates are signed 16-bit values: a low word of 0xFFFB is -5, not 65531.
    info.pt = POINT{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                    static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
    // Done after the focus change, because ending an edit can run handlers that alter the items.
    HitTest(hwnd, state, &info);
    // A second, single click on the label of the focused, selected item of a focused list
    // edits it, unless it turns out to be a double click.
    KillTimer(hwnd, kEditTimerId);
    state->pendingEdit = -1;
    constexpr UINT kChosen = LVIS_SELECTED | LVIS_FOCUSED;
    // The item's state is tested before the code below selects it. The first click on an item
    // therefore only selects it, and a later one can start the timer. A double click comes in with
    // twice set, after the timer was killed above, so it does not edit.
    if (!twice && hadFocus && (StyleOf(hwnd) & LVS_EDITLABELS) != 0 && info.iItem >= 0 &&
        info.iSubItem == 0 && info.flags == LVHT_ONITEMLABEL &&
        (state->items[static_cast<size_t>(info.iItem)].state & kChosen) == kChosen) {
        state->pendingEdit = info.iItem;
        SetTimer(hwnd, kEditTimerId, kEditDelayMs, nullptr);
    }
    if (info.iItem >= 0 && info.flags == LVHT_ONITEMSTATEICON && !twice) {
        // Image 2 (checked) turns into 1 and anything else into 2, so an item that has no state
        // image yet becomes checked. The selection stays as it is. The change goes through
        // ChangeState, so the parent can veto it.
        const UINT image =
            (state->items[static_cast<size_t>(info.iItem)].state & LVIS_STATEIMAGEMASK) >> 12;
        ChangeState(hwnd, state, info.iItem, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2),
                    LVIS_STATEIMAGEMASK);
    } else if (info.iItem >= 0 && (info.flags & (LVHT_ONITEMLABEL | LVHT_ONITEMICON)) != 0) {
        const bool full = (state->extended & LVS_EX_FULLROWSELECT) != 0;
        // Without full row select, a click in a later column leaves the selection alone, though it
        // is still announced below.
        if (info.iSubItem == 0 || full) {
            // The other items are cleared before the clicked one is set, so the parent hears of
            // the deselections first. A change that the parent vetoes leaves that item selected.
            for (int i = 0; i < static_cast<int>(state->items.size()) && IsWindow(hwnd); ++i)
                if (i != info.iItem)
                    ChangeState(hwnd, state, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
            if (IsWindow(hwnd))
                ChangeState(hwnd, state, info.iItem, LVIS_SELECTED | LVIS_FOCUSED,
                            LVIS_SELECTED | LVIS_FOCUSED);
        }
    }
    if (!IsWindow(hwnd))
        return;
    // Sent for clicks on empty space too, with iItem -1, and after the states have changed, so the
    // handler finds the new selection in place.
    NMITEMACTIVATE nm{};
    nm.iItem = info.iItem;
    nm.iSubItem = info.iSubItem;
    nm.ptAction = info.pt;
    Notify(hwnd, &nm.hdr, twice ? NM_DBLCLK : NM_CLICK);
}

LRESULT HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The header keeps no data of its own: it reads the columns from the state of its parent list,
    // so there is no second copy to keep in step. Without that state it counts -1 items, ignores
    // clicks and paints only its background.
    HWND list = GetParent(hwnd);
    CListViewState* state = list != nullptr ? StateOf(list) : nullptr;
    switch (message) {
    case HDM_GETITEMCOUNT:
        return state != nullptr ? static_cast<LRESULT>(state->columns.size()) : -1;
    case HDM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (state == nullptr || rect == nullptr || wParam >= state->columns.size())
            return FALSE;
        // The left edge is the sum of the widths before the column. With widths 100, 60 and 40,
        // column 2 spans 160 to 200.
        int x = 0;
        for (size_t c = 0; c < wParam; ++c)
            x += state->columns[c].width;
        *rect = RECT{x, 0, x + state->columns[wParam].width, kListViewHeaderHeight};
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
        if (state != nullptr) {
            HGDIOBJ oldFont = SelectControlFont(hdc, state);
            SStyledState look;
            // The header follows the enabled state of the list, not its own style.
            look.enabled = (StyleOf(list) & WS_DISABLED) == 0;
            int x = 0;
            for (const CLvColumn& c : state->columns) {
                const RECT cell{x, 0, x + c.width, kListViewHeaderHeight};
                x = cell.right;
                const int alignment = c.format == LVCFMT_RIGHT    ? 1
                                      : c.format == LVCFMT_CENTER ? 2
                                                                  : 0;
                DrawStyledHeaderSection(hdc, cell, c.text, alignment, look);
            }
            // The rest of the header, past the last column, is an empty section.
            if (x < client.right)
                DrawStyledHeaderSection(hdc, RECT{x, 0, client.right, kListViewHeaderHeight},
                                        std::string(), 0, look);
            SelectObject(hdc, oldFont);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Reported as done because WM_PAINT fills the whole client area itself; erasing first would
    // only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN: {
        if (state == nullptr)
            return 0;
        const int px = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
        int x = 0;
        for (size_t c = 0; c < state->columns.size(); ++c) {
            if (px >= x && px < x + state->columns[c].width) {
                // Sent in the list's name, so it reaches the parent of the list with the list as
                // its source. iItem is -1 because no item is involved; iSubItem is the column.
                // Presses past the last column send nothing.
                NMLISTVIEW nm{};
                nm.iItem = -1;
                nm.iSubItem = static_cast<int>(c);
                Notify(list, &nm.hdr, LVN_COLUMNCLICK);
                return 0;
            }
            x += state->columns[c].width;
        }
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Stretches the header across the client width at its fixed height. A list made without a header
// has a null handle here and needs no layout.
void LayoutHeader(HWND hwnd, CListViewState* state)
{
    if (state->header == nullptr)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    MoveWindow(state->header, 0, 0, client.right, kListViewHeaderHeight, TRUE);
}

// The window's own life: its header made and placed, its edit and tool tip let go. Answers nothing
// for a message it does not handle.
std::optional<LRESULT> WindowMessage(HWND hwnd, CListViewState* state, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // The style is looked at once, when the list is created, to decide whether a header window
        // exists. The header starts with no width and gets its real one from the layout call.
        if (HeaderHeight(hwnd) > 0) {
            state->header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0,
                                            kListViewHeaderHeight, hwnd, nullptr, nullptr, nullptr);
            LayoutHeader(hwnd, state);
        }
        return 0;
    case WM_SIZE:
        LayoutHeader(hwnd, state);
        return 0;
    case WM_DESTROY:
        // The edit goes with its parent, unannounced; the tool tip is a popup of its own.
        state->edit = nullptr;
        state->editItem = -1;
        KillTimer(hwnd, kEditTimerId);
        // The tip window may have been destroyed already, so its handle is checked first and then
        // cleared.
        if (state->tips != nullptr && IsWindow(state->tips))
            DestroyWindow(state->tips);
        state->tips = nullptr;
        return 0;
    default:
        return std::nullopt;
    }
}

// Label editing and info tips (ListViewLabelEdit.cpp does the work). Answers nothing for a message
// it does not handle.
std::optional<LRESULT> LabelEditMessage(HWND hwnd, CListViewState* state, UINT message,
                                        WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_EDITLABELA: {
        // Cut to 32 bits and read as signed, so that -1 is recognised even when it arrives as
        // 0xFFFFFFFF in a 64-bit wParam. A negative index ends the running edit.
        const int index = static_cast<int>(static_cast<int32_t>(wParam));
        if (index < 0) {
            EndLabelEdit(hwnd, state, false);
            return 0;
        }
        return reinterpret_cast<LRESULT>(BeginLabelEdit(hwnd, state, index));
    }
    case LVM_CANCELEDITLABEL:
        EndLabelEdit(hwnd, state, false);
        return 0;
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(state->edit);
    case LVM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(ToolTipsOf(hwnd, state));
    case WM_TIMER:
        if (wParam != kEditTimerId)
            return std::nullopt;
        // A timer set with SetTimer keeps firing, so it is stopped at its first tick to make it a
        // one-time delay.
        KillTimer(hwnd, kEditTimerId);
        // The pending index is taken and reset to -1 in one step, so it is used at most once. The
        // list may have changed or lost the focus during the delay; in either case a stale index
        // or missing focus means no edit.
        if (const int index = std::exchange(state->pendingEdit, -1);
            ValidItem(state, index) && GetFocus() == hwnd)
            BeginLabelEdit(hwnd, state, index);
        return 0;
    case WM_KEYDOWN:
        if (static_cast<int>(wParam) == kVkF2 && (StyleOf(hwnd) & LVS_EDITLABELS) != 0) {
            // Takes the first item with the focused state. If there is none, F2 is still treated
            // as handled and does nothing.
            const auto focused =
                std::find_if(state->items.begin(), state->items.end(),
                             [](const CLvItem& i) { return (i.state & LVIS_FOCUSED) != 0; });
            if (focused != state->items.end())
                BeginLabelEdit(hwnd, state, static_cast<int>(focused - state->items.begin()));
            return 0;
        }
        return std::nullopt;
    case WM_MOUSEMOVE:
        if ((state->extended & LVS_EX_INFOTIP) != 0)
            TrackInfoTip(hwnd, state, lParam);
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Only requests from this list's own tool tip are answered here. Other notifications, such
        // as those of other child windows, go on to the remaining groups and the default
        // procedure.
        if (header != nullptr && header->code == TTN_NEEDTEXTA && state->tips != nullptr &&
            header->hwndFrom == state->tips) {
            AnswerInfoTip(hwnd, state, reinterpret_cast<TOOLTIPTEXTA*>(lParam));
            return 0;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Columns and the header. Answers nothing for a message it does not handle.
std::optional<LRESULT> ColumnMessage(HWND hwnd, CListViewState* state, UINT message, WPARAM wParam,
                                     LPARAM lParam)
{
    switch (message) {
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(state->header);
    case LVM_INSERTCOLUMNA: {
        const auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (column == nullptr)
            return -1;
        CLvColumn c;
        if ((column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr)
            c.text = column->pszText;
        if ((column->mask & LVCF_WIDTH) != 0)
            c.width = column->cx;
        // The low two bits hold the alignment; other format flags are dropped, because painting
        // compares the stored value directly with LVCFMT_RIGHT and LVCFMT_CENTER.
        if ((column->mask & LVCF_FMT) != 0)
            c.format = column->fmt & 0x3;
        // A position past the end appends: with 3 columns, asking for 9 inserts at 3, and 3 is
        // what the caller gets back.
        const size_t index = std::min<size_t>(wParam, state->columns.size());
        state->columns.insert(state->columns.begin() + static_cast<std::ptrdiff_t>(index), c);
        // Texts are stored by column position, so they shift along with the columns: {A, B} with a
        // column inserted at 1 becomes {A, "", B}. Items whose texts end before that point need no
        // change, as missing texts read as empty.
        for (CLvItem& item : state->items)
            if (index < item.texts.size())
                item.texts.insert(item.texts.begin() + static_cast<std::ptrdiff_t>(index),
                                  std::string());
        InvalidateRect(hwnd, nullptr, TRUE);
        if (state->header != nullptr)
            InvalidateRect(state->header, nullptr, TRUE);
        return static_cast<LRESULT>(index);
    }
    case LVM_DELETECOLUMN:
        if (wParam >= state->columns.size())
            return FALSE;
        state->columns.erase(state->columns.begin() + static_cast<std::ptrdiff_t>(wParam));
        // The reverse of insertion: each item drops the text of the removed column, so that the
        // later texts stay under their own headings.
        for (CLvItem& item : state->items)
            if (wParam < item.texts.size())
                item.texts.erase(item.texts.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETCOLUMNA: {
        auto* column = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (column == nullptr || wParam >= state->columns.size())
            return FALSE;
        const CLvColumn& c = state->columns[wParam];
        if ((column->mask & LVCF_TEXT) != 0)
            CopyText(c.text, column->pszText, column->cchTextMax);
        if ((column->mask & LVCF_WIDTH) != 0)
            column->cx = c.width;
        if ((column->mask & LVCF_FMT) != 0)
            column->fmt = c.format;
        if ((column->mask & LVCF_SUBITEM) != 0)
            column->iSubItem = static_cast<int>(wParam);
        return TRUE;
    }
    case LVM_SETCOLUMNA: {
        const auto* column = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (column == nullptr || wParam >= state->columns.size())
            return FALSE;
        CLvColumn& c = state->columns[wParam];
        // A null text leaves the old heading in place, unlike an item's text, which a null pointer
        // clears.
        if ((column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr)
            c.text = column->pszText;
        if ((column->mask & LVCF_WIDTH) != 0)
            c.width = column->cx;
        if ((column->mask & LVCF_FMT) != 0)
            c.format = column->fmt & 0x3;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return wParam < state->columns.size() ? state->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH:
        if (wParam >= state->columns.size())
            return FALSE;
        // The width is the low word of lParam; the high word is ignored.
        state->columns[wParam].width = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    default:
        return std::nullopt;
    }
}

// Items and their texts, images and data; insertion and deletion are announced to the parent.
// Answers nothing for a message it does not handle.
std::optional<LRESULT> ItemMessage(HWND hwnd, CListViewState* state, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    switch (message) {
    case LVM_INSERTITEMA: {
        const auto* in = reinterpret_cast<const LVITEMA*>(lParam);
        // Only whole items can be inserted. Texts of further columns are set afterwards with
        // LVM_SETITEMA or LVM_SETITEMTEXTA.
        if (in == nullptr || in->iSubItem != 0)
            return -1;
        CLvItem item;
        // At least one text is made even when there are no columns yet, so texts[0] below exists.
        item.texts.assign(std::max<size_t>(1, state->columns.size()), std::string());
        if ((in->mask & LVIF_TEXT) != 0 && in->pszText != nullptr)
            item.texts[0] = in->pszText;
        if ((in->mask & LVIF_IMAGE) != 0)
            item.image = in->iImage;
        if ((in->mask & LVIF_PARAM) != 0)
            item.data = in->lParam;
        if ((in->mask & LVIF_STATE) != 0)
            item.state = in->state & in->stateMask;
        // In a list with check boxes an item without a state image starts unchecked (image 1). An
        // image given by the caller is kept.
        if ((state->extended & LVS_EX_CHECKBOXES) != 0 && (item.state & LVIS_STATEIMAGEMASK) == 0)
            item.state |= INDEXTOSTATEIMAGEMASK(1);
        // A negative position becomes 0 and one past the end appends, so callers can pass a very
        // large index to add at the end.
        const size_t index =
            std::min<size_t>(static_cast<size_t>(std::max(0, in->iItem)), state->items.size());
        state->items.insert(state->items.begin() + static_cast<std::ptrdiff_t>(index), item);
        // An edit on item 4 moves to 5 when something is inserted at 2 or at 4, as both push its
        // item down.
        if (state->edit != nullptr && static_cast<int>(index) <= state->editItem)
            ++state->editItem; // the edit follows its item
        InvalidateRect(hwnd, nullptr, TRUE);
        NMLISTVIEW nm{};
        nm.iItem = static_cast<int>(index);
        // Sent after the insertion, so the parent can already query the new item.
        Notify(hwnd, &nm.hdr, LVN_INSERTITEM);
        return static_cast<LRESULT>(index);
    }
    case LVM_DELETEITEM: {
        if (wParam >= state->items.size())
            return FALSE;
        if (state->edit != nullptr && static_cast<int>(wParam) == state->editItem) {
            EndLabelEdit(hwnd, state, false); // its item goes: the edit is cancelled first
            // Ending the edit can run the parent's code, so the window and the index are checked
            // again before the item is used.
            if (!IsWindow(hwnd) || wParam >= state->items.size())
                return FALSE;
        }
        // Announced while the item still exists, with its data value, so the parent can release
        // whatever that value refers to. The handler may change the list, hence the second check
        // before the erase.
        NMLISTVIEW nm{};
        nm.iItem = static_cast<int>(wParam);
        nm.lParam = state->items[wParam].data;
        Notify(hwnd, &nm.hdr, LVN_DELETEITEM);
        if (!IsWindow(hwnd) || wParam >= state->items.size())
            return FALSE;
        state->items.erase(state->items.begin() + static_cast<std::ptrdiff_t>(wParam));
        // An edit on item 4 becomes 3 when item 2 goes, so its text still reaches the right item.
        if (state->edit != nullptr && static_cast<int>(wParam) < state->editItem)
            --state->editItem;
        else if (state->edit != nullptr && static_cast<int>(wParam) == state->editItem)
            state->editItem = -1; // deleted while its edit ends: nothing takes the edit's text
        // Keeps the first visible row on an existing item: with 3 items left, a top of 5 becomes
        // 2. An empty list gives 0.
        state->top = std::min(state->top, std::max(0, static_cast<int>(state->items.size()) - 1));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        EndLabelEdit(hwnd, state, false);
        if (!IsWindow(hwnd))
            return FALSE;
        // One notification with iItem -1 stands for the whole list; the parent gets no
        // LVN_DELETEITEM for the single items. They are still present while it is being handled.
        NMLISTVIEW nm{};
        nm.iItem = -1;
        Notify(hwnd, &nm.hdr, LVN_DELETEALLITEMS);
        if (!IsWindow(hwnd))
            return FALSE;
        state->items.clear();
        state->editItem = -1; // an edit that is ending has no item left
        state->top = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(state->items.size());
    case LVM_GETITEMA:
    case LVM_SETITEMA: {
        auto* io = reinterpret_cast<LVITEMA*>(lParam);
        if (io == nullptr || io->iItem < 0 || io->iItem >= static_cast<int>(state->items.size()) ||
            io->iSubItem < 0)
            return FALSE;
        CLvItem& item = state->items[static_cast<size_t>(io->iItem)];
        // The sub item selects only the text. Image, data and state belong to the whole item
        // whichever sub item is named.
        const size_t sub = static_cast<size_t>(io->iSubItem);
        if (message == LVM_GETITEMA) {
            if ((io->mask & LVIF_TEXT) != 0)
                CopyText(sub < item.texts.size() ? item.texts[sub] : std::string(), io->pszText,
                         io->cchTextMax);
            if ((io->mask & LVIF_IMAGE) != 0)
                io->iImage = item.image;
            if ((io->mask & LVIF_PARAM) != 0)
                io->lParam = item.data;
            if ((io->mask & LVIF_STATE) != 0)
                io->state = item.state & io->stateMask;
            return TRUE;
        }
        if ((io->mask & LVIF_TEXT) != 0) {
            // Texts grow on demand: setting sub item 3 of an item with one text makes four, the
            // ones between left empty. A sub item without a column is stored but not painted.
            if (sub >= item.texts.size())
                item.texts.resize(sub + 1);
            item.texts[sub] = io->pszText != nullptr ? io->pszText : "";
        }
        if ((io->mask & LVIF_IMAGE) != 0)
            item.image = io->iImage;
        if ((io->mask & LVIF_PARAM) != 0)
            item.data = io->lParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        // Comes last because ChangeState notifies the parent, whose handler may change the items
        // and leave the item reference above dangling.
        if ((io->mask & LVIF_STATE) != 0)
            ChangeState(hwnd, state, io->iItem, io->state, io->stateMask);
        return TRUE;
    }
    case LVM_SETITEMTEXTA: {
        const auto* in = reinterpret_cast<const LVITEMA*>(lParam);
        if (in == nullptr || wParam >= state->items.size() || in->iSubItem < 0)
            return FALSE;
        CLvItem& item = state->items[wParam];
        const size_t sub = static_cast<size_t>(in->iSubItem);
        if (sub >= item.texts.size())
            item.texts.resize(sub + 1);
        item.texts[sub] = in->pszText != nullptr ? in->pszText : "";
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMTEXTA: {
        auto* io = reinterpret_cast<LVITEMA*>(lParam);
        if (io == nullptr || wParam >= state->items.size())
            return 0;
        const CLvItem& item = state->items[wParam];
        // A negative sub item is read as 0 here, while the setting messages refuse it.
        const size_t sub = static_cast<size_t>(std::max(0, io->iSubItem));
        const std::string text = sub < item.texts.size() ? item.texts[sub] : std::string();
        CopyText(text, io->pszText, io->cchTextMax);
        // The length that fits the buffer, without the closing zero: a text of 10 characters with
        // cchTextMax 5 answers 4.
        return static_cast<LRESULT>(
            std::min<size_t>(text.size(), static_cast<size_t>(std::max(0, io->cchTextMax - 1))));
    }
    default:
        return std::nullopt;
    }
}

// Item states (selection, focus, check boxes), the extended styles and the image lists. Answers
// nothing for a message it does not handle.
std::optional<LRESULT> StateMessage(HWND hwnd, CListViewState* state, UINT message, WPARAM wParam,
                                    LPARAM lParam)
{
    switch (message) {
    case LVM_SETITEMSTATE: {
        const auto* in = reinterpret_cast<const LVITEMA*>(lParam);
        if (in == nullptr)
            return FALSE;
        // The cast turns an index of -1 back into a negative number, which makes SetStates apply
        // the change to all items.
        SetStates(hwnd, state,
                  static_cast<int>(static_cast<intptr_t>(static_cast<int32_t>(wParam))), in->state,
                  in->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return wParam < state->items.size()
                   ? static_cast<LRESULT>(state->items[wParam].state & static_cast<UINT>(lParam))
                   : 0;
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(state->items.begin(), state->items.end(),
                             [](const CLvItem& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: {
        const int start = static_cast<int>(static_cast<int32_t>(wParam));
        const UINT flags = LOWORD(static_cast<uintptr_t>(lParam));
        // The search begins after the given item, so -1 starts at item 0 and passing each answer
        // back in walks through all matches. If both flags are given an item must meet both; with
        // neither, the next item is the answer. -1 ends the walk.
        for (int i = start + 1; i < static_cast<int>(state->items.size()); ++i) {
            const UINT s = state->items[static_cast<size_t>(i)].state;
            if (((flags & LVNI_SELECTED) == 0 || (s & LVIS_SELECTED) != 0) &&
                ((flags & LVNI_FOCUSED) == 0 || (s & LVIS_FOCUSED) != 0))
                return i;
        }
        return -1;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = state->extended;
        // A mask of 0 means that all bits are replaced; otherwise only the masked ones change and
        // the rest keep their values.
        const DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        state->extended = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // Runs only when check boxes are switched on. Items without a state image get the empty
        // box, and those that already have one keep it. No notifications are sent for this.
        if ((state->extended & LVS_EX_CHECKBOXES) != 0 && (old & LVS_EX_CHECKBOXES) == 0)
            for (CLvItem& item : state->items)
                if ((item.state & LVIS_STATEIMAGEMASK) == 0)
                    item.state |= INDEXTOSTATEIMAGEMASK(1);
        if ((state->extended & LVS_EX_INFOTIP) != 0)
            ToolTipsOf(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(state->extended);
    case LVM_SETIMAGELIST: {
        // There are three image list slots, 0 to 2, and only LVSIL_SMALL is drawn. The previous
        // handle goes back to the caller; it is not destroyed here.
        if (wParam > 2)
            return 0;
        const HIMAGELIST old = state->images[wParam];
        state->images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return wParam <= 2 ? reinterpret_cast<LRESULT>(state->images[wParam]) : 0;
    default:
        return std::nullopt;
    }
}

// Geometry, hit tests, scrolling, the mouse, focus and painting. Answers nothing for a message it
// does not handle.
std::optional<LRESULT> ViewMessage(HWND hwnd, CListViewState* state, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    switch (message) {
    case LVM_GETITEMRECT: {
        // The structure carries data both ways: on entry rect->left holds the part code, and on
        // return the whole rectangle is overwritten with the result.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || wParam >= state->items.size())
            return FALSE;
        *rect = ItemPart(hwnd, state, static_cast<int>(wParam), rect->left);
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (info == nullptr)
            return -1;
        HitTest(hwnd, state, info);
        // The plain hit test reports no column, although an item is still found when the point
        // lies in a later column.
        if (message == LVM_HITTEST)
            info->iSubItem = 0;
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE: {
        const int index = static_cast<int>(static_cast<int32_t>(wParam));
        if (!ValidItem(state, index))
            return FALSE; // the top row is always an item of the list
        RECT client;
        GetClientRect(hwnd, &client);
        // Counts only rows that fit completely, and at least one, so a very small window still
        // scrolls to the item itself.
        const int rows =
            std::max(1, static_cast<int>(client.bottom - HeaderHeight(hwnd)) / kListViewRowHeight);
        // Scrolls no further than needed. With top 0 and 10 full rows, item 12 sets top to 3,
        // which shows items 3 to 12. An item already in view leaves top unchanged.
        if (index < state->top)
            state->top = index;
        else if (index >= state->top + rows)
            state->top = index - rows + 1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        return state->top;
    case WM_MOUSEWHEEL: {
        const int delta = static_cast<int16_t>(HIWORD(wParam));
        // One wheel notch is 120, so it moves three rows; a positive delta scrolls towards the
        // start. The clamp keeps top on an existing item, or at 0 in an empty list.
        state->top = std::clamp(state->top - delta / 40, 0,
                                std::max(0, static_cast<int>(state->items.size()) - 1));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Click(hwnd, state, lParam, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc, state);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Paint fills the whole client area, so a separate erase is not needed.
    case WM_ERASEBKGND:
        return 1;
    default:
        return std::nullopt;
    }
}

// The message groups in the order the window procedure asks them.
using MessageGroup = std::optional<LRESULT> (*)(HWND, CListViewState*, UINT, WPARAM, LPARAM);
// The first group that answers ends the search, so a message claimed by an early group does not
// reach the later ones. Keep this in mind when adding a case for a message that another group
// already handles.
constexpr MessageGroup kMessageGroups[] = {WindowMessage, LabelEditMessage, ColumnMessage,
                                           ItemMessage,   StateMessage,     ViewMessage};

} // namespace

// Font messages are tried first, then the groups in order, then the default procedure. A group's
// answer counts as handled because it is present, not because of its value: a result of 0 also
// stops the search, and only std::nullopt passes the message on.
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CListViewState* state = StateOf(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    for (const MessageGroup group : kMessageGroups)
        if (const std::optional<LRESULT> handled = group(hwnd, state, message, wParam, lParam))
            return *handled;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Makes the file-local HeaderProc available outside this file as the window procedure of the
// header.
LRESULT ListViewHeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return HeaderProc(hwnd, message, wParam, lParam);
}
