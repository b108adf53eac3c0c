// "SysListView32": label editing and info tips.
//
// Label editing puts an "Edit" child over the item's label, subclassed here: Enter or the loss
// of its focus commits, Escape cancels, and the parent hears LVN_BEGINLABELEDIT before (TRUE
// refuses) and LVN_ENDLABELEDIT after (a null text when cancelled; TRUE keeps the new text).
// With LVS_EX_INFOTIP the list's own tool tip control shows, over each item, the text the
// parent gives for it through LVN_GETINFOTIP.
#include <vector>

#include "platform/user/LabelEdit.h"
#include "platform/user/ListViewState.h"

namespace listview {

// Ends the label edit: commit hands the typed text to the parent, otherwise a null text. The
// edit is destroyed afterwards; the focus returns to the list when the edit had it.
void EndLabelEdit(HWND hwnd, CListViewState* state, bool commit)
{
    if (state->edit == nullptr || state->ending)
        return;
    state->ending = true;
    const HWND edit = state->edit;
    const int index = state->editItem;
    std::vector<char> text = commit ? labeledit::TextOf(edit) : std::vector<char>(1, 0);
    NMLVDISPINFOA nm{};
    nm.item.mask = LVIF_TEXT | LVIF_PARAM;
    nm.item.iItem = ValidItem(state, index) ? index : -1;
    nm.item.lParam = ValidItem(state, index) ? state->items[static_cast<size_t>(index)].data : 0;
    nm.item.pszText = commit ? text.data() : nullptr;
    nm.item.cchTextMax = commit ? static_cast<int>(text.size()) : 0;
    const LRESULT keep = Notify(hwnd, &nm.hdr, LVN_ENDLABELEDITA);
    if (!IsWindow(hwnd))
        return;
    // The parent may have inserted or deleted items meanwhile: editItem follows the edited one
    // (-1 when it went).
    const int edited = state->editItem;
    if (commit && keep != 0 && ValidItem(state, edited)) {
        state->items[static_cast<size_t>(edited)].texts[0] = text.data();
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (IsWindow(edit) && GetFocus() == edit)
        SetFocus(hwnd);
    state->edit = nullptr;
    state->editItem = -1;
    if (IsWindow(edit))
        DestroyWindow(edit);
    state->ending = false;
}

// Starts editing an item's label (one edit at a time: a running one is committed first).
// Answers the edit, or null when the item does not exist or the parent refused.
HWND BeginLabelEdit(HWND hwnd, CListViewState* state, int index)
{
    EndLabelEdit(hwnd, state, true);
    if (!IsWindow(hwnd) || !ValidItem(state, index) || state->edit != nullptr)
        return nullptr;
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    const RECT label = ItemPart(hwnd, state, index, LVIR_LABEL);
    const std::string text = state->items[static_cast<size_t>(index)].texts[0];
    HWND edit = labeledit::Create(hwnd, text, label, state->font,
                                  &labeledit::Proc<CListViewState, &StateOf, &EndLabelEdit>);
    if (edit == nullptr)
        return nullptr;
    state->edit = edit; // the parent may ask for it (LVM_GETEDITCONTROL) while it decides
    state->editItem = index;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    const CLvItem& item = state->items[static_cast<size_t>(index)];
    NMLVDISPINFOA nm{};
    nm.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    nm.item.iItem = index;
    nm.item.state = item.state;
    nm.item.stateMask = 0xFFFFFFFFu;
    nm.item.lParam = item.data;
    nm.item.pszText = buffer.data();
    nm.item.cchTextMax = static_cast<int>(buffer.size());
    const LRESULT refused = Notify(hwnd, &nm.hdr, LVN_BEGINLABELEDITA);
    if (!IsWindow(hwnd))
        return nullptr;
    if (refused != 0 || state->edit != edit || !IsWindow(edit)) {
        if (state->edit == edit) {
            state->edit = nullptr;
            state->editItem = -1;
        }
        if (IsWindow(edit))
            DestroyWindow(edit);
        return nullptr;
    }
    return labeledit::Show(edit);
}

// The list's tool tip control with its one tool (the list itself, text by callback), made on
// first need.
HWND ToolTipsOf(HWND hwnd, CListViewState* state)
{
    if (state->tips != nullptr && IsWindow(state->tips))
        return state->tips;
    state->tips = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                  0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
    if (state->tips == nullptr)
        return nullptr;
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd;
    tool.uId = 0;
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(state->tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    return state->tips;
}

// A mouse move over the list: the tool covers the cell under the mouse, so that moving to
// another cell shows that cell's tip.
void TrackInfoTip(HWND hwnd, CListViewState* state, LPARAM position)
{
    HWND tips = ToolTipsOf(hwnd, state);
    if (tips == nullptr)
        return;
    LVHITTESTINFO hit{};
    hit.pt = POINT{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(position))),
                   static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(position)))};
    HitTest(hwnd, state, &hit);
    if (hit.iItem != state->tipItem || hit.iSubItem != state->tipSubItem) {
        SendMessageA(tips, TTM_POP, 0, 0);
        state->tipItem = hit.iItem;
        state->tipSubItem = hit.iSubItem;
        TOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = hwnd;
        tool.uId = 0;
        if (hit.iItem >= 0) {
            const RECT row = RowRect(hwnd, state, hit.iItem);
            int x = 0;
            for (int c = 0; c < hit.iSubItem; ++c)
                x += state->columns[static_cast<size_t>(c)].width;
            tool.rect =
                RECT{x, row.top, x + state->columns[static_cast<size_t>(hit.iSubItem)].width,
                     row.bottom};
        }
        SendMessageA(tips, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    if (hit.iItem < 0)
        return;
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = position;
    SendMessageA(tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// The tool tip asks for its text: the parent gives the item's info tip.
void AnswerInfoTip(HWND hwnd, CListViewState* state, TOOLTIPTEXTA* request)
{
    request->lpszText = nullptr;
    request->szText[0] = 0;
    if (!ValidItem(state, state->tipItem))
        return;
    std::vector<char> buffer(kInfoTipMax, 0);
    NMLVGETINFOTIPA nm{};
    nm.dwFlags = LVGIT_UNFOLDED;
    nm.pszText = buffer.data();
    nm.cchTextMax = kInfoTipMax;
    nm.iItem = state->tipItem;
    nm.iSubItem = state->tipSubItem;
    nm.lParam = state->items[static_cast<size_t>(state->tipItem)].data;
    Notify(hwnd, &nm.hdr, LVN_GETINFOTIPA);
    if (!IsWindow(hwnd))
        return;
    buffer.back() = 0;
    state->tipText = buffer.data();
    request->lpszText = state->tipText.data();
}

} // namespace listview
