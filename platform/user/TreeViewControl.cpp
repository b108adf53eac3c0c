// "SysTreeView32": items and their messages, the layout of the shown rows, painting, clicks,
// keys and the TVN_ notices. Label editing is in TreeViewLabelEdit.cpp.
//
// Each row is laid out from the left: the indent of its depth (one more with lines or buttons at
// the root), the button, the state image (with a state image list and a state index), the image
// (with a normal image list), then the label.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/user/CommonControls.h"
#include "platform/user/StyledDrawing.h"
#include "platform/user/TreeViewState.h"

namespace treeview {

// Keeps a tree as a table of items by id, with the kids lists and the root list giving the order,
// and flattens its expanded part into rows for layout, painting and hit tests. TreeViewProc offers
// each message to the font handling, then to ItemMessage, then to its own mouse, key and paint
// cases. Clicks and keys end in Expand or Select, which ask the parent before a change and tell it
// afterwards. A notice runs parent code that may delete items or destroy the window, so callers
// then check IsWindow and look items up again by id.
CTreeViewState* StateOf(HWND hwnd) { return ControlStateOf<CTreeViewState>(hwnd); }

// The handle is turned into an id and looked up, never dereferenced, so a stale handle gives null.
// The pointer returned is good only while the item exists; do not keep it across a notice.
CTvItem* Find(CTreeViewState* state, HTREEITEM handle)
{
    if (state == nullptr || handle == nullptr)
        return nullptr;
    auto it = state->items.find(IdOf(handle));
    return it != state->items.end() ? &it->second : nullptr;
}

namespace {

// Walks depth first, each parent before its kids, and skips what lies under a collapsed item.
// Roots A (expanded, with kids B and C) and D give A at depth 0, B and C at depth 1, then D at
// depth 0.
void AddRows(const CTreeViewState* state, const std::vector<ItemId>& ids, int depth,
             std::vector<CTvRow>& rows)
{
    for (ItemId id : ids) {
        rows.push_back({id, depth});
        // at() throws for an id with no item, so the kids lists and the item table must be changed
        // together.
        const CTvItem& item = state->items.at(id);
        if ((item.state & TVIS_EXPANDED) != 0)
            AddRows(state, item.kids, depth + 1, rows);
    }
}

// A positive children count shows a button before any kid exists, so the parent can insert the
// kids when TVN_ITEMEXPANDING arrives.
bool HasButton(const CTvItem& item) { return !item.kids.empty() || item.children > 0; }

// Client coordinates. A part left at zero is an empty rectangle, which PtInRect does not match and
// Paint does not draw.
struct SRowLayout {
    RECT row;
    RECT button;
    RECT stateIcon; // empty when none
    RECT icon;      // empty when none
    RECT label;
};

int LabelWidth(HWND hwnd, const CTreeViewState* state, const std::string& text)
{
    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectControlFont(hdc, state);
    SIZE extent{};
    GetTextExtentPoint32A(hdc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    // The 6 extra pixels are the 3-pixel margins that Paint takes off each side of the label
    // before drawing the text.
    return extent.cx + 6;
}

// With indent 19 and TVS_LINESATROOT, a row at depth 1 starts at x = 2 * 19 = 38: button 19 to 38,
// state image 38 to 54, a 16-pixel icon 54 to 70, label from 72. With top at 3, row 5 lies at y =
// 2 * 18 = 36.
SRowLayout Layout(HWND hwnd, const CTreeViewState* state, const CTvRow& row, int index)
{
    SRowLayout l{};
    RECT client;
    GetClientRect(hwnd, &client);
    const int top = (index - state->top) * kTreeViewRowHeight;
    l.row = RECT{0, top, client.right, top + kTreeViewRowHeight};
    const DWORD style = StyleOf(hwnd);
    const int rootLevel = (style & TVS_LINESATROOT) != 0 ? 1 : 0;
    int x = (row.depth + rootLevel) * state->indent;
    // Without TVS_LINESATROOT a root has x = 0, so its button falls left of the client area, where
    // it is neither drawn nor hit.
    l.button = RECT{x - state->indent, top, x, top + kTreeViewRowHeight};
    const CTvItem& item = state->items.at(row.id);
    // The state image index sits in bits 12 to 15, so 0x2000 means image 2; 0 means no state image
    // and takes no space.
    const UINT stateIndex = (item.state & TVIS_STATEIMAGEMASK) >> 12;
    if (state->images[TVSIL_STATE] != nullptr && stateIndex > 0) {
        l.stateIcon = RECT{x, top + 1, x + 16, top + 17};
        x += 16;
    }
    // The icon's space is taken on every row once a normal list is set, so labels of equal depth
    // line up unless their state images differ.
    if (state->images[TVSIL_NORMAL] != nullptr) {
        int cx = 16;
        int cy = 16;
        ImageList_GetIconSize(state->images[TVSIL_NORMAL], &cx, &cy);
        l.icon = RECT{x, top + 1, x + cx, top + 1 + cy};
        x += cx + 2;
    }
    l.label = RECT{x, top, x + LabelWidth(hwnd, state, item.text), top + kTreeViewRowHeight};
    return l;
}

// Answers -1 for an id that has no row, such as an item under a collapsed one or the id 0 that
// stands for no item.
int RowIndex(const std::vector<CTvRow>& rows, ItemId id)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return static_cast<int>(i);
    return -1;
}

void HitTest(HWND hwnd, CTreeViewState* state, TVHITTESTINFO* info)
{
    info->hItem = nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    const POINT p = info->pt;
    info->flags = 0;
    if (p.x < 0)
        info->flags |= TVHT_TOLEFT;
    if (p.x >= client.right)
        info->flags |= TVHT_TORIGHT;
    if (p.y < 0)
        info->flags |= TVHT_ABOVE;
    if (p.y >= client.bottom)
        info->flags |= TVHT_BELOW;
    // Outside the client area the flags combine, so a point above and to the left carries both,
    // and no item is reported.
    if (info->flags != 0)
        return;
    const std::vector<CTvRow> rows = Rows(state);
    // The y coordinate is not negative here, so the division rounds down: with top at 3, y = 40
    // gives row 3 + 2 = 5.
    const int index = state->top + p.y / kTreeViewRowHeight;
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        info->flags = TVHT_NOWHERE;
        return;
    }
    const SRowLayout l = Layout(hwnd, state, rows[static_cast<size_t>(index)], index);
    info->hItem = HandleOf(rows[static_cast<size_t>(index)].id);
    const CTvItem& item = state->items.at(rows[static_cast<size_t>(index)].id);
    // Parts that are absent have empty rectangles and fall through. The 2-pixel gap between icon
    // and label matches none of them and counts as indent, as does a button's place when no button
    // is shown.
    if (PtInRect(&l.label, p))
        info->flags = TVHT_ONITEMLABEL;
    else if (PtInRect(&l.icon, p))
        info->flags = TVHT_ONITEMICON;
    else if (PtInRect(&l.stateIcon, p))
        info->flags = TVHT_ONITEMSTATEICON;
    else if (PtInRect(&l.button, p) && HasButton(item) && (StyleOf(hwnd) & TVS_HASBUTTONS) != 0)
        info->flags = TVHT_ONITEMBUTTON;
    else if (p.x >= l.label.right)
        info->flags = TVHT_ONITEMRIGHT;
    else
        info->flags = TVHT_ONITEMINDENT;
}

// Removes an item and its descendants, telling the parent of each (children first).
void DeleteSubtree(HWND hwnd, CTreeViewState* state, ItemId id)
{
    auto it = state->items.find(id);
    if (it == state->items.end())
        return;
    // A copy, because each nested call removes its kid from this item's list, and the parent may
    // change the list as well while it handles the notices.
    const std::vector<ItemId> kids = it->second.kids;
    for (ItemId kid : kids)
        DeleteSubtree(hwnd, state, kid);
    if (!IsWindow(hwnd))
        return;
    // The notices for the kids may have led the parent to delete this item too, so the earlier
    // iterator cannot be trusted.
    it = state->items.find(id);
    if (it == state->items.end())
        return;
    NMTREEVIEWA nm{};
    nm.itemOld = Describe(state, id);
    // Unlink before the notice: the parent may ask the tree about it, and the item is gone.
    const CTvItem gone = it->second;
    std::vector<ItemId>& siblings =
        gone.parent != 0 ? state->items.at(gone.parent).kids : state->roots;
    // The id leaves its sibling list and the item table before the notice goes out, so a parent
    // that walks the tree from its handler finds no dangling id.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    state->items.erase(it);
    // The stored ids that name this item are cleared with it. A lost caret is not announced: no
    // TVN_SELCHANGED is sent and no other item is chosen.
    if (state->caret == id)
        state->caret = 0;
    if (state->dropHilite == id)
        state->dropHilite = 0;
    if (state->editItem == id)
        state->editItem = 0;
    if (state->pressItem == id)
        state->pressed = false;
    // The text belonged to the erased item, so the pointer must not reach the parent. The handle
    // and lParam remain, which lets the parent release its own data.
    nm.itemOld.pszText = nullptr;
    Notify(hwnd, &nm.hdr, TVN_DELETEITEMA);
}

// A null parent or TVI_ROOT means the top level; any other handle that is not found refuses the
// insert with null.
HTREEITEM Insert(HWND hwnd, CTreeViewState* state, const TVINSERTSTRUCTA* insert)
{
    if (insert == nullptr)
        return nullptr;
    ItemId parent = 0;
    if (insert->hParent != nullptr && insert->hParent != TVI_ROOT) {
        if (Find(state, insert->hParent) == nullptr)
            return nullptr;
        parent = IdOf(insert->hParent);
    }
    // This reference is used again after the new item is added to the table, so items must be a
    // container whose references survive insertion, as those of the standard maps do.
    std::vector<ItemId>& siblings = parent != 0 ? state->items.at(parent).kids : state->roots;
    size_t at = siblings.size();
    if (insert->hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (insert->hInsertAfter != TVI_LAST && insert->hInsertAfter != nullptr &&
               insert->hInsertAfter != TVI_ROOT) {
        // Only siblings are searched, so an hInsertAfter from another branch, or one already
        // deleted, leaves the new item at the end.
        auto found = std::find(siblings.begin(), siblings.end(), IdOf(insert->hInsertAfter));
        if (found != siblings.end())
            at = static_cast<size_t>(found - siblings.begin()) + 1;
    }
    CTvItem item;
    const TVITEMA& in = insert->item;
    if ((in.mask & TVIF_TEXT) != 0 && in.pszText != nullptr)
        item.text = in.pszText;
    if ((in.mask & TVIF_IMAGE) != 0)
        item.image = in.iImage;
    if ((in.mask & TVIF_SELECTEDIMAGE) != 0)
        item.selectedImage = in.iSelectedImage;
    // TVIS_SELECTED is dropped, since selection at insertion would bypass Select and the caret.
    // Only bits named in stateMask are taken.
    if ((in.mask & TVIF_STATE) != 0)
        item.state = in.state & in.stateMask & ~TVIS_SELECTED;
    if ((in.mask & TVIF_CHILDREN) != 0)
        item.children = in.cChildren;
    if ((in.mask & TVIF_PARAM) != 0)
        item.data = in.lParam;
    item.parent = parent;
    // Ids are counted upwards and not reused on deletion, which is what keeps an old handle from
    // matching a newer item.
    const ItemId id = state->nextId++;
    state->items.emplace(id, std::move(item));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), id);
    InvalidateRect(hwnd, nullptr, TRUE);
    return HandleOf(id);
}

// Cuts the text to fit and always ends it with a zero when it writes: "Hello" into a size of 4
// becomes "Hel". A null buffer or a size of 0 or less is left untouched.
void CopyText(const std::string& text, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

BOOL GetItem(CTreeViewState* state, TVITEMA* out)
{
    CTvItem* item = out != nullptr ? Find(state, out->hItem) : nullptr;
    if (item == nullptr)
        return FALSE;
    if ((out->mask & TVIF_TEXT) != 0)
        CopyText(item->text, out->pszText, out->cchTextMax);
    if ((out->mask & TVIF_IMAGE) != 0)
        out->iImage = item->image;
    if ((out->mask & TVIF_SELECTEDIMAGE) != 0)
        out->iSelectedImage = item->selectedImage;
    if ((out->mask & TVIF_STATE) != 0)
        out->state = item->state & out->stateMask;
    // Real kids win over the count the caller stored: an item that has any reports 1, and the
    // stored value counts only while there are none.
    if ((out->mask & TVIF_CHILDREN) != 0)
        out->cChildren = item->kids.empty() ? item->children : 1;
    if ((out->mask & TVIF_PARAM) != 0)
        out->lParam = item->data;
    return TRUE;
}

// Declared ahead because the two call each other: Expand moves a hidden caret with Select, and
// Select opens collapsed ancestors through EnsureVisible and Expand.
BOOL Select(HWND hwnd, CTreeViewState* state, ItemId id, UINT action);

BOOL SetItem(HWND hwnd, CTreeViewState* state, const TVITEMA* in)
{
    CTvItem* item = in != nullptr ? Find(state, in->hItem) : nullptr;
    if (item == nullptr)
        return FALSE;
    if ((in->mask & TVIF_TEXT) != 0)
        item->text = in->pszText != nullptr ? in->pszText : "";
    if ((in->mask & TVIF_IMAGE) != 0)
        item->image = in->iImage;
    if ((in->mask & TVIF_SELECTEDIMAGE) != 0)
        item->selectedImage = in->iSelectedImage;
    if ((in->mask & TVIF_CHILDREN) != 0)
        item->children = in->cChildren;
    if ((in->mask & TVIF_PARAM) != 0)
        item->data = in->lParam;
    // Only bits in stateMask change: state 0x0020 with mask 0xF000 and new bits 0x2000 becomes
    // 0x2020. Changing TVIS_EXPANDED this way shows or hides the kids without the expanding
    // notices.
    if ((in->mask & TVIF_STATE) != 0) {
        // The selection is the caret's: setting TVIS_SELECTED is kept in the state bits, as a
        // highlight the caller draws attention with, without moving the caret.
        item->state = (item->state & ~in->stateMask) | (in->state & in->stateMask);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// Returns TRUE with no notice when the item is already as asked, and FALSE when the item is
// unknown, the action is empty or the parent refuses.
BOOL Expand(HWND hwnd, CTreeViewState* state, ItemId id, UINT code)
{
    auto it = state->items.find(id);
    if (it == state->items.end())
        return FALSE;
    const bool expanded = (it->second.state & TVIS_EXPANDED) != 0;
    // The low two bits choose: 1 collapses, 2 expands, 3 toggles and 0 does nothing. Higher bits
    // are ignored.
    const UINT action = code & 0x3;
    bool expand = action == TVE_TOGGLE ? !expanded : action == TVE_EXPAND;
    if (action == 0 || expand == expanded)
        return action != 0;
    NMTREEVIEWA nm{};
    nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew = Describe(state, id);
    // The parent may insert kids during this notice, or answer nonzero to keep the item as it is.
    if (Notify(hwnd, &nm.hdr, TVN_ITEMEXPANDINGA) != 0 || !IsWindow(hwnd))
        return FALSE;
    // Looked up afresh, since the handler may have deleted the item.
    it = state->items.find(id);
    if (it == state->items.end())
        return FALSE;
    if (expand)
        it->second.state |= TVIS_EXPANDED;
    else
        it->second.state &= ~TVIS_EXPANDED;
    // A caret hidden under a collapsed item moves to that item.
    if (!expand && state->caret != 0 && RowIndex(Rows(state), state->caret) < 0)
        Select(hwnd, state, id, TVC_UNKNOWN);
    if (!IsWindow(hwnd))
        return TRUE;
    // Collapsing can leave fewer rows than the scroll position, so top is brought back to the last
    // row, or to 0 in an empty tree.
    state->top = std::clamp(state->top, 0, std::max(0, static_cast<int>(Rows(state).size()) - 1));
    InvalidateRect(hwnd, nullptr, TRUE);
    // Described again to carry the new state bits. If the item has vanished by now, the
    // description is all zeros.
    nm.itemNew = Describe(state, id);
    Notify(hwnd, &nm.hdr, TVN_ITEMEXPANDEDA);
    return TRUE;
}

// The item must exist, because at() throws otherwise. Expanding ancestors sends notices, so a
// caller checks the window and the item again afterwards.
void EnsureVisible(HWND hwnd, CTreeViewState* state, ItemId id)
{
    for (ItemId up = state->items.at(id).parent; up != 0; up = state->items.at(up).parent) {
        if ((state->items.at(up).state & TVIS_EXPANDED) == 0) {
            Expand(hwnd, state, up, TVE_EXPAND);
            // The loop step reads the parent of up, so it must stop when either item, or the
            // window and its state, is gone.
            if (!IsWindow(hwnd) || state->items.count(id) == 0 || state->items.count(up) == 0)
                return;
        }
    }
    const int index = RowIndex(Rows(state), id);
    RECT client;
    GetClientRect(hwnd, &client);
    // Counts whole rows only, and at least one. A client height of 100 holds 5 rows; with top 2,
    // row 9 is past the last shown, so top becomes 9 - 5 + 1 = 5.
    const int shown = std::max(1, static_cast<int>(client.bottom) / kTreeViewRowHeight);
    // If an ancestor's expansion was refused, the index is -1 and neither case applies, so the
    // scroll position stays.
    if (index >= 0 && index < state->top)
        state->top = index;
    else if (index >= state->top + shown)
        state->top = index - shown + 1;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Moves the caret, asking the parent first (TVN_SELCHANGING) and telling it after.
BOOL Select(HWND hwnd, CTreeViewState* state, ItemId id, UINT action)
{
    // Id 0 is allowed and clears the caret.
    if (id != 0 && state->items.count(id) == 0)
        return FALSE;
    // Choosing the current caret again counts as success and sends no notices.
    if (id == state->caret)
        return TRUE;
    NMTREEVIEWA nm{};
    nm.action = action;
    nm.itemOld = state->caret != 0 ? Describe(state, state->caret) : TVITEMA{};
    nm.itemNew = id != 0 ? Describe(state, id) : TVITEMA{};
    if (Notify(hwnd, &nm.hdr, TVN_SELCHANGINGA) != 0 || !IsWindow(hwnd))
        return FALSE;
    // The item was there before the question to the parent but may be deleted by the handler, so
    // it is checked a second time.
    if (id != 0 && state->items.count(id) == 0)
        return FALSE;
    if (state->caret != 0 && state->items.count(state->caret) != 0)
        state->items.at(state->caret).state &= ~TVIS_SELECTED;
    // The caret is set before EnsureVisible, so handlers of the expanding notices it may send
    // already see the new selection.
    state->caret = id;
    if (id != 0) {
        state->items.at(id).state |= TVIS_SELECTED;
        EnsureVisible(hwnd, state, id);
        if (!IsWindow(hwnd))
            return TRUE;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    nm.itemOld = nm.itemOld.hItem != nullptr && Find(state, nm.itemOld.hItem) != nullptr
                     ? Describe(state, IdOf(nm.itemOld.hItem))
                     : nm.itemOld;
    nm.itemNew = id != 0 ? Describe(state, id) : TVITEMA{};
    Notify(hwnd, &nm.hdr, TVN_SELCHANGEDA);
    return TRUE;
}

HTREEITEM NextItem(HWND hwnd, CTreeViewState* state, UINT code, HTREEITEM from)
{
    // These codes need no starting item, so they are answered before the handle is looked up; the
    // rest give null for an unknown handle.
    switch (code) {
    case TVGN_ROOT:
        return state->roots.empty() ? nullptr : HandleOf(state->roots.front());
    case TVGN_CARET:
        return state->caret != 0 ? HandleOf(state->caret) : nullptr;
    case TVGN_DROPHILITE:
        return state->dropHilite != 0 ? HandleOf(state->dropHilite) : nullptr;
    case TVGN_FIRSTVISIBLE: {
        const std::vector<CTvRow> rows = Rows(state);
        return state->top < static_cast<int>(rows.size())
                   ? HandleOf(rows[static_cast<size_t>(state->top)].id)
                   : nullptr;
    }
    default:
        break;
    }
    CTvItem* item = Find(state, from);
    if (item == nullptr)
        return nullptr;
    const ItemId id = IdOf(from);
    const std::vector<ItemId>& siblings =
        item->parent != 0 ? state->items.at(item->parent).kids : state->roots;
    const auto at = std::find(siblings.begin(), siblings.end(), id);
    switch (code) {
    case TVGN_NEXT:
        return at + 1 < siblings.end() ? HandleOf(*(at + 1)) : nullptr;
    case TVGN_PREVIOUS:
        return at != siblings.begin() ? HandleOf(*(at - 1)) : nullptr;
    case TVGN_PARENT:
        return item->parent != 0 ? HandleOf(item->parent) : nullptr;
    case TVGN_CHILD:
        return item->kids.empty() ? nullptr : HandleOf(item->kids.front());
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const std::vector<CTvRow> rows = Rows(state);
        const int index = RowIndex(rows, id);
        // Neighbours come from the flattened rows, so the one after an expanded item with kids is
        // its first kid. Visible here means not hidden by a collapsed ancestor; the row may still
        // be scrolled out of view.
        const int next = index + (code == TVGN_NEXTVISIBLE ? 1 : -1);
        return index >= 0 && next >= 0 && next < static_cast<int>(rows.size())
                   ? HandleOf(rows[static_cast<size_t>(next)].id)
                   : nullptr;
    }
    default:
        (void)hwnd;
        return nullptr;
    }
}

void Paint(HWND hwnd, HDC hdc, CTreeViewState* state)
{
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectControlFont(hdc, state);
    SetBkMode(hdc, TRANSPARENT);
    const DWORD style = StyleOf(hwnd);
    const bool focused = GetFocus() == hwnd;
    // Without focus the selection is not drawn unless TVS_SHOWSELALWAYS is set.
    const bool showSelection = focused || (style & TVS_SHOWSELALWAYS) != 0;
    const std::vector<CTvRow> rows = Rows(state);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    for (int i = state->top; i < static_cast<int>(rows.size()); ++i) {
        const SRowLayout l = Layout(hwnd, state, rows[static_cast<size_t>(i)], i);
        // Rows run downwards, so the first one below the client area ends the loop and later
        // labels are not measured.
        if (l.row.top >= client.bottom)
            break;
        const CTvItem& item = state->items.at(rows[static_cast<size_t>(i)].id);
        if ((style & TVS_HASBUTTONS) != 0 && HasButton(item) && l.button.right > 0) {
            const int cx = (l.button.left + l.button.right) / 2;
            const int cy = (l.button.top + l.button.bottom) / 2;
            // Rectangle leaves out its right and bottom edges and LineTo its end pixel, so cx - 4
            // to cx + 5 is a box 9 pixels wide and cx - 2 to cx + 3 a stroke of 5, both centred on
            // cx.
            Rectangle(hdc, cx - 4, cy - 4, cx + 5, cy + 5);
            MoveToEx(hdc, cx - 2, cy, nullptr);
            LineTo(hdc, cx + 3, cy);
            // A collapsed item gets the upright stroke too, which turns the minus into a plus.
            if ((item.state & TVIS_EXPANDED) == 0) {
                MoveToEx(hdc, cx, cy - 2, nullptr);
                LineTo(hdc, cx, cy + 3);
            }
        }
        if (l.stateIcon.right > l.stateIcon.left)
            ImageList_Draw(state->images[TVSIL_STATE],
                           static_cast<int>((item.state & TVIS_STATEIMAGEMASK) >> 12), hdc,
                           l.stateIcon.left, l.stateIcon.top, ILD_NORMAL);
        // Follows the item's own state bit, not the caret, so an item marked through TVM_SETITEM
        // is highlighted as well.
        const bool selected = (item.state & TVIS_SELECTED) != 0 && showSelection;
        if (l.icon.right > l.icon.left)
            ImageList_Draw(state->images[TVSIL_NORMAL], selected ? item.selectedImage : item.image,
                           hdc, l.icon.left, l.icon.top, ILD_NORMAL);
        // A drop target gets the highlight colours but keeps its normal image, as only selected
        // switches the image.
        const bool hilite = selected || (item.state & TVIS_DROPHILITED) != 0;
        if (hilite)
            DrawStyledItemBackground(hdc, l.label, true, false, focused);
        else if (focused && rows[static_cast<size_t>(i)].id == state->caret)
            DrawStyledFocusFrame(hdc, l.label);
        SetTextColor(hdc, GetSysColor(hilite ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = l.label;
        InflateRect(&text, -3, 0);
        DrawTextA(hdc, item.text.c_str(), -1, &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    SelectObject(hdc, oldFont);
}

// Both halves are signed, as a point left of or above the client area is negative.
POINT PointOf(LPARAM lParam)
{
    return POINT{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                 static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
}

void Click(HWND hwnd, CTreeViewState* state, LPARAM lParam, bool twice)
{
    // Read before SetFocus, which would make it true: a click that only brings the focus to the
    // tree must not start a label edit.
    const bool hadFocus = GetFocus() == hwnd;
    SetFocus(hwnd); // a running label edit loses its focus here, which commits it
    if (!IsWindow(hwnd))
        return;
    TVHITTESTINFO hit{};
    hit.pt = PointOf(lParam);
    HitTest(hwnd, state, &hit);
    if (hit.hItem == nullptr)
        return;
    const ItemId id = IdOf(hit.hItem);
    // The button opens or closes the item without moving the caret to it, and a double click on it
    // toggles again.
    if ((hit.flags & TVHT_ONITEMBUTTON) != 0) {
        Expand(hwnd, state, id, TVE_TOGGLE);
        return;
    }
    if ((hit.flags & TVHT_ONITEM) == 0)
        return;
    if (twice) {
        NMHDR nm{};
        // A nonzero answer to NM_DBLCLK means the parent dealt with it and suppresses the toggle.
        if (Notify(hwnd, &nm, NM_DBLCLK) == 0 && IsWindow(hwnd) && state->items.count(id) != 0)
            Expand(hwnd, state, id, TVE_TOGGLE);
        return;
    }
    // A click on the label of the caret item of a focused tree edits it.
    const bool edit = hadFocus && state->caret == id && (hit.flags & TVHT_ONITEMLABEL) != 0 &&
                      (StyleOf(hwnd) & TVS_EDITLABELS) != 0;
    // The edit decision above comes first because after this call the caret is this item on any
    // successful click, and every first click would open the editor.
    if (!Select(hwnd, state, id, TVC_BYMOUSE) || !IsWindow(hwnd))
        return;
    if (edit) {
        BeginLabelEdit(hwnd, state, id);
        return;
    }
    // Arms TrackDrag only once the selection went through. The last notice may have deleted the
    // item, which TrackDrag checks before using the id.
    state->pressed = true;
    state->pressItem = id;
    state->pressPoint = hit.pt;
}

constexpr WPARAM kLeftButtonKey = 0x0001; // the left button's bit in a mouse message's keys

// A move with the button held away from where it went down reports the start of a drag once.
void TrackDrag(HWND hwnd, CTreeViewState* state, WPARAM keys, LPARAM lParam)
{
    if (!state->pressed)
        return;
    // The tree does not capture the mouse here, so the release may have happened over another
    // window; the key bits of the next move reveal it.
    if ((keys & kLeftButtonKey) == 0) {
        state->pressed = false;
        return;
    }
    const POINT p = PointOf(lParam);
    // Up to 4 pixels on either axis still counts as a click: pressed at (10, 10), a move to (14,
    // 10) is ignored and one to (15, 10) starts the drag.
    if (std::abs(p.x - state->pressPoint.x) <= 4 && std::abs(p.y - state->pressPoint.y) <= 4)
        return;
    // Cleared before the notice, since the parent may run its own message loop for the drag and
    // further moves must not report it again.
    state->pressed = false;
    if ((StyleOf(hwnd) & TVS_DISABLEDRAGDROP) != 0 || state->items.count(state->pressItem) == 0)
        return;
    NMTREEVIEWA nm{};
    nm.action = 0;
    nm.itemNew = Describe(state, state->pressItem);
    // Where the button went down, not where the mouse is now.
    nm.ptDrag = state->pressPoint;
    Notify(hwnd, &nm.hdr, TVN_BEGINDRAGA);
}

void Key(HWND hwnd, CTreeViewState* state, WPARAM key)
{
    const std::vector<CTvRow> rows = Rows(state);
    if (rows.empty())
        return;
    // -1 when there is no caret or its row is hidden. Down then selects row 0 through -1 + 1, Up
    // is given 0 explicitly, and Left and Right do nothing.
    const int index = RowIndex(rows, state->caret);
    auto selectRow = [&](int i) {
        // Clamping keeps Up on the first row and Down on the last, where Select finds the caret
        // unchanged and sends nothing.
        i = std::clamp(i, 0, static_cast<int>(rows.size()) - 1);
        Select(hwnd, state, rows[static_cast<size_t>(i)].id, TVC_BYKEYBOARD);
    };
    switch (key) {
    case VK_UP:
        selectRow(index < 0 ? 0 : index - 1);
        return;
    case VK_DOWN:
        selectRow(index + 1);
        return;
    case VK_HOME:
        selectRow(0);
        return;
    case VK_END:
        selectRow(static_cast<int>(rows.size()) - 1);
        return;
    case VK_LEFT:
    case VK_RIGHT: {
        if (index < 0)
            return;
        const ItemId id = rows[static_cast<size_t>(index)].id;
        CTvItem& item = state->items.at(id);
        const bool expanded = (item.state & TVIS_EXPANDED) != 0;
        // Right first opens a closed item and, on the next press, enters its first kid. Left does
        // the reverse: it closes an open item, then moves to the parent.
        if (key == VK_RIGHT) {
            if (!expanded && HasButton(item))
                Expand(hwnd, state, id, TVE_EXPAND);
            else if (!item.kids.empty())
                Select(hwnd, state, item.kids.front(), TVC_BYKEYBOARD);
        } else if (expanded) {
            Expand(hwnd, state, id, TVE_COLLAPSE);
        } else if (item.parent != 0) {
            Select(hwnd, state, item.parent, TVC_BYKEYBOARD);
        }
        return;
    }
    case 0x71: // F2
        if (state->caret != 0 && (StyleOf(hwnd) & TVS_EDITLABELS) != 0)
            BeginLabelEdit(hwnd, state, state->caret);
        return;
    default:
        return;
    }
}

// The item messages; nothing for another message.
std::optional<LRESULT> ItemMessage(HWND hwnd, CTreeViewState* state, UINT message, WPARAM wParam,
                                   LPARAM lParam)
{
    switch (message) {
    case TVM_INSERTITEMA:
        return reinterpret_cast<LRESULT>(
            Insert(hwnd, state, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM: {
        const auto handle = reinterpret_cast<HTREEITEM>(lParam);
        if (handle == TVI_ROOT || handle == nullptr) {
            // A running label edit is ended without keeping its text before its item is deleted.
            EndLabelEdit(hwnd, state, false);
            // A copy, because DeleteSubtree takes each root out of state->roots as it goes.
            const std::vector<ItemId> roots = state->roots;
            for (ItemId id : roots) {
                if (!IsWindow(hwnd))
                    return TRUE;
                DeleteSubtree(hwnd, state, id);
            }
        } else {
            if (Find(state, handle) == nullptr)
                return FALSE;
            DeleteSubtree(hwnd, state, IdOf(handle));
        }
        if (IsWindow(hwnd)) {
            // Fewer rows may be left than the scroll position, so top is brought back into range.
            state->top =
                std::clamp(state->top, 0, std::max(0, static_cast<int>(Rows(state).size()) - 1));
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return TRUE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(state->items.size());
    case TVM_GETITEMA:
        return GetItem(state, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA:
        return SetItem(hwnd, state, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_GETITEMSTATE: {
        CTvItem* item = Find(state, reinterpret_cast<HTREEITEM>(wParam));
        return item != nullptr ? static_cast<LRESULT>(item->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_EXPAND:
        return Find(state, reinterpret_cast<HTREEITEM>(lParam)) != nullptr
                   ? Expand(hwnd, state, IdOf(reinterpret_cast<HTREEITEM>(lParam)),
                            static_cast<UINT>(wParam))
                   : FALSE;
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(
            NextItem(hwnd, state, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
        const auto handle = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle passes, as it serves to clear the caret or the drop target; any other must
        // name an existing item.
        if (handle != nullptr && Find(state, handle) == nullptr)
            return FALSE;
        if (wParam == TVGN_CARET)
            return Select(hwnd, state, IdOf(handle), TVC_UNKNOWN);
        if (wParam == TVGN_DROPHILITE) {
            // One item at a time is the drop target here, so the previous one loses its highlight
            // bit before the new one gets it.
            if (state->dropHilite != 0 && state->items.count(state->dropHilite) != 0)
                state->items.at(state->dropHilite).state &= ~TVIS_DROPHILITED;
            state->dropHilite = IdOf(handle);
            if (handle != nullptr)
                state->items.at(IdOf(handle)).state |= TVIS_DROPHILITED;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        if (wParam == TVGN_FIRSTVISIBLE && handle != nullptr) {
            EnsureVisible(hwnd, state, IdOf(handle));
            // EnsureVisible scrolls no further than needed, so the row is looked up afterwards and
            // put at the top. The answer is FALSE if the item has no row, for instance after a
            // refused expansion.
            const int index = IsWindow(hwnd) ? RowIndex(Rows(state), IdOf(handle)) : -1;
            if (index >= 0)
                state->top = index;
            return index >= 0;
        }
        return FALSE;
    }
    case TVM_ENSUREVISIBLE: {
        const auto handle = reinterpret_cast<HTREEITEM>(lParam);
        if (Find(state, handle) == nullptr)
            return FALSE;
        EnsureVisible(hwnd, state, IdOf(handle));
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr)
            return FALSE;
        // The item's handle comes in the rectangle's first bytes.
        HTREEITEM handle = nullptr;
        // Copied bytewise because a RECT is aligned for 32-bit values, which may be too little for
        // reading a pointer in place.
        std::memcpy(&handle, rect, sizeof handle);
        if (Find(state, handle) == nullptr)
            return FALSE;
        return ItemRect(hwnd, state, IdOf(handle), wParam != 0, rect);
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (info == nullptr)
            return 0;
        HitTest(hwnd, state, info);
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_GETINDENT:
        return state->indent;
    case TVM_SETINDENT:
        // A minimum of 4 keeps the levels apart and refuses zero or negative indents.
        state->indent = std::max(static_cast<int>(wParam), 4);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TVM_GETVISIBLECOUNT: {
        RECT client;
        GetClientRect(hwnd, &client);
        // Whole rows only, so a window lower than one row answers 0.
        return client.bottom / kTreeViewRowHeight;
    }
    case TVM_GETIMAGELIST:
        return wParam < 3 ? reinterpret_cast<LRESULT>(state->images[wParam]) : 0;
    case TVM_SETIMAGELIST: {
        if (wParam >= 3)
            return 0;
        // The previous list is handed back and not destroyed, so releasing it is up to the caller.
        HIMAGELIST old = state->images[wParam];
        state->images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_EDITLABELA: {
        const auto handle = reinterpret_cast<HTREEITEM>(lParam);
        if (Find(state, handle) == nullptr)
            return 0;
        return reinterpret_cast<LRESULT>(BeginLabelEdit(hwnd, state, IdOf(handle)));
    }
    case TVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(state->edit);
    case TVM_ENDEDITLABELNOW:
        EndLabelEdit(hwnd, state, wParam == 0);
        return TRUE;
    default:
        // Distinct from an answer of 0: an optional holding 0 still counts as answered in
        // TreeViewProc, and only this lets the message go on.
        return std::nullopt;
    }
}

} // namespace

// Built anew on each call, at a cost that grows with the number of unhidden items. The result
// holds ids and depths, not pointers, and does not follow later changes, so take it again after a
// notice.
std::vector<CTvRow> Rows(const CTreeViewState* state)
{
    std::vector<CTvRow> rows;
    AddRows(state, state->roots, 0, rows);
    return rows;
}

// Returns false and leaves rect alone for an item under a collapsed one. A row that is merely
// scrolled away still succeeds, with a rectangle outside the client area.
bool ItemRect(HWND hwnd, const CTreeViewState* state, ItemId id, bool labelOnly, RECT* rect)
{
    const std::vector<CTvRow> rows = Rows(state);
    const int index = RowIndex(rows, id);
    if (index < 0)
        return false;
    const SRowLayout l = Layout(hwnd, state, rows[static_cast<size_t>(index)], index);
    *rect = labelOnly ? l.label : l.row;
    return true;
}

// Waits for the parent's answer, and gives 0 without a parent, which callers take as consent. The
// parent casts the header's address to the larger structure, so the header must be that
// structure's first member.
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

TVITEMA Describe(CTreeViewState* state, ItemId id)
{
    TVITEMA out{};
    auto it = state->items.find(id);
    if (it == state->items.end())
        return out;
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    out.hItem = HandleOf(id);
    out.state = it->second.state;
    out.stateMask = 0xFFFFFFFFu;
    // Points into the item's own string, not a copy, so it holds only until the text changes or
    // the item is erased.
    out.pszText = it->second.text.data();
    out.cchTextMax = static_cast<int>(it->second.text.size()) + 1;
    out.iImage = it->second.image;
    out.iSelectedImage = it->second.selectedImage;
    out.lParam = it->second.data;
    return out;
}

} // namespace treeview

using namespace treeview;

LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CTreeViewState* state = StateOf(hwnd);
    // Messages can reach the window while it has no state attached, and they get the default
    // handling.
    if (state == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (HandleFontMessage(state, hwnd, message, wParam, lParam, &result))
        return result;
    if (std::optional<LRESULT> answer = ItemMessage(hwnd, state, message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_DESTROY: {
        EndLabelEdit(hwnd, state, false);
        if (!IsWindow(hwnd))
            return 0;
        // Items are deleted one by one, not dropped in bulk, so that the parent hears
        // TVN_DELETEITEM for each and can free what it keeps in lParam. The list is copied because
        // the deletions alter it.
        const std::vector<ItemId> roots = state->roots;
        for (ItemId id : roots) {
            if (!IsWindow(hwnd))
                return 0;
            DeleteSubtree(hwnd, state, id);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Click(hwnd, state, lParam, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        TrackDrag(hwnd, state, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        state->pressed = false;
        return 0;
    case WM_KEYDOWN:
        Key(hwnd, state, wParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The highlight and the caret's focus frame both depend on the focus, so gaining or losing
        // it needs a repaint.
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        Paint(hwnd, hdc, state);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint covers the whole background itself, so erasing beforehand would only cause
        // flicker.
        return 1;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
