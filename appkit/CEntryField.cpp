/*
 * Both controls announce a commit through BroadcastCommit, on the release of Enter and on losing
 * the focus, so listeners may hear several commits for one unchanged text.
 */
#include "appkit/CEntryField.h"

#include "platform/mfc/MessageMap.h"
#include "platform/user/Controls.h"
#include "platform/user/Styles.h"
#include "platform/win32/Keyboard.h"

namespace {
// The one form of the commit broadcast, shared by both controls.
void BroadcastCommit(CBroadcaster& control)
{
    control.Broadcast(msgEntryCommitted, &control, nullptr);
}
} // namespace

BEGIN_MESSAGE_MAP(CEntryField, CEdit)
    ON_WM_KEYUP()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CEntryField::PreCreateWindow(CREATESTRUCT& cs)
{
    // Swapped before creation, so the window is made with the sunken edge from the start.
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return CEdit::PreCreateWindow(cs);
}

void CEntryField::OnKeyUp(UINT key, UINT, UINT)
{
    Default();
    if (key != VK_RETURN)
        return;
    // A listener that moves the focus away here sets off a second commit through the focus loss.
    BroadcastCommit(*this);
    SetFocus();
    // Selects the whole text, so the next typing replaces it.
    SendMessage(EM_SETSEL, 0, -1);
    SendMessage(EM_SCROLLCARET, 0, 0);
}

void CEntryField::OnKillFocus(CWnd*)
{
    Default();
    BroadcastCommit(*this);
}

BEGIN_MESSAGE_MAP(CEntryCombo, CComboBox)
    ON_WM_KEYUP()
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocusReflect)
END_MESSAGE_MAP()

void CEntryCombo::OnKeyUp(UINT key, UINT, UINT)
{
    Default();
    if (key != VK_RETURN)
        return;
    BroadcastCommit(*this);
    SetFocus();
}

void CEntryCombo::OnKillFocusReflect() { BroadcastCommit(*this); }
