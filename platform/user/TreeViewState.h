#pragma once
// The tree view's own state and the helpers its two source files share: TreeViewControl.cpp
// (messages, painting, clicks, keys) and TreeViewLabelEdit.cpp (label editing). Private to those
// files. User-interface thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/user/ControlSupport.h"
#include "platform/user/TreeView.h"

namespace treeview {

using ItemId = std::uintptr_t; // the value behind an HTREEITEM; never reused within a tree

struct CTvItem {
    std::string text;
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;
    int children = 0; // TVIF_CHILDREN as the caller set it: 1 shows a button without children
    LPARAM data = 0;
    ItemId parent = 0; // 0: a top-level item
    std::vector<ItemId> kids;
};

// One shown row: the item and its depth.
struct CTvRow {
    ItemId id;
    int depth;
};

class CTreeViewState : public CControlBase {
public:
    std::unordered_map<ItemId, CTvItem> items;
    std::vector<ItemId> roots;
    ItemId nextId = 1;
    ItemId caret = 0;      // the selected item; 0 when none
    ItemId dropHilite = 0; // the drop-highlighted item; 0 when none
    int indent = kTreeViewIndent;
    int top = 0;               // the first shown row
    HIMAGELIST images[3] = {}; // borrowed: the caller keeps its image lists

    HWND edit = nullptr; // the label edit while one goes on (a child of the tree)
    ItemId editItem = 0; // the item whose label it edits; 0 when it went meanwhile
    bool ending = false; // inside EndLabelEdit

    bool pressed = false; // the left button went down on an item and no drag was reported yet
    ItemId pressItem = 0;
    POINT pressPoint{};
};

inline HTREEITEM HandleOf(ItemId id) { return reinterpret_cast<HTREEITEM>(id); }
inline ItemId IdOf(HTREEITEM handle) { return reinterpret_cast<ItemId>(handle); }

CTreeViewState* StateOf(HWND hwnd);
// The item of a handle, or null for a handle this tree does not hold.
CTvItem* Find(CTreeViewState* state, HTREEITEM handle);
// The shown rows (items whose ancestors are all expanded), in order.
std::vector<CTvRow> Rows(const CTreeViewState* state);
// An item's row or label rectangle in client coordinates; false when it is not shown.
bool ItemRect(HWND hwnd, const CTreeViewState* state, ItemId id, bool labelOnly, RECT* rect);
// Sends WM_NOTIFY with the header filled in; the parent's answer (0 without a parent).
LRESULT Notify(HWND hwnd, NMHDR* header, UINT code);
// An item described for a notice (handle, state, data, texts point into the item).
TVITEMA Describe(CTreeViewState* state, ItemId id);

// Label editing (TreeViewLabelEdit.cpp). Each may run the parent's code: the tree may be gone
// afterwards (check IsWindow before touching state again).
void EndLabelEdit(HWND hwnd, CTreeViewState* state, bool commit);
HWND BeginLabelEdit(HWND hwnd, CTreeViewState* state, ItemId id);

} // namespace treeview
