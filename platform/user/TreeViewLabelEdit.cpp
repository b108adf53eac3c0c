// "SysTreeView32": label editing.
//
// Label editing puts an "Edit" child over the item's label, subclassed here: Enter or the loss
// of its focus commits, Escape cancels, and the parent hears TVN_BEGINLABELEDIT before (TRUE
// refuses) and TVN_ENDLABELEDIT after (a null text when cancelled; TRUE keeps the new text).
#include <vector>

#include "platform/user/LabelEdit.h"
#include "platform/user/TreeViewState.h"

namespace treeview {

void EndLabelEdit(HWND hwnd, CTreeViewState* state, bool commit)
{
    if (state->edit == nullptr || state->ending)
        return;
    state->ending = true;
    const HWND edit = state->edit;
    std::vector<char> text = commit ? labeledit::TextOf(edit) : std::vector<char>(1, 0);
    NMTVDISPINFOA nm{};
    nm.item = Describe(state, state->editItem); // empty when the item went meanwhile
    nm.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
    nm.item.pszText = commit ? text.data() : nullptr;
    nm.item.cchTextMax = commit ? static_cast<int>(text.size()) : 0;
    const LRESULT keep = Notify(hwnd, &nm.hdr, TVN_ENDLABELEDITA);
    if (!IsWindow(hwnd))
        return;
    auto it = state->items.find(state->editItem);
    if (commit && keep != 0 && it != state->items.end()) {
        it->second.text = text.data();
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (IsWindow(edit) && GetFocus() == edit)
        SetFocus(hwnd);
    state->edit = nullptr;
    state->editItem = 0;
    if (IsWindow(edit))
        DestroyWindow(edit);
    state->ending = false;
}

HWND BeginLabelEdit(HWND hwnd, CTreeViewState* state, ItemId id)
{
    EndLabelEdit(hwnd, state, true);
    if (!IsWindow(hwnd) || state->items.count(id) == 0 || state->edit != nullptr)
        return nullptr;
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    RECT label{};
    if (!ItemRect(hwnd, state, id, true, &label))
        return nullptr; // a hidden item's label is not edited
    const std::string text = state->items.at(id).text;
    RECT client;
    GetClientRect(hwnd, &client);
    const int right =
        std::max<int>(label.right + 40, std::min<int>(client.right, label.left + 120));
    const RECT place{label.left, label.top, right, label.bottom};
    HWND edit = labeledit::Create(hwnd, text, place, state->font,
                                  &labeledit::Proc<CTreeViewState, &StateOf, &EndLabelEdit>);
    if (edit == nullptr)
        return nullptr;
    state->edit = edit; // the parent may ask for it (TVM_GETEDITCONTROL) while it decides
    state->editItem = id;
    NMTVDISPINFOA nm{};
    nm.item = Describe(state, id);
    const LRESULT refused = Notify(hwnd, &nm.hdr, TVN_BEGINLABELEDITA);
    if (!IsWindow(hwnd))
        return nullptr;
    if (refused != 0 || state->edit != edit || !IsWindow(edit) || state->editItem == 0) {
        if (state->edit == edit) {
            state->edit = nullptr;
            state->editItem = 0;
        }
        if (IsWindow(edit))
            DestroyWindow(edit);
        return nullptr;
    }
    return labeledit::Show(edit);
}

} // namespace treeview
