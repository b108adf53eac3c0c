// Common-control wrappers and the bitmap button.
#include "platform/mfc/CCommonControls.h"

#include <string>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Resources.h"

// The second argument must be the direct base of the class, as runtime type checks climb that
// link.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

// ---- list view ----
BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // WS_CHILD is added here, so callers pass only the list view's own styles and the usual window
    // styles.
    return CreateEx(0, WC_LISTVIEWA, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth,
                            int nSubItem)
{
    LVCOLUMN column{};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = nFormat;
    column.pszText = const_cast<LPSTR>(lpszColumnHeading);
    // -1 means not given: the field stays out of the mask and the control uses its default.
    // InsertColumn(0, "Name") sends only the format and the text.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol),
                                        reinterpret_cast<LPARAM>(&column)));
}
BOOL CListCtrl::DeleteColumn(int nCol)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol), 0));
}
int CListCtrl::GetColumnWidth(int nCol) const
{
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol), 0));
}
BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    return static_cast<BOOL>(
        SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
}
// Use the returned index, not nItem, for later calls: a sorted list may place the item elsewhere,
// and -1 reports failure.
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&item);
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(&item);
}
int CListCtrl::InsertItem(const LVITEM* pItem)
{
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CListCtrl::DeleteItem(int nItem)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem), 0));
}
BOOL CListCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS, 0, 0));
}
int CListCtrl::GetItemCount() const
{
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT, 0, 0));
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    // The mask stays empty because LVM_SETITEMTEXT takes the item from wParam and reads only
    // iSubItem and pszText.
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // The control copies what fits; grow the buffer until the text is shorter than it.
    for (int size = 256;; size *= 2) {
        CString text;
        LVITEM item{};
        item.iSubItem = nSubItem;
        item.cchTextMax = size;
        item.pszText = text.GetBuffer(size);
        // Terminated before the send, so that a call that writes nothing leaves an empty string
        // for ReleaseBuffer to measure.
        item.pszText[0] = '\0';
        const int length = static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem),
                                                        reinterpret_cast<LPARAM>(&item)));
        text.ReleaseBuffer();
        // A length of size - 1 may mean the text was cut, so 255 characters in a buffer of 256
        // lead to another round with 512. The limit of 1 << 24 ends the loop even if the control
        // keeps reporting a full buffer.
        if (length < size - 1 || size >= (1 << 24))
            return text;
    }
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEM item{};
    // Only the parameter is in the mask, so the item's text, image and state stay as they are.
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // A failed read and a stored 0 look the same to the caller; use GetItem where the difference
    // matters.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}
// nMask picks the bits to change and nState gives their new values; bits outside the mask are
// kept. SetItemState(i, 0, LVIS_SELECTED) deselects item i and leaves its focus and check box
// alone.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item{};
    item.state = nState;
    item.stateMask = nMask;
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return static_cast<UINT>(
        SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
}
// State image 2 is checked, 1 unchecked; an item without a state image answers -1.
BOOL CListCtrl::GetCheck(int nItem) const
{
    // The state image index sits in bits 12 to 15: 0x2000 >> 12 is 2, giving 1; 0x1000 gives 0; no
    // image gives -1. Compare with TRUE, since -1 also counts as true in a plain test.
    return static_cast<BOOL>(GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1;
}
BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    // The mask confines the change to the state image bits, so selection and focus survive:
    // checking writes 0x2000, unchecking 0x1000.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}
// The search starts after nItem and leaves it out, so -1 begins at the first item; -1 is also the
// result when nothing matches.
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return static_cast<int>(
        SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
}
UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT, 0, 0));
}
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // Positions are the item index plus one, so that null ends the walk.
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(first) + 1);
}
// Returns the item that pos stands for and moves pos to the next selected one. With items 0 and 3
// selected, pos starts as 1; the first call returns 0 and sets pos to 4, the second returns 3 and
// sets it to null. pos must not be null on entry. The next index is found before the caller
// handles the current item, so deleting or inserting items during the walk makes pos point at the
// wrong one.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    const int current = static_cast<int>(reinterpret_cast<uintptr_t>(pos)) - 1;
    const int next = GetNextItem(current, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(next) + 1);
    return current;
}
DWORD CListCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // A wParam of 0 means no mask, so the new value replaces the whole set of extended styles. To
    // add one, combine it with GetExtendedStyle first. The result is the previous set.
    return static_cast<DWORD>(
        SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}
// Returns the handle of the list that was set before, or null. A null pImageList detaches the
// current one.
HIMAGELIST CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(
        LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
        reinterpret_cast<LPARAM>(pImageList != nullptr ? pImageList->m_hImageList : nullptr)));
}
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // LVM_GETITEMRECT reads the wanted part of the item from left and then overwrites the
    // rectangle, so lpRect must be valid and its old contents are lost.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    if (m_hWnd == nullptr)
        return nullptr;
    // The handle is fetched anew on each call, and the one member is reused: earlier pointers from
    // this list see the new handle too.
    m_headerCtrl.m_hWnd = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER, 0, 0));
    return m_headerCtrl.m_hWnd != nullptr ? &m_headerCtrl : nullptr;
}
BOOL CListCtrl::EditLabel(int nItem)
{
    // The message answers with the edit control's window; only whether there is one is passed on.
    return SendMessage(LVM_EDITLABELA, static_cast<WPARAM>(nItem), 0) != 0;
}
int CHeaderCtrl::GetItemCount() const
{
    // The view is not a CWnd, so it sends through the global function and checks the handle
    // itself. -1 stands for no window, which keeps it apart from a header without columns.
    return m_hWnd != nullptr ? static_cast<int>(::SendMessageA(m_hWnd, HDM_GETITEMCOUNT, 0, 0))
                             : -1;
}
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return m_hWnd != nullptr &&
           static_cast<BOOL>(::SendMessageA(m_hWnd, HDM_GETITEMRECT, static_cast<WPARAM>(nIndex),
                                            reinterpret_cast<LPARAM>(lpRect)));
}
// Returns -1 when no item is at pt, given in client coordinates; the flags then tell what was hit
// instead.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info{};
    info.pt = pt;
    const int item = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (pFlags != nullptr)
        *pFlags = info.flags;
    return item;
}
// The caller sets pInfo->pt; the control fills in the item, subitem and flags in the same struct.
int CListCtrl::SubItemHitTest(LVHITTESTINFO* pInfo)
{
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo)));
}
// With bPartialOK set, an item that is already partly visible causes no scrolling.
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    return static_cast<BOOL>(
        SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
}
int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX, 0, 0)); }

// ---- trackbar ----
BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, TRACKBAR_CLASSA, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS, 0, 0)); }
void CSliderCtrl::SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // Both bounds share one 32-bit value: 0 to 100 is sent as 0x00640000. Each has only 16 bits,
    // so bounds outside that range need SetRangeMin and SetRangeMax, which send a full int.
    SendMessage(TBM_SETRANGE, bRedraw, static_cast<LPARAM>(MAKELONG(nMin, nMax)));
}
void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const
{
    return static_cast<int>(SendMessage(TBM_GETRANGEMIN, 0, 0));
}
int CSliderCtrl::GetRangeMax() const
{
    return static_cast<int>(SendMessage(TBM_GETRANGEMAX, 0, 0));
}
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw)
{
    SendMessage(TBM_SETRANGEMIN, bRedraw, nMin);
}
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw)
{
    SendMessage(TBM_SETRANGEMAX, bRedraw, nMax);
}
// Sets the step for Page Up, Page Down and clicks in the channel, and returns the previous one.
// SetLineSize does the same for the arrow keys.
int CSliderCtrl::SetPageSize(int nSize)
{
    return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize));
}
int CSliderCtrl::SetLineSize(int nSize)
{
    return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize));
}

// ---- tab control ----
BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, WC_TABCONTROLA, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(nItem, &item);
}
LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem)
{
    // Returns the index of the new tab, or -1 on failure.
    return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(nItem),
                                         reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
BOOL CTabCtrl::DeleteItem(int nItem)
{
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem), 0));
}
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS, 0, 0)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT, 0, 0)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL, 0, 0)); }
// Returns the previously selected tab, or -1. The control sends no TCN_SELCHANGE for a change made
// this way, so the caller must switch the page shown itself.
int CTabCtrl::SetCurSel(int nItem)
{
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem), 0));
}
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    return static_cast<BOOL>(
        SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect)
{
    // The rectangle is converted in place, so keep a copy if the original is still needed.
    SendMessage(TCM_ADJUSTRECT, bLarger, reinterpret_cast<LPARAM>(lpRect));
}

// ---- tool tips ----
BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // A tip is a popup, not a child: the parent's window is passed as its owner, and without one
    // the tip has no owner. Position and size are left to the control, which sets them when it
    // shows a tip.
    return CreateEx(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT,
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, nullptr);
}

// Builds the key by which the control knows a tool, the pair of hwnd and uId. AddTool, DelTool and
// UpdateTipText all come through here, so the same pWnd and nIDTool find the same tool again. A
// null pWnd gives a null window.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const
{
    ti = TOOLINFO{};
    ti.cbSize = sizeof(ti);
    HWND hwnd = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
    // The owner relays the tool's mouse messages (RelayEvent), so the tip does not subclass.
    if (nIDTool == 0) {
        // The parent becomes the owner of the tool, so text requests for a whole-window tool go to
        // the parent, not to pWnd.
        ti.hwnd = ::GetParent(hwnd); // the whole window is the tool
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(hwnd);
    } else {
        // Here pWnd itself owns the tool and gets the text requests; nIDTool has to be unique
        // among its tools.
        ti.hwnd = hwnd;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (pWnd == nullptr)
        return FALSE;
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Without a rectangle it stays empty. That suits a whole-window tool, but a tool with an id
    // needs one, in pWnd's client coordinates, to be hit at all.
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    // The string lives only until this method returns, so it relies on the control copying the
    // text while it handles TTM_ADDTOOL.
    const std::string text = LoadResourceString(AfxGetResourceHandle(), nIDText);
    return AddTool(pWnd, text.c_str(), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Only the text is replaced; the tool's rectangle and flags stay as AddTool set them.
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

// Must be called with the mouse messages of the tools' windows, usually from PreTranslateMessage:
// the tools are added without TTF_SUBCLASS, so the control sees the mouse in no other way.
void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}
void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate, 0); }
// Setting a width also lets the tip break its text into several lines; -1 returns to a single
// line. The result is the previous width.
int CToolTipCtrl::SetMaxTipWidth(int iWidth)
{
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
}
int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT, 0, 0));
}
void CToolTipCtrl::SetDelayTime(UINT nDelay)
{
    // The automatic setting derives the initial, display and reshow times from this one value in
    // milliseconds.
    SendMessage(TTM_SETDELAYTIME, 0 /* TTDT_AUTOMATIC */, nDelay);
}

// ---- bitmap button ----
BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel,
                                UINT nIDBitmapResourceFocus, UINT nIDBitmapResourceDisabled)
{
    // The old bitmaps go first, so each member is free to take a new handle, and a state that is
    // no longer given falls back to the up bitmap.
    m_bitmap.DeleteObject();
    m_bitmapSel.DeleteObject();
    m_bitmapFocus.DeleteObject();
    m_bitmapDisabled.DeleteObject();
    // The up bitmap is required, and nothing else is loaded without it. An id of 0 skips an
    // optional bitmap; one that fails to load makes the result FALSE but leaves the others usable.
    if (!m_bitmap.LoadBitmap(nIDBitmapResource))
        return FALSE;
    BOOL all = TRUE;
    if (nIDBitmapResourceSel != 0 && !m_bitmapSel.LoadBitmap(nIDBitmapResourceSel))
        all = FALSE;
    if (nIDBitmapResourceFocus != 0 && !m_bitmapFocus.LoadBitmap(nIDBitmapResourceFocus))
        all = FALSE;
    if (nIDBitmapResourceDisabled != 0 && !m_bitmapDisabled.LoadBitmap(nIDBitmapResourceDisabled))
        all = FALSE;
    return all;
}

void CBitmapButton::SizeToContent()
{
    BITMAP info{};
    if (m_bitmap.m_hObject == nullptr || m_bitmap.GetBitmap(&info) == 0)
        return;
    // The up bitmap alone decides the size, so the others should match it; position, z-order and
    // activation are kept.
    SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(DRAWITEMSTRUCT* lpDIS)
{
    if (lpDIS == nullptr)
        return;
    // The bitmap of the state, falling back to the up bitmap.
    CBitmap* bitmap = &m_bitmap;
    // Selected wins over focused, and focused over disabled. Each test also asks for a loaded
    // bitmap, so a pressed button with focus but no selected bitmap shows the focus bitmap.
    if ((lpDIS->itemState & ODS_SELECTED) != 0 && m_bitmapSel.m_hObject != nullptr)
        bitmap = &m_bitmapSel;
    else if ((lpDIS->itemState & ODS_FOCUS) != 0 && m_bitmapFocus.m_hObject != nullptr)
        bitmap = &m_bitmapFocus;
    else if ((lpDIS->itemState & ODS_DISABLED) != 0 && m_bitmapDisabled.m_hObject != nullptr)
        bitmap = &m_bitmapDisabled;
    if (bitmap->m_hObject == nullptr)
        return;
    CDC* target = CDC::FromHandle(lpDIS->hDC);
    CDC memory;
    if (!memory.CreateCompatibleDC(target))
        return;
    HGDIOBJ old = memory.SelectObject(bitmap->m_hObject);
    const RECT& r = lpDIS->rcItem;
    // Copied one to one from the bitmap's top left corner: a smaller button cuts the picture off,
    // as nothing is stretched. SizeToContent makes the two fit.
    target->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
    // Puts the first bitmap back before memory is destroyed; a bitmap still selected into a DC
    // can't be deleted or selected into another one.
    memory.SelectObject(old);
}
