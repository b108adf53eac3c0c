// Control wrappers over the standard controls' messages.
#include "platform/mfc/CControls.h"

// Wraps the standard Windows controls as window classes whose methods mostly turn into one message
// to the control and a cast of its answer. The controls hold the state: no method here caches a
// value, so each getter asks the control again and error codes such as -1 reach the caller unless
// a method says otherwise. Create has to succeed, or the object must otherwise have a window,
// before the other calls mean anything. Traffic in the other direction arrives in OnChildNotify,
// which turns owner-draw messages into virtual calls that a derived class overrides.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
// WS_CHILD is added for every control, but WS_VISIBLE is not, so a caller that wants the control
// shown at once has to pass it in the style.
BOOL CreateControl(CWnd& wnd, LPCTSTR className, LPCTSTR text, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id)
{
    return wnd.CreateEx(0, className, text, style | WS_CHILD, rect, parent, id);
}
// Only reinterprets the pointer; the string must stay valid until the SendMessage call that
// carries it returns.
LPARAM Text(LPCTSTR text) { return reinterpret_cast<LPARAM>(text); }

// The reflected owner-draw messages of list-like controls, one dispatch for both.
template <typename T>
BOOL OwnerDrawChildNotify(T& control, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // Returns TRUE when the message was one of the four owner-draw ones and FALSE otherwise, which
    // lets the caller fall back to CWnd. The control's virtual methods do the actual work.
    switch (message) {
    case WM_DRAWITEM:
        control.DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_MEASUREITEM:
        // The handler answers by writing the item's size into the structure, which the control
        // reads after the message returns.
        control.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        break;
    case WM_COMPAREITEM: {
        // The comparison's value is itself the message result (negative, zero or positive for the
        // sort order), so this case returns early; the common exit below would overwrite it with
        // TRUE.
        const int result = control.CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        if (pResult != nullptr)
            *pResult = result;
        return TRUE;
    }
    case WM_DELETEITEM:
        control.DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        break;
    default:
        return FALSE;
    }
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}
} // namespace

// ---- static ----
BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, WC_STATICA, lpszText, dwStyle, rect, pParentWnd, nID);
}
HICON CStatic::SetIcon(HICON hIcon)
{
    // The control hands back the icon it showed before, or null. Neither icon is destroyed here,
    // so their lifetime stays with the caller.
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON, 0, 0)); }
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    // Returns the previously set bitmap. A caller that owns that one can delete it once it has
    // been replaced.
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// ---- button ----
BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID)
{
    return CreateControl(*this, WC_BUTTONA, lpszCaption, dwStyle, rect, pParentWnd, nID);
}
// The result has three possible values, not two: a three-state button can also report
// BST_INDETERMINATE (2), so comparing with TRUE misses a case.
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
// A set of bits that mixes the check state with highlight and focus; mask it before comparing.
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE, 0, 0)); }
void CButton::SetState(BOOL bHighlight)
{
    // Changes only the pressed look; the check state is untouched and no click is reported to the
    // parent.
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0);
}
// The low word of a window style holds the bits that belong to the control class; the WS_ bits in
// the high word are cut off.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}
HICON CButton::SetIcon(HICON hIcon)
{
    // Images are kept by type, so the wParam has to match the kind of handle passed. The previous
    // image handle comes back, and this class does not free it.
    return reinterpret_cast<HICON>(
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CButton::GetIcon() const
{
    return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON, 0));
}
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CButton::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0));
}
// Empty by default: a button created with BS_OWNERDRAW shows nothing of its own until a derived
// class overrides this.
void CButton::DrawItem(DRAWITEMSTRUCT*) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Buttons have only the draw message to handle here; everything else keeps the base class's
    // treatment.
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    // pResult may be null, when the sender does not want the message result; the return value
    // still says that the message was handled.
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}

// ---- edit ----
BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, WC_EDITA, "", dwStyle, rect, pParentWnd, nID);
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    // The control writes full 32-bit positions through the two pointers, so this form also works
    // for text too long for the packed overload.
    DWORD start = 0;
    DWORD end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}
// Packs the start into the low word and the end into the high word, so it can only describe
// positions that fit in 16 bits; use the two-argument form for longer text.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL, 0, 0)); }
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    // A start of 0 with an end of -1 selects all the text, and a start of -1 removes the
    // selection.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
    // Setting the selection does not scroll by itself, so the caret is brought into view by a
    // second message, which has to follow the first.
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET, 0, 0);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The casts through short keep the sign of each half. For 0xFFFF0000 the low word gives 0 and
    // the high word 0xFFFF gives -1, which selects everything; without them the end would be
    // 65535.
    SetSel(static_cast<int>(static_cast<short>(LOWORD(dwSelection))),
           static_cast<int>(static_cast<short>(HIWORD(dwSelection))), bNoScroll);
}
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    // With nothing selected the text is inserted at the caret. When bCanUndo is FALSE the edit
    // cannot be taken back with Undo.
    SendMessage(EM_REPLACESEL, bCanUndo, Text(lpszNewText));
}
// Limits what the user can type or paste; text set by the program is not cut, nor is text already
// present. Zero asks for the control's maximum.
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax, 0); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly, 0));
}
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY, 0, 0)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, bModified, 0); }
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO, 0, 0)); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO, 0, 0)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT, 0, 0)); }
void CEdit::Clear() { SendMessage(WM_CLEAR, 0, 0); }
void CEdit::Copy() { SendMessage(WM_COPY, 0, 0); }
void CEdit::Cut() { SendMessage(WM_CUT, 0, 0); }
void CEdit::Paste() { SendMessage(WM_PASTE, 0, 0); }

// ---- combo box ----
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, WC_COMBOBOXA, "", dwStyle, rect, pParentWnd, nID);
}
int CComboBox::AddString(LPCTSTR s)
{
    // Returns the index the item received, which in a sorted box need not be the last one, or a
    // negative value on failure. Use the result, not GetCount() - 1, for a following SetItemData.
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, Text(s)));
}
int CComboBox::InsertString(int i, LPCTSTR s)
{
    // Places the item exactly at i, even in a sorted box; -1 appends it.
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(i), Text(s)));
}
int CComboBox::DeleteString(UINT i) { return static_cast<int>(SendMessage(CB_DELETESTRING, i, 0)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int n)
{
    // Passing -1 clears the selection, and the control then answers CB_ERR although nothing went
    // wrong.
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(n), 0));
}
int CComboBox::GetLBText(int i, LPTSTR buffer) const
{
    // The control copies without knowing the buffer's size, so the caller must provide
    // GetLBTextLen(i) + 1 characters.
    return static_cast<int>(
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int i, CString& rString) const
{
    const int length = GetLBTextLen(i);
    // A bad index gives CB_ERR (-1); the string is emptied instead of passing a negative length to
    // GetBuffer.
    if (length < 0) {
        rString.Empty();
        return;
    }
    // The length excludes the terminator, for which GetBuffer adds room itself. ReleaseBuffer then
    // has to run before the string is used again, because it sets the length from the text just
    // written.
    GetLBText(i, rString.GetBuffer(length));
    rString.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int i) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
}
int CComboBox::FindString(int after, LPCTSTR s) const
{
    // Matches the beginning of an item and starts with the one following after, wrapping round at
    // the end; -1 searches from the top. FindStringExact compares the whole text instead.
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(after), Text(s)));
}
int CComboBox::FindStringExact(int start, LPCTSTR s) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), Text(s)));
}
int CComboBox::SelectString(int after, LPCTSTR s)
{
    // Searches by prefix as FindString does and also selects the match; without a match the
    // selection stays as it was.
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(after), Text(s)));
}
DWORD_PTR CComboBox::GetItemData(int i) const
{
    // An error comes back as CB_ERR, which looks the same as a stored value of -1.
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}
int CComboBox::SetItemData(int i, DWORD_PTR data)
{
    return static_cast<int>(
        SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data)));
}
// A failed lookup therefore gives a pointer with all bits set, not null, so a null test does not
// catch a bad index.
void* CComboBox::GetItemDataPtr(int i) const { return reinterpret_cast<void*>(GetItemData(i)); }
int CComboBox::SetItemDataPtr(int i, void* p)
{
    // Only the pointer value is stored; nothing here frees the object when the item is removed.
    return SetItemData(i, reinterpret_cast<DWORD_PTR>(p));
}
BOOL CComboBox::LimitText(int n)
{
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(n), 0));
}
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL, 0, 0)); }
BOOL CComboBox::SetEditSel(int start, int end)
{
    // Start goes in the low word and end in the high word: (2, 5) becomes 0x00050002, and (0, -1)
    // becomes 0xFFFF0000, which selects all of the edit field.
    return static_cast<BOOL>(
        SendMessage(CB_SETEDITSEL, 0, static_cast<LPARAM>(MAKELONG(start, end))));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, bShowIt, 0); }
BOOL CComboBox::GetDroppedState() const
{
    return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE, 0, 0));
}
int CComboBox::SetItemHeight(int i, UINT cy)
{
    // An index of -1 means the selection field rather than a list item.
    return static_cast<int>(
        SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(i), static_cast<LPARAM>(cy)));
}
int CComboBox::GetItemHeight(int i) const
{
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
}
void CComboBox::Clear() { SendMessage(WM_CLEAR, 0, 0); }
void CComboBox::Copy() { SendMessage(WM_COPY, 0, 0); }
void CComboBox::Cut() { SendMessage(WM_CUT, 0, 0); }
void CComboBox::Paste() { SendMessage(WM_PASTE, 0, 0); }
void CComboBox::DrawItem(DRAWITEMSTRUCT*) {}
void CComboBox::MeasureItem(MEASUREITEMSTRUCT*) {}
// Zero means equal, so an owner-drawn sorted box without strings gets no useful order until a
// derived class overrides this.
int CComboBox::CompareItem(COMPAREITEMSTRUCT*) { return 0; }
void CComboBox::DeleteItem(DELETEITEMSTRUCT*) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The base class is asked only when the shared dispatch declined the message, so an owner-draw
    // message is never handled twice.
    return OwnerDrawChildNotify(*this, message, lParam, pResult) ||
           CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- list box ----
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, WC_LISTBOXA, "", dwStyle, rect, pParentWnd, nID);
}
int CListBox::AddString(LPCTSTR s)
{
    // As with the combo box, the returned index is where the item ended up after sorting; a
    // negative value means failure.
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, Text(s)));
}
int CListBox::InsertString(int i, LPCTSTR s)
{
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(i), Text(s)));
}
int CListBox::DeleteString(UINT i) { return static_cast<int>(SendMessage(LB_DELETESTRING, i, 0)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT, 0, 0); }
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT, 0, 0)); }
// Meant for single-selection boxes, where a negative value means that nothing is selected.
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL, 0, 0)); }
int CListBox::SetCurSel(int n)
{
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(n), 0));
}
int CListBox::GetText(int i, LPTSTR buffer) const
{
    // No size is passed along, so the buffer must hold GetTextLen(i) + 1 characters.
    return static_cast<int>(
        SendMessage(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer)));
}
void CListBox::GetText(int i, CString& rString) const
{
    const int length = GetTextLen(i);
    // LB_ERR is negative too, so an invalid index ends here with an empty string and GetBuffer
    // never sees the bad length.
    if (length < 0) {
        rString.Empty();
        return;
    }
    GetText(i, rString.GetBuffer(length));
    rString.ReleaseBuffer();
}
int CListBox::GetTextLen(int i) const
{
    return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
}
int CListBox::FindString(int after, LPCTSTR s) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(after), Text(s)));
}
int CListBox::FindStringExact(int start, LPCTSTR s) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), Text(s)));
}
int CListBox::SelectString(int after, LPCTSTR s)
{
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(after), Text(s)));
}
DWORD_PTR CListBox::GetItemData(int i) const
{
    // The raw value shares its range with LB_ERR, so -1 is a poor choice for stored data.
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}
int CListBox::SetItemData(int i, DWORD_PTR data)
{
    return static_cast<int>(
        SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data)));
}
void* CListBox::GetItemDataPtr(int i) const { return reinterpret_cast<void*>(GetItemData(i)); }
int CListBox::SetItemDataPtr(int i, void* p)
{
    // The box keeps the bare pointer; the object must outlive the item or be released by the
    // caller, for example in DeleteItem.
    return SetItemData(i, reinterpret_cast<DWORD_PTR>(p));
}
void CListBox::DrawItem(DRAWITEMSTRUCT*) {}
void CListBox::MeasureItem(MEASUREITEMSTRUCT*) {}
int CListBox::CompareItem(COMPAREITEMSTRUCT*) { return 0; }
void CListBox::DeleteItem(DELETEITEMSTRUCT*) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Uses the same dispatch as the combo box, so both classes answer the four owner-draw messages
    // alike.
    return OwnerDrawChildNotify(*this, message, lParam, pResult) ||
           CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- progress bar ----
BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(*this, PROGRESS_CLASSA, "", dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    // Both limits share one 32-bit value: 0 and 100 travel as 0x00640000. Ranges beyond 16 bits
    // need SetRange32.
    SendMessage(PBM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(nLower, nUpper)));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    // The wParam picks the limit: TRUE asks for the lower one and FALSE for the upper one. The
    // answers are full integers, so this also reads a range set by SetRange32.
    nLower = static_cast<int>(SendMessage(PBM_GETRANGE, TRUE, 0));
    nUpper = static_cast<int>(SendMessage(PBM_GETRANGE, FALSE, 0));
}
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS, 0, 0)); }
int CProgressCtrl::SetPos(int nPos)
{
    // Returns the position before the change, not the new one.
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos), 0));
}
int CProgressCtrl::OffsetPos(int nPos)
{
    // Moves relative to the current position and likewise returns the old one.
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos), 0));
}
int CProgressCtrl::SetStep(int nStep)
{
    // Sets the amount that StepIt advances by and returns the previous step.
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep), 0));
}
// Goes back to the start of the range after passing its end, so repeated calls do not stop at a
// full bar.
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT, 0, 0)); }
