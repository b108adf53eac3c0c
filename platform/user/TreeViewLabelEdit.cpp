// "SysTreeView32": label editing.
//
// Label editing puts an "Edit" child over the item's label, subclassed here: Enter or the loss
// of its focus commits, Escape cancels, and the parent hears TVN_BEGINLABELEDIT before (TRUE
// refuses) and TVN_ENDLABELEDIT after (a null text when cancelled; TRUE keeps the new text).
#include <vector>

#include "platform/user/TreeViewState.h"

namespace treeview {

namespace {

LRESULT LabelEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND tree = GetParent(edit);
    CTreeViewState* state = tree != nullptr ? StateOf(tree) : nullptr;
    const bool editing = state != nullptr && state->edit == edit;
    if (editing && message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        EndLabelEdit(tree, state, wParam == VK_RETURN);
        return 0;
    }
    const LRESULT result = CallWindowProcA(&EditProc, edit, message, wParam, lParam);
    if (editing && message == WM_KILLFOCUS && IsWindow(tree)) {
        state = StateOf(tree);
        if (state != nullptr && state->edit == edit)
            EndLabelEdit(tree, state, true);
    }
    return result;
}

} // namespace

void EndLabelEdit(HWND hwnd, CTreeViewState* state, bool commit)
{
    if (state->edit == nullptr || state->ending)
        return;
    state->ending = true;
    const HWND edit = state->edit;
    std::vector<char> text(1, 0);
    if (commit) {
        text.assign(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, 0);
        GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
    }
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
    HWND edit = CreateWindowExA(0, WC_EDITA, text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL,
                                label.left, label.top, right - label.left, label.bottom - label.top,
                                hwnd, nullptr, nullptr, nullptr);
    if (edit == nullptr)
        return nullptr;
    if (state->font != nullptr)
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc));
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
    ShowWindow(edit, SW_SHOW);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return IsWindow(edit) ? edit : nullptr;
}

} // namespace treeview
