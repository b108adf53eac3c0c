#pragma once
// CObjectListControl: a report list view that is also the top display of a persistent object:
// every item of the object's list is one row, made, redrawn and removed as the item comes, changes
// and goes. Subclasses supply the columns, the cell texts, the row images and the check-box
// states through six hooks. A row's item data is its display (borrowed: the display tree owns
// it); a display's handle is its row index, -1 without a row.
// Check boxes are the state images 1 (unchecked) and 2 (checked); the control asks CheckObject
// before a box changes and sets it back when the object refuses. Tool tips name a cell by
// ((row + 1) << 16) | (column + 1).
// CObjectControlDisplay leaves the visible items of its children to its parent, so items nested
// below a row land in the same control; CObjectListDisplay is the display of one row.
// User-interface thread only: the shown lists must change on that thread alone.
#include "core/CObjectDisplay.h"
#include "platform/mfc/CCommonControls.h"
#include "platform/mfc/CString.h"

class CPersistObject;

class CObjectControlDisplay : public CObjectDisplay {
public:
    // parent: borrowed.
    explicit CObjectControlDisplay(CObjectDisplay* parent);

    LONG_PTR CreateChildDisplayHandle(CObjectDisplay* child, CPersistObject* item,
                                      int index) override;
    void DisposeChildDisplayHandle(CObjectDisplay* child) override;
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override;
    LONG_PTR GetChildDisplayHandle(CObjectDisplay* child) override;
};

class CObjectListDisplay : public CObjectControlDisplay {
public:
    explicit CObjectListDisplay(CObjectDisplay* parent);
};

class CObjectListControl : public CListCtrl, public CTopObjectDisplay {
public:
    // State images of the check boxes, and the checked test: (state & 0x3000) == 0x2000.
    static constexpr UINT kUncheckedState = 0x1000;
    static constexpr UINT kCheckedState = 0x2000;
    static constexpr size_t kToolTipBytes = 520;

    CObjectListControl();
    ~CObjectListControl() override;

    // The hooks, for subclasses.
    virtual void CreateListHeaders();
    // The id of a bitmap strip, or 0 for no image list; width and height come in as 48 and may
    // be changed.
    virtual unsigned GetImageListResource(int& width, int& height);
    virtual CString GetObjectText(CPersistObject* object, int column, bool forToolTip);
    virtual long GetObjectImage(CPersistObject* object);
    virtual bool GetObjectChecked(CPersistObject* object);
    // Whether the object takes the new check; base false (refuses).
    virtual bool CheckObject(CPersistObject* object, bool checked);

    // The display tree's side.
    LONG_PTR CreateChildDisplayHandle(CObjectDisplay* child, CPersistObject* item,
                                      int index) override;
    void DisposeChildDisplayHandle(CObjectDisplay* child) override;
    void DisplayChanged(CObjectDisplay* display) override;
    void Refresh() override;
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override;
    LONG_PTR GetChildDisplayHandle(CObjectDisplay* child) override;
    void SelectChild(CObjectDisplay* child, bool selected) override;

    // Fills the image list from the subclass's strip; also for a control made from a template.
    void SetupImageList();
    void RemoveListHeaders();
    int GetListIndex(CObjectDisplay* display);
    // Borrowed; null for a row without one.
    CObjectDisplay* GetListDisplay(int row);
    void CheckItem(int row, bool checked);
    bool IsItemChecked(int row);
    // The cell under a client point; false when no row is there.
    bool GetCellRect(CPoint& point, CRect& rect, int& row, int& column);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The cell under the point as a tool of this window with its text asked for by callback;
    // -1 when no row is there.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const;
    // A tool tip's text request for a cell id: the cell text, cut to the tool-tip buffer.
    BOOL OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result);
    const char* GetToolTipBuffer() const { return mToolTip; }

protected:
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnClose();
    void OnItemChanging(NMHDR* header, LRESULT* result);
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    // Deselects every row and lets go of the object: its rows and displays go.
    void Detach();
    DECLARE_MESSAGE_MAP()

    CImageList mImageList;
    char mToolTip[kToolTipBytes]; // the text of the tool tip shown; zeroed at construction

private:
    static bool IsChecked(UINT state) { return (state & 0x3000) == kCheckedState; }
};
