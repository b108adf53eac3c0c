// CTreeCtrl: each call is one message to the tree view.
#include "platform/mfc/CTreeCtrl.h"

#include <cstring>

// Item-level calls fill a zeroed TVITEM whose mask names the fields in play, then go through
// GetItem or SetItem, while navigation funnels into GetNextItem and selection into Select. The
// wrapper keeps no copy of the tree: text, images, state and structure are read back from the
// control on each call. The window must therefore exist, through Create or by attachment, before
// the other calls mean anything. Structures built here live on the stack, which works because
// SendMessage returns only after the control has handled them.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

// Serves both item handles and structure pointers, which travel alike as the pointer-sized lParam.
template <typename T>
LPARAM AsParam(T value)
{
    return reinterpret_cast<LPARAM>(value);
}

} // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, WC_TREEVIEWA, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* lpInsertStruct)
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, AsParam(lpInsertStruct)));
}
// The cast drops const only because the structure's field is shared with reading calls; an insert
// just reads the text. Fields outside the mask are ignored.
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&insert);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    // Both image bits are needed: nImage is drawn while the item is unselected, nSelectedImage
    // while it is selected.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>(lpszItem);
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    return InsertItem(&insert);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, AsParam(hItem)));
}
BOOL CTreeCtrl::DeleteAllItems()
{
    // Deleting the TVI_ROOT pseudo-item stands for deleting the whole tree.
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, AsParam(TVI_ROOT)));
}
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT, 0, 0)); }

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, AsParam(pItem)));
}
BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, AsParam(pItem)));
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // The control copies what fits; grow the buffer until the text is shorter than it.
    for (int size = 256;; size *= 2) {
        CString text;
        TVITEM item{};
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        item.pszText = text.GetBuffer(size);
        // Keeps the buffer a valid empty string if the control writes nothing, since ReleaseBuffer
        // finds the length by the terminator.
        item.pszText[0] = 0;
        item.cchTextMax = size;
        const BOOL found = GetItem(&item);
        text.ReleaseBuffer();
        if (!found)
            return CString();
        // A result that fills the buffer may have been cut. For 300 characters, size 256 yields
        // 255, which is not below 255, so the next round uses 512 and 300 < 511 ends the loop. A
        // text of exactly 255 also takes a second round.
        if (text.GetLength() < size - 1)
            return text;
    }
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    TVITEM item{};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return SetItem(&item);
}
// A result of 0 is ambiguous: the item was refused, or its stored value is 0. Call GetItem
// directly where the difference matters.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item{};
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEM item{};
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEM item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = hItem;
    // On failure both references keep the values the caller had put in them.
    if (!GetItem(&item))
        return FALSE;
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    TVITEM item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = hItem;
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    return SetItem(&item);
}
// This message takes the handle in wParam and the mask in lParam, so no TVITEM is needed.
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    return static_cast<UINT>(
        SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), nStateMask));
}
// Only bits set in nStateMask change. TVIS_BOLD for both arguments makes the item bold; state 0
// with mask TVIS_BOLD removes it and leaves the other bits alone.
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEM item{};
    item.mask = TVIF_STATE;
    item.hItem = hItem;
    item.state = nState;
    item.stateMask = nStateMask;
    return SetItem(&item);
}

// nCode picks the relation to follow. Root, caret and drop-highlight lookups concern the whole
// tree, so their callers pass a null item.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, AsParam(hItem)));
}
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_NEXT);
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PREVIOUS);
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PARENT);
}
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM item{};
    item.mask = TVIF_CHILDREN;
    item.hItem = hItem;
    // The GetItem test comes first so that a refused item answers FALSE.
    return GetItem(&item) && item.cChildren != 0;
}

// nCode decides the role given to the item: TVGN_CARET selects it, TVGN_DROPHILITE marks it as a
// drop target. A null item clears that role.
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, AsParam(hItem)));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, AsParam(hItem)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, AsParam(hItem)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    // The message takes the item's handle in the rectangle's first bytes.
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
    *lpRect = RECT{};
    // With 8-byte handles this fills left and top of the 16-byte RECT. The control overwrites them
    // with the answer, so read the rectangle only after a TRUE result.
    std::memcpy(lpRect, &hItem, sizeof hItem);
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, bTextOnly, AsParam(lpRect)));
}
// The point is in client coordinates. The flags tell where it fell even when no item was hit and
// the result is null.
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info{};
    info.pt = pt;
    const HTREEITEM item = HitTest(&info);
    if (pFlags != nullptr)
        *pFlags = info.flags;
    return item;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, AsParam(pHitTestInfo)));
}

// A null pImageList removes the list of that kind.
HIMAGELIST CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                    AsParam(pImageList != nullptr ? pImageList->m_hImageList : nullptr)));
}
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT, 0, 0)); }
void CTreeCtrl::SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent, 0); }

BOOL CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    // The message answers with the edit control's window handle; comparing it with null avoids
    // narrowing a pointer-sized value to BOOL.
    return SendMessage(TVM_EDITLABEL, 0, AsParam(hItem)) != 0;
}
HWND CTreeCtrl::GetEditControlHandle() const
{
    return reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL, 0, 0));
}
// TRUE drops what was typed, FALSE ends the edit keeping it.
BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave)
{
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, fCancelWithoutSave, 0));
}
