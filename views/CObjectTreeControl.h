#pragma once
// CObjectTreeControl: a tree view that is also the top display of a persistent object: every
// item of the object's list is one tree item, and items nested below a display land under its
// tree item. A child display's handle is its tree item. A press on an item's icon, label or state
// icon drags its object out (under "Persist Object", as a drag id, see
// CPersistObjectDropTarget); the control's own drop target tells what lies under a drag and
// takes nothing. Selecting an item selects its display; a finished label edit goes to the
// display's SetObjectText. CObjectTreeDisplay is the display of one item.
// User-interface thread only: the shown lists must change on that thread alone.
#include "platform/mfc/CString.h"
#include "platform/mfc/CTreeCtrl.h"
#include "views/CObjectListControl.h"
#include "views/CPersistObjectDropTarget.h"

class CObjectTreeDisplay : public CObjectControlDisplay {
public:
    // parent: borrowed.
    explicit CObjectTreeDisplay(CObjectDisplay* parent);
    void SetTreeItem(HTREEITEM item) { mTreeItem = item; }
    HTREEITEM GetTreeItem() const { return mTreeItem; }
    // Children of a tree display are tree displays too.
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override;

private:
    HTREEITEM mTreeItem = nullptr; // the control's handle; null without an item
};

class CObjectTreeControl : public CTreeCtrl, public CTopObjectDisplay {
public:
    CObjectTreeControl();
    ~CObjectTreeControl() override;

    // The label of an object's item; base empty. For subclasses.
    virtual CString GetObjectText(CPersistObject* object);

    // The display tree's side.
    LONG_PTR CreateChildDisplayHandle(CObjectDisplay* child, CPersistObject* item,
                                      int index) override;
    void DisposeChildDisplayHandle(CObjectDisplay* child) override;
    void DisplayChanged(CObjectDisplay* display) override;
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override;
    LONG_PTR GetChildDisplayHandle(CObjectDisplay* child) override;
    void SelectChild(CObjectDisplay* child, bool selected) override;

    // The display of a tree item (borrowed), or null.
    CObjectDisplay* GetTreeDisplay(HTREEITEM item);
    // The object of the item on whose icon, label or state icon the point lies; null elsewhere.
    CPersistObject* GetObjectAt(CPoint point);
    CPersistObjectDropTarget& GetDropTarget() { return mDropTarget; }

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    LRESULT OnObjectAtPoint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Drags the display's object out; returns once the drag is over.
    void DragObject(CObjectDisplay* display);

    CPersistObjectDropTarget mDropTarget; // registered for the window while it lives
};
