/*
 * Makes, reads and shows the child edit used for label editing; Create leaves it hidden until Show
 * is called.
 */
#include "platform/user/LabelEdit.h"

namespace labeledit {

HWND Create(HWND view, const std::string& text, const RECT& rect, HFONT font, WNDPROC proc)
{
    HWND edit = CreateWindowExA(0, WC_EDITA, text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL,
                                rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                view, nullptr, nullptr, nullptr);
    if (edit == nullptr)
        return nullptr;
    if (font != nullptr)
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Swapped in last, so `proc` sees none of the messages sent during creation or by setting the
    // font.
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    return edit;
}

std::vector<char> TextOf(HWND edit)
{
    // The extra byte holds the terminating zero, so an empty edit gives one element.
    std::vector<char> text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, 0);
    GetWindowTextA(edit, text.data(), static_cast<int>(text.size()));
    return text;
}

HWND Show(HWND edit)
{
    ShowWindow(edit, SW_SHOW);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return IsWindow(edit) ? edit : nullptr;
}

} // namespace labeledit
