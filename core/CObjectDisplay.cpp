/*
 * Keeps a tree of nodes in step with persistent objects. SetObject switches the observed object,
 * picks the child list and rebuilds the children; afterwards Respond adds or removes single
 * children as the list announces changes. Handle requests go from a node to its parent, whose
 * overrides do the view's work, while change notices climb on to the root. Selection is stored in
 * the child and broadcast by its parent. A child's handle is made before the child gets its object
 * and disposed of before the child is deleted.
 */
#include "core/CObjectDisplay.h"

#include "core/CPersistList.h"

CObjectDisplay::CObjectDisplay(CObjectDisplay* parent) : mParent(parent) {}

CObjectDisplay::~CObjectDisplay()
{
    // Virtual calls made from here reach this class's versions, because the derived part is
    // already gone.
    SetObject(nullptr);
    SetChildList(nullptr); // a child list set without an object goes too
}

bool CObjectDisplay::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed && data1) {
        // A dying list has announced the removal of each item already; only the pointers go.
        if (data1 == mChildListBroadcaster) {
            // Nulling the pointer keeps a later SetChildList from calling RemoveListener on a
            // destroyed list; the object's pointers below follow the same rule.
            mChildList = nullptr;
            mChildListBroadcaster = nullptr;
        }
        if (data1 == mObjectBroadcaster) {
            mObject = nullptr;
            mObjectBroadcaster = nullptr;
        }
    }
    return CListener::ListenToMessage(message, data1, data2);
}

bool CObjectDisplay::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    // Once a child list is set, item notices from the object itself are ignored, even if the
    // object is a list too.
    CBroadcaster* source = mChildList ? mChildListBroadcaster : mObjectBroadcaster;
    if (sender && sender == source) {
        if (what == msgListItemAdded) {
            CreateChild(reinterpret_cast<CPersistObject*>(value1), static_cast<int>(value2));
            return true;
        }
        if (what == msgListItemRemoved) {
            // The list announces a removal before Clean deletes the item, so the child can still
            // unregister from it. For an item listed twice, both the list and this search take the
            // first occurrence. No child is found when none was made for the item.
            CObjectDisplay* child = FindChildDisplay(reinterpret_cast<CPersistObject*>(value1));
            if (child) {
                child->DisposeDisplayHandle();
                RemoveChildDisplay(child);
                mChildren.Remove(child);
            }
            return true;
        }
    }
    return CListener::Respond(what, sender, value1, value2);
}

LONG_PTR CObjectDisplay::CreateDisplayHandle(CPersistObject* item, int index)
{
    if (!mParent)
        return 0;
    // The new child is not yet in the parent's list, so count is the append position: with 3
    // children, an index of -1 or 7 becomes 3.
    const int count = mParent->GetChildDisplayCount();
    if (index < 0 || index > count)
        index = count;
    const LONG_PTR handle = mParent->CreateChildDisplayHandle(this, item, index);
    mParent->DisplayChanged(mParent);
    return handle;
}

LONG_PTR CObjectDisplay::CreateChildDisplayHandle(CObjectDisplay*, CPersistObject*, int)
{
    return 0;
}

void CObjectDisplay::DisposeDisplayHandle()
{
    if (!mParent)
        return;
    mParent->DisposeChildDisplayHandle(this);
    mParent->DisplayChanged(mParent);
}

void CObjectDisplay::DisposeChildDisplayHandle(CObjectDisplay*) {}

void CObjectDisplay::DisplayChanged(CObjectDisplay* display)
{
    if (mParent)
        mParent->DisplayChanged(display);
}

bool CObjectDisplay::SetObject(CPersistObject* object)
{
    if (object == mObject)
        return false;
    // Deselect while the children still exist, since each Select makes this node broadcast a
    // pointer to the child.
    SelectAll(false);
    if (mObject)
        mObject->RemoveListener(this);
    mObject = object;
    mObjectBroadcaster = object;
    if (object)
        object->AddListener(this);
    SetChildList(object ? GetList(object) : nullptr);
    // Needed even after SetChildList: that call only removes children, and returns at once if
    // GetList gives the same list again.
    Refresh();
    return true;
}

CPersistList* CObjectDisplay::GetList(CPersistObject*) { return nullptr; }

void CObjectDisplay::SetChildList(CPersistList* list)
{
    // A null list passes this test on purpose, so children built straight from the object are
    // removed as well.
    if (list && list == mChildList)
        return;
    RemoveChildren();
    if (mChildList)
        mChildList->RemoveListener(this);
    mChildList = list;
    mChildListBroadcaster = list;
    if (list)
        list->AddListener(this);
}

void CObjectDisplay::Refresh()
{
    RemoveChildren();
    CreateChildren();
}

void CObjectDisplay::RemoveChildren()
{
    for (int i = mChildren.GetItemCount() - 1; i >= 0; --i) {
        auto* child = static_cast<CObjectDisplay*>(mChildren.GetAt(i));
        if (!child)
            continue;
        // The handle goes while the node is alive, because the parent's override receives the node
        // itself.
        child->DisposeDisplayHandle();
        RemoveChildDisplay(child);
    }
    mChildren.RemoveAll();
}

void CObjectDisplay::RemoveChildDisplay(CObjectDisplay* child)
{
    // Clearing the object before the delete lets the child's own overrides take part in removing
    // its children; in the destructor they no longer could.
    child->SetObject(nullptr);
    delete child;
}

void CObjectDisplay::CreateChildren()
{
    CPersistList* source = mChildList;
    // The cast relies on IsList being true only for classes derived from CPersistList.
    if (!source && mObject && mObject->IsList())
        source = static_cast<CPersistList*>(mObject);
    if (!source)
        return;
    for (int i = 0; i < source->GetItemCount(); ++i)
        CreateChild(source->GetAt(i), -1);
}

CObjectDisplay* CObjectDisplay::CreateChild(CPersistObject* item, int index)
{
    CObjectDisplay* child = CreateChildDisplay(item);
    if (!child)
        return nullptr;
    child->CreateDisplayHandle(item, index);
    mChildren.Add(child, index);
    // Comes last because SetObject builds the grandchildren, whose handles may need this child's
    // handle and place in the tree.
    child->SetObject(item);
    return child;
}

CObjectDisplay* CObjectDisplay::CreateChildDisplay(CPersistObject*) { return nullptr; }

LONG_PTR CObjectDisplay::GetDisplayHandle()
{
    return mParent ? mParent->GetChildDisplayHandle(this) : 0;
}

LONG_PTR CObjectDisplay::GetChildDisplayHandle(CObjectDisplay*) { return 0; }

void CObjectDisplay::SetObjectText(char*, LONG_PTR) {}
void CObjectDisplay::Redraw() {}

void CObjectDisplay::Select(bool selected)
{
    // Stored before the parent is told, so listeners that query the selection during the broadcast
    // see the new state.
    mSelected = selected;
    if (mParent)
        mParent->SelectChild(this, selected);
}

bool CObjectDisplay::IsSelected() const { return mSelected; }

void CObjectDisplay::SelectChild(CObjectDisplay* child, bool selected)
{
    // data2 points at this call's parameter and is valid only until Broadcast returns.
    Broadcast(msgDisplaySelectionChanged, child, &selected);
}

void CObjectDisplay::SelectAll(bool selected)
{
    for (int i = 0; i < mChildren.GetItemCount(); ++i)
        GetChildDisplay(i)->Select(selected);
}

bool CObjectDisplay::CanCopy() { return false; }
bool CObjectDisplay::CanPaste() { return false; }
bool CObjectDisplay::CanDelete() { return false; }
bool CObjectDisplay::CanSelectAll() { return false; }
void CObjectDisplay::Copy() {}
void CObjectDisplay::Cut() {}
void CObjectDisplay::Paste() {}
void CObjectDisplay::Delete() {}

CObjectDisplay* CObjectDisplay::FindDisplayFromHandle(LONG_PTR handle)
{
    // The root has no handle and reports 0, so without the parent test a search for 0 would return
    // it.
    if (mParent && IsDisplayHandle(handle))
        return this;
    for (int i = 0; i < mChildren.GetItemCount(); ++i)
        if (CObjectDisplay* found = GetChildDisplay(i)->FindDisplayFromHandle(handle))
            return found;
    return nullptr;
}

CObjectDisplay* CObjectDisplay::FindChildDisplay(CPersistObject* object) const
{
    for (int i = 0; i < mChildren.GetItemCount(); ++i)
        if (GetChildDisplay(i)->GetObjectA() == object)
            return GetChildDisplay(i);
    return nullptr;
}

CObjectDisplay* CObjectDisplay::GetTopDisplay()
{
    CObjectDisplay* node = this;
    while (node->mParent)
        node = node->mParent;
    return node;
}

int CObjectDisplay::GetSelectionCount() const
{
    int count = 0;
    // Counts direct children only; a selection deeper down belongs to the node above it.
    for (int i = 0; i < mChildren.GetItemCount(); ++i)
        count += GetChildDisplay(i)->IsSelected() ? 1 : 0;
    return count;
}

CObjectDisplay* CObjectDisplay::GetSelection() const
{
    for (int i = 0; i < mChildren.GetItemCount(); ++i)
        if (GetChildDisplay(i)->IsSelected())
            return GetChildDisplay(i);
    return nullptr;
}

void CObjectDisplay::GetSelection(CPointerList& list) const
{
    list.RemoveAll();
    for (int i = 0; i < mChildren.GetItemCount(); ++i)
        if (GetChildDisplay(i)->IsSelected())
            list.Add(GetChildDisplay(i), -1);
}

CTopObjectDisplay::CTopObjectDisplay() : CObjectDisplay(nullptr) {}

void CTopObjectDisplay::MakeSelected(CObjectDisplay* child)
{
    if (!mSingleSelection) {
        if (child)
            child->Select(true);
        return;
    }
    // Every child gets a Select call, changed or not, and a null child deselects all. If the third
    // child was selected and the second is chosen, the second's broadcast goes out while both are
    // selected.
    for (int i = 0; i < GetChildDisplayCount(); ++i)
        GetChildDisplay(i)->Select(GetChildDisplay(i) == child);
}
