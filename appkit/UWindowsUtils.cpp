/*
 * Places, shows and labels windows through borrowed pointers. Positions go through
 * GetInParentRect, because MoveWindow takes a child's position in its parent's client coordinates
 * while GetWindowRect reports screen coordinates.
 */
#include "appkit/UWindowsUtils.h"

#include <cstring>

#include "platform/user/Styles.h"

bool UWindowsUtils::GetInParentRect(CWnd* window, CRect* rect)
{
    if (!window || !rect)
        return false;
    window->GetWindowRect(rect);
    if (CWnd* parent = window->GetParent())
        parent->ScreenToClient(rect);
    return true;
}

// Each rectangle is relative to its own window's parent, so the edges meet on screen only when
// both windows share a parent.
bool UWindowsUtils::AlignWindow(CWnd* reference, CWnd* window, EAlignWindow align)
{
    if (!reference || !window)
        return false;
    CRect target, moved;
    GetInParentRect(reference, &target);
    GetInParentRect(window, &moved);
    // The size is taken before an edge changes, since the rectangle's width and height would no
    // longer be the window's once left or top moves.
    const int width = moved.Width();
    const int height = moved.Height();
    switch (align) {
    case kAlignLeft:
        moved.left = target.left;
        break;
    case kAlignRight:
        // With the target's right edge at 200 and a width of 50, left becomes 150.
        moved.left = target.right - width;
        break;
    case kAlignTop:
        moved.top = target.top;
        break;
    case kAlignBottom:
        moved.top = target.bottom - height;
        break;
    default:
        return true;
    }
    window->MoveWindow(moved.left, moved.top, width, height, TRUE);
    return true;
}

void UWindowsUtils::ShowWindow(CWnd* window, bool show)
{
    if (window)
        window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void UWindowsUtils::EnableWindow(CWnd* window, bool enable)
{
    if (window)
        window->EnableWindow(enable ? TRUE : FALSE);
}

void UWindowsUtils::ReplaceWindow(CWnd* window, CWnd* placeholder)
{
    if (!window || !placeholder)
        return;
    CRect rect;
    GetInParentRect(placeholder, &rect);
    // The window takes its place before the swap of visibility, so it is not shown at its old
    // position.
    window->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    placeholder->ShowWindow(SW_HIDE);
    window->ShowWindow(SW_SHOW);
}

void UWindowsUtils::SetWindowTextA(CWnd* window, const char* text)
{
    if (!window)
        return;
    // A null text clears the label, and strcmp below needs a real string.
    if (!text)
        text = "";
    CString current;
    window->GetWindowText(current);
    if (std::strcmp(current, text) != 0)
        window->SetWindowText(text);
}
