/*
 * Shows a persistent object's display tree as items of a Windows tree view and carries user
 * actions back to the displays. A display and its item are tied both ways: the display stores the
 * item, and the item's handle, cast to an integer, is the key by which GetTreeDisplay finds the
 * display again. Notifications and hit tests go through that lookup before they select, rename or
 * drag. A child's item can be made only once its parent display has one, and the object is let go
 * while the window still exists.
 */
#include "views/CObjectTreeControl.h"

#include <cstring>

#include "core/CPersistObject.h"
#include "platform/mfc/MessageMap.h"

// ---- the display ----

CObjectTreeDisplay::CObjectTreeDisplay(CObjectDisplay* parent) : CObjectControlDisplay(parent) {}

// Passing this as parent is what nests the items: CreateChildDisplayHandle reads the parent's tree
// item to know where to insert.
CObjectDisplay* CObjectTreeDisplay::CreateChildDisplay(CPersistObject* item)
{
    return item != nullptr ? new CObjectTreeDisplay(this) : nullptr;
}

// ---- the control ----

BEGIN_MESSAGE_MAP(CObjectTreeControl, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
    ON_MESSAGE(kWmObjectAtPoint, OnObjectAtPoint)
END_MESSAGE_MAP()

CObjectTreeControl::CObjectTreeControl() = default;

// OnDestroy revokes as well; the call here covers a control that goes without having handled
// WM_DESTROY.
CObjectTreeControl::~CObjectTreeControl() { mDropTarget.Revoke(); }

CString CObjectTreeControl::GetObjectText(CPersistObject*) { return CString(); }

LONG_PTR CObjectTreeControl::CreateChildDisplayHandle(CObjectDisplay* child, CPersistObject* item,
                                                      int index)
{
    auto* display = dynamic_cast<CObjectTreeDisplay*>(child);
    if (display == nullptr || item == nullptr || GetSafeHwnd() == nullptr)
        return 0;
    HTREEITEM parent = TVI_ROOT;
    // A display directly below the control has the control as its parent, which is no
    // CObjectTreeDisplay, so the cast gives null and the item lands at the root.
    if (auto* above = dynamic_cast<CObjectTreeDisplay*>(child->GetParentDisplay())) {
        parent = above->GetTreeItem();
        if (parent == nullptr)
            return 0; // its parent has no item to hang under
    }
    // The item goes after the sibling now at index - 1 (the first place for 0, the end for -1
    // or past the end).
    HTREEITEM after = index == 0 ? TVI_FIRST : TVI_LAST;
    // For index 2 the walk starts at the first sibling and steps once, to the sibling at position
    // 1; inserting after it gives position 2. If the siblings run out first, the walk ends in null
    // and TVI_LAST stands.
    if (index > 0) {
        // TVI_ROOT is a marker, not the handle of an item, so the first top-level item is fetched
        // with GetRootItem.
        HTREEITEM sibling = parent == TVI_ROOT ? GetRootItem() : GetChildItem(parent);
        for (int i = 1; i < index && sibling != nullptr; ++i)
            sibling = GetNextSiblingItem(sibling);
        if (sibling != nullptr)
            after = sibling;
    }
    const CString text = GetObjectText(item);
    HTREEITEM made = InsertItem(text.GetString(), parent, after);
    // Stored before returning, so that nested displays and GetChildDisplayHandle can read it. A
    // failed insert stores null, which the other methods take as "no item".
    display->SetTreeItem(made);
    return reinterpret_cast<LONG_PTR>(made);
}

void CObjectTreeControl::DisposeChildDisplayHandle(CObjectDisplay* child)
{
    auto* display = dynamic_cast<CObjectTreeDisplay*>(child);
    if (display == nullptr)
        return;
    // An item that went with its parent's is refused by the control, harmlessly.
    if (display->GetTreeItem() != nullptr && GetSafeHwnd() != nullptr)
        DeleteItem(display->GetTreeItem());
    // Clearing the handle makes a second disposal do nothing and keeps later calls off an item
    // that is gone.
    display->SetTreeItem(nullptr);
}

void CObjectTreeControl::DisplayChanged(CObjectDisplay* display)
{
    auto* tree = dynamic_cast<CObjectTreeDisplay*>(display);
    if (tree == nullptr || tree->GetTreeItem() == nullptr || GetSafeHwnd() == nullptr)
        return;
    SetItemText(tree->GetTreeItem(), GetObjectText(tree->GetObjectA()).GetString());
}

CObjectDisplay* CObjectTreeControl::CreateChildDisplay(CPersistObject* item)
{
    return item != nullptr ? new CObjectTreeDisplay(this) : nullptr;
}

LONG_PTR CObjectTreeControl::GetChildDisplayHandle(CObjectDisplay* child)
{
    auto* display = dynamic_cast<CObjectTreeDisplay*>(child);
    return display != nullptr ? reinterpret_cast<LONG_PTR>(display->GetTreeItem()) : 0;
}

// SelectItem makes the tree send TVN_SELCHANGED, and OnSelChanged calls back into this method. By
// then the item is the selected one, so the comparison with GetSelectedItem ends the round trip.
// Deselecting a child updates the display side but leaves the tree's own selection as it is.
void CObjectTreeControl::SelectChild(CObjectDisplay* child, bool selected)
{
    if (child == nullptr)
        return;
    CTopObjectDisplay::SelectChild(child, selected);
    auto* display = dynamic_cast<CObjectTreeDisplay*>(child);
    if (selected && display != nullptr && display->GetTreeItem() != nullptr &&
        GetSafeHwnd() != nullptr && GetSelectedItem() != display->GetTreeItem())
        SelectItem(display->GetTreeItem());
}

CObjectDisplay* CObjectTreeControl::GetTreeDisplay(HTREEITEM item)
{
    return item != nullptr ? FindDisplayFromHandle(reinterpret_cast<LONG_PTR>(item)) : nullptr;
}

CPersistObject* CObjectTreeControl::GetObjectAt(CPoint point)
{
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    // HitTest also returns an item for its expand button, its indent or the space beside its
    // label; the flag test turns those down.
    if (item == nullptr || (flags & TVHT_ONITEM) == 0)
        return nullptr;
    CObjectDisplay* display = GetTreeDisplay(item);
    return display != nullptr ? display->GetObjectA() : nullptr;
}

int CObjectTreeControl::OnCreate(LPCREATESTRUCT create)
{
    // Registration needs a live window, so it follows the base call; -1 makes the window's
    // creation fail.
    if (CTreeCtrl::OnCreate(create) == -1)
        return -1;
    mDropTarget.Register(this);
    return 0;
}

void CObjectTreeControl::OnDestroy()
{
    // Must come first: while the window handle is still valid, displays being disposed of can
    // still delete their items.
    SetObject(nullptr);
    mDropTarget.Revoke();
    CTreeCtrl::OnDestroy();
}

void CObjectTreeControl::OnLButtonDown(UINT flags, CPoint point)
{
    CTreeCtrl::OnLButtonDown(flags, point);
    // The base call runs the tree's own press handling, including the selection notices, and a
    // handler of those may have destroyed the window.
    if (GetSafeHwnd() == nullptr)
        return;
    UINT hitFlags = 0;
    HTREEITEM item = HitTest(point, &hitFlags);
    CRect rect;
    // GetItemRect fails for an item that is not visible, and then no drag starts.
    if (item == nullptr || (hitFlags & TVHT_ONITEM) == 0 || !GetItemRect(item, &rect, TRUE))
        return;
    if (CObjectDisplay* display = GetTreeDisplay(item))
        DragObject(display);
}

void CObjectTreeControl::DragObject(CObjectDisplay* display)
{
    CPersistObject* object = display->GetObjectA();
    if (object == nullptr)
        return;
    // The payload is a pointer-sized drag id: an object destroyed while the drag runs is
    // forgotten by the id table and never reached through it.
    const LONG_PTR id = UPersistObjectDrag::Instance().Begin(object);
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, sizeof id);
    if (block == nullptr) {
        // Without this the entry would stay in the id table, listening to the object, although no
        // drag ever ran.
        UPersistObjectDrag::Instance().End(id);
        return;
    }
    std::memcpy(GlobalLock(block), &id, sizeof id);
    GlobalUnlock(block);
    {
        // The inner scope destroys the data source before the id is ended, so its data never
        // outlives the id it carries.
        COleDataSource source;
        source.CacheGlobalData(CPersistObjectDropTarget::sPersistObjectFormat, block);
        source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    }
    // The display (and this window) may be gone now; only the id table is touched.
    UPersistObjectDrag::Instance().End(id);
}

void CObjectTreeControl::OnSelChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
    // When the selection is cleared the new item is null, the lookup gives null, and nothing is
    // selected.
    if (CObjectDisplay* display = GetTreeDisplay(change->itemNew.hItem))
        SelectChild(display, true);
}

void CObjectTreeControl::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    *result = 0; // the control never keeps the typed text itself
    const auto* edit = reinterpret_cast<const NMTVDISPINFO*>(header);
    if (edit->item.hItem == nullptr)
        return;
    // A cancelled edit arrives with null text and is passed on as such, so SetObjectText must
    // accept null. An accepted name shows up once DisplayChanged reads the label again.
    if (CObjectDisplay* display = GetTreeDisplay(edit->item.hItem))
        display->SetObjectText(edit->item.pszText, reinterpret_cast<LONG_PTR>(edit->item.hItem));
}

LRESULT CObjectTreeControl::OnObjectAtPoint(WPARAM, LPARAM lParam)
{
    auto* record = reinterpret_cast<SObjectAtPoint*>(lParam);
    if (record != nullptr)
        record->object = GetObjectAt(CPoint(record->x, record->y));
    return 0;
}
