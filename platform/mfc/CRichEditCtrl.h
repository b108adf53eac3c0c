#pragma once
// CRichEditCtrl: the wrapper of the rich edit control ("RICHEDIT"): thin SendMessage wrappers
// over its messages. Create makes the control as a child; DDX_Control / SubclassDlgItem binds
// one of a dialog template. Structures passed by reference are the caller's and are read or
// filled during the call only. AfxInitRichEdit makes sure the control's classes exist.
// User-interface thread only.
#include "platform/mfc/CString.h"
#include "platform/mfc/CWnd.h"
#include "platform/user/RichEdit.h"

// Registers the rich edit classes (done on first use as well); TRUE.
BOOL AfxInitRichEdit();

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)

public:
    CRichEditCtrl() = default;
    ~CRichEditCtrl() override = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Selection, in bytes of the UTF-8 text; SetSel(0, -1) selects everything.
    void GetSel(CHARRANGE& cr) const;
    void GetSel(LONG& nStartChar, LONG& nEndChar) const;
    void SetSel(LONG nStartChar, LONG nEndChar);
    void SetSel(CHARRANGE& cr);
    CString GetSelText() const;
    // SEL_EMPTY, or SEL_TEXT | SEL_MULTICHAR.
    WORD GetSelectionType() const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    LONG GetTextLength() const;
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);

    // Formats: the Get forms return the mask of what is the same over the whole selection.
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    BOOL SetDefaultCharFormat(CHARFORMAT& cf);
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    DWORD GetParaFormat(PARAFORMAT& pf) const;
    BOOL SetParaFormat(PARAFORMAT& pf);
    // The previous colour; bSysColor takes the system's window colour.
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);

    DWORD GetEventMask() const;
    DWORD SetEventMask(DWORD dwEventMask); // the previous mask

    // Streams through the caller's callback (see EDITSTREAM); nFormat is SF_TEXT or SF_RTF,
    // with SFF_SELECTION for the selection only. The positions read or the bytes written.
    LONG StreamIn(int nFormat, EDITSTREAM& es);
    LONG StreamOut(int nFormat, EDITSTREAM& es);

    BOOL CanUndo() const;
    BOOL Undo();
    BOOL CanRedo() const;
    BOOL Redo();
    BOOL CanPaste(UINT nFormat = 0) const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};
