#pragma once
// What the list and tree views' label editing shares: an "Edit" child over an item's label that
// commits on Enter or when it loses the focus, and cancels on Escape. Internal to platform/user;
// user-interface thread.
#include <string>
#include <vector>

#include "platform/user/ControlSupport.h"

namespace labeledit {

// The edit's procedure over the edit control's own, for a view whose state (StateOf(view))
// holds the running edit in `edit`; End(view, state, commit) ends it.
template <class TState, TState* (*StateOf)(HWND), void (*End)(HWND, TState*, bool)>
LRESULT Proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND view = GetParent(edit);
    TState* state = view != nullptr ? StateOf(view) : nullptr;
    const bool editing = state != nullptr && state->edit == edit;
    if (editing && message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        End(view, state, wParam == VK_RETURN);
        return 0;
    }
    const LRESULT result = CallWindowProcA(&EditProc, edit, message, wParam, lParam);
    if (editing && message == WM_KILLFOCUS && IsWindow(view)) {
        state = StateOf(view);
        if (state != nullptr && state->edit == edit)
            End(view, state, true);
    }
    return result;
}

// A hidden edit over `rect` of the view holding `text`, in the view's font (null: the default)
// and driven by `proc`; null when it cannot be made.
HWND Create(HWND view, const std::string& text, const RECT& rect, HFONT font, WNDPROC proc);
// The edit's text with its terminating zero.
std::vector<char> TextOf(HWND edit);
// Shows the edit with all its text selected and gives it the focus; the edit, or null when it
// went meanwhile.
HWND Show(HWND edit);

} // namespace labeledit
