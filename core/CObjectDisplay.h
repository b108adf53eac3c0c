#pragma once
// CObjectDisplay: one node of a display tree that mirrors a persistent object and, when the
// object is a list or owns one (GetList), a child node per item, following the list's
// additions and removals. The tree knows no windows: derived views create, dispose and look up
// display handles (their own pointer-sized ids of visible items, 0 = none). A node observes its
// object and child list (borrowed) and owns its child nodes. CTopObjectDisplay is the root and
// keeps the selection rule. User-interface thread only; never copied.
#include "core/CBroadcaster.h"
#include "core/CListener.h"
#include "core/CPointerList.h"

class CPersistObject;
class CPersistList;

// Broadcast by a node when a child's selection changes: data1 the child, data2 a bool*.
constexpr LONG msgDisplaySelectionChanged = 3499634;

class CObjectDisplay : public CListener, public CBroadcaster {
public:
    // parent: borrowed, null for a root.
    explicit CObjectDisplay(CObjectDisplay* parent = nullptr);
    CObjectDisplay(const CObjectDisplay&) = delete;
    CObjectDisplay& operator=(const CObjectDisplay&) = delete;
    // SetObject(null): children deselected, removed and deleted; the object no longer observed.
    ~CObjectDisplay() override;

    // Forgets an observed object or list that is being destroyed, then the listener's part.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;
    // 'lisu' / 'lisv' from the child list (or from the object when there is none) add or
    // remove the item's child; anything else goes to the listener.
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;

    // Creates this node's visible item through the parent (index -1: at the end); 0 for a root.
    virtual LONG_PTR CreateDisplayHandle(CPersistObject* item, int index);
    // The view's visible item for a child at index; base 0.
    virtual LONG_PTR CreateChildDisplayHandle(CObjectDisplay* child, CPersistObject* item,
                                              int index);
    virtual void DisposeDisplayHandle();
    virtual void DisposeChildDisplayHandle(CObjectDisplay* child);
    // Passed up to the root, which (a derived view) acts on it.
    virtual void DisplayChanged(CObjectDisplay* display);
    // Mirrors object (borrowed; null for none). False when it already mirrors it.
    virtual bool SetObject(CPersistObject* object);
    // The list whose items become children (borrowed); base null.
    virtual CPersistList* GetList(CPersistObject* object);
    virtual void Refresh();
    virtual void RemoveChildren();
    // child->SetObject(null), then deletes it (this node owns it).
    virtual void RemoveChildDisplay(CObjectDisplay* child);
    virtual void CreateChildren();
    // One child for item at index (clamped); the child or null.
    virtual CObjectDisplay* CreateChild(CPersistObject* item, int index);
    // The child node for an item (the caller owns it); base null: no children.
    virtual CObjectDisplay* CreateChildDisplay(CPersistObject* item);
    virtual LONG_PTR GetDisplayHandle();
    virtual LONG_PTR GetChildDisplayHandle(CObjectDisplay* child);
    virtual void SetObjectText(char* text, LONG_PTR handle);
    virtual void Redraw();
    virtual void Select(bool selected);
    virtual bool IsSelected() const;
    virtual void SelectChild(CObjectDisplay* child, bool selected);
    virtual void SelectAll(bool selected);
    virtual bool CanCopy();
    virtual bool CanPaste();
    virtual bool CanDelete();
    virtual bool CanSelectAll();
    virtual void Copy();
    virtual void Cut();
    virtual void Paste();
    virtual void Delete();

    // Nothing when given the same non-null list; else children removed and the list swapped.
    void SetChildList(CPersistList* list);
    CPersistObject* GetObjectA() const { return mObject; }
    CPersistList* GetChildList() const { return mChildList; }
    bool IsDisplayHandle(LONG_PTR handle) { return GetDisplayHandle() == handle; }
    // This node (never the root) or the first node below, depth first; null when none.
    CObjectDisplay* FindDisplayFromHandle(LONG_PTR handle);
    CObjectDisplay* FindChildDisplay(CPersistObject* object) const;
    CObjectDisplay* GetParentDisplay() const { return mParent; }
    CObjectDisplay* GetTopDisplay();
    int GetChildDisplayCount() const { return mChildren.GetItemCount(); }
    CObjectDisplay* GetChildDisplay(int index) const
    {
        return static_cast<CObjectDisplay*>(mChildren.GetAt(index));
    }
    void SetSelected(bool selected) { mSelected = selected; }
    int GetSelectionCount() const;
    CObjectDisplay* GetSelection() const;
    // Fills list (emptied first) with the selected children in order; borrowed pointers.
    void GetSelection(CPointerList& list) const;

private:
    CObjectDisplay* mParent;
    CPersistObject* mObject = nullptr;          // observed, not owned
    CBroadcaster* mObjectBroadcaster = nullptr; // the same object, kept to recognise its message 0
    CPersistList* mChildList = nullptr;         // observed, not owned
    CBroadcaster* mChildListBroadcaster = nullptr;
    CPointerList mChildren; // CObjectDisplay*, owned, in item order
    bool mSelected = false;
};

class CTopObjectDisplay : public CObjectDisplay {
public:
    CTopObjectDisplay();
    void SetSingleSelection(bool single) { mSingleSelection = single; }
    bool IsSingleSelection() const { return mSingleSelection; }
    // Single selection: that child selected, every other deselected; else that child selected.
    virtual void MakeSelected(CObjectDisplay* child);

private:
    bool mSingleSelection = false;
};
