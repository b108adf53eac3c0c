// The rich edit control's wrapper.
#include "platform/mfc/CRichEditCtrl.h"

#include <string>

// No member here keeps a copy of the control's state: text, selection, formats and undo history
// live in the control, and each call asks for them or changes them by message. What one call
// returns can therefore be outdated after the next edit.
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace {
// Packs the address of a structure into a message parameter. SendMessage returns only after the
// message is handled, so the address of a local variable is good enough.
template <typename T>
LPARAM Pointer(T& value)
{
    return reinterpret_cast<LPARAM>(&value);
}
} // namespace

BOOL AfxInitRichEdit()
{
    RegisterStandardControls();
    return TRUE;
}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The window class must exist before CreateEx names it, so callers need not call
    // AfxInitRichEdit themselves.
    AfxInitRichEdit();
    return CreateEx(0, RICHEDIT_CLASSA, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CRichEditCtrl::GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, Pointer(cr)); }
void CRichEditCtrl::GetSel(LONG& nStartChar, LONG& nEndChar) const
{
    CHARRANGE range{0, 0};
    GetSel(range);
    nStartChar = range.cpMin;
    nEndChar = range.cpMax;
}
void CRichEditCtrl::SetSel(LONG nStartChar, LONG nEndChar)
{
    // The message takes an address, so the two positions are gathered in a local structure first.
    CHARRANGE range{nStartChar, nEndChar};
    SetSel(range);
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, Pointer(cr)); }

CString CRichEditCtrl::GetSelText() const
{
    // The whole text's length bounds the selection's, so the buffer always holds it.
    std::string text(static_cast<size_t>(GetTextLength()) + 1, '\0');
    // The message answers the number of characters copied, without the terminating zero, and the
    // buffer is cut to that. With 10 bytes of text and 4 selected, the buffer starts at 11 and
    // ends at 4.
    text.resize(
        static_cast<size_t>(SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()))));
    return CString(text.c_str());
}

WORD CRichEditCtrl::GetSelectionType() const
{
    CHARRANGE range{0, 0};
    GetSel(range);
    // A selection 3..3 gives SEL_EMPTY, 3..4 gives SEL_TEXT alone, and 3..7 adds SEL_MULTICHAR.
    const LONG length = range.cpMax - range.cpMin;
    return length == 0 ? SEL_EMPTY
                       : static_cast<WORD>(length > 1 ? SEL_TEXT | SEL_MULTICHAR : SEL_TEXT);
}

void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    // With an empty selection the text is inserted at the caret. Unless bCanUndo is set, the
    // replacement cannot be undone.
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo),
                reinterpret_cast<LPARAM>(lpszNewText));
}
LONG CRichEditCtrl::GetTextLength() const
{
    return static_cast<LONG>(SendMessage(WM_GETTEXTLENGTH, 0, 0));
}
int CRichEditCtrl::GetLineCount() const
{
    return static_cast<int>(SendMessage(EM_GETLINECOUNT, 0, 0));
}
BOOL CRichEditCtrl::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY, 0, 0)); }
void CRichEditCtrl::SetModify(BOOL bModified)
{
    SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified), 0);
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const
{
    // The control tells the version of the structure by its size, so the size is set here for the
    // caller, as in the other format calls below.
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, Pointer(cf)));
}
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, Pointer(cf)));
}
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
    // Only the members whose bits the caller set in cf.dwMask are applied; the rest of the format
    // stays as it was.
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, Pointer(cf)));
}
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, Pointer(cf)));
}
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const
{
    pf.cbSize = sizeof(PARAFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, Pointer(pf)));
}
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf)
{
    // As with the character formats, pf.dwMask selects which members take effect.
    pf.cbSize = sizeof(PARAFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, Pointer(pf)));
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    // When bSysColor is nonzero the control ignores cr.
    return static_cast<COLORREF>(
        SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), static_cast<LPARAM>(cr)));
}

DWORD CRichEditCtrl::GetEventMask() const
{
    return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK, 0, 0));
}
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask)
{
    // The new mask replaces the whole old one. To add one notification, combine its bit with what
    // GetEventMask returns.
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask)));
}

LONG CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es)
{
    // The control calls the callback in es repeatedly until it reports no more bytes or an error.
    // An error is left in es.dwError, so callers should look there after the call.
    return static_cast<LONG>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(nFormat), Pointer(es)));
}
LONG CRichEditCtrl::StreamOut(int nFormat, EDITSTREAM& es)
{
    return static_cast<LONG>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(nFormat), Pointer(es)));
}

BOOL CRichEditCtrl::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO, 0, 0)); }
BOOL CRichEditCtrl::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO, 0, 0)); }
BOOL CRichEditCtrl::CanRedo() const { return static_cast<BOOL>(SendMessage(EM_CANREDO, 0, 0)); }
BOOL CRichEditCtrl::Redo() { return static_cast<BOOL>(SendMessage(EM_REDO, 0, 0)); }
BOOL CRichEditCtrl::CanPaste(UINT nFormat) const
{
    // Format 0 asks whether anything on the clipboard can be pasted.
    return static_cast<BOOL>(SendMessage(EM_CANPASTE, static_cast<WPARAM>(nFormat), 0));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0));
}
// Deletes the selection without touching the clipboard, unlike Cut.
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR, 0, 0); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY, 0, 0); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT, 0, 0); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE, 0, 0); }
