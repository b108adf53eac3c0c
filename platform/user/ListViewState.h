#pragma once
// The report-view list's own state and the helpers its two source files share:
// ListViewControl.cpp (messages, painting, clicks) and ListViewLabelEdit.cpp (label editing and
// info tips). Private to those files. User-interface thread only.
#include <string>
#include <vector>

#include "platform/user/CommonControls.h"
#include "platform/user/ControlSupport.h"
#include "platform/user/ListView.h"

namespace listview {

struct CLvColumn {
    std::string text;
    int width = 50;
    int format = LVCFMT_LEFT;
};

struct CLvItem {
    std::vector<std::string> texts; // one per column, the label first
    int image = -1;
    UINT state = 0;
    LPARAM data = 0;
};

// The list's state beside its window (made with it, freed when it is destroyed).
class CListViewState : public CControlBase {
public:
    std::vector<CLvColumn> columns;
    std::vector<CLvItem> items;
    DWORD extended = 0;
    HIMAGELIST images[3] = {}; // borrowed: the caller keeps its image lists
    int top = 0;
    HWND header = nullptr;

    HWND edit = nullptr; // the label edit while one goes on (a child of the list)
    int editItem = -1;   // the item whose label it edits
    bool ending = false; // inside EndLabelEdit: focus changes of its own do not end it twice
    int pendingEdit =
        -1; // a click on the focused item's label starts editing it when no double click follows

    HWND tips = nullptr; // the tool tip control, made on first need; destroyed with the list
    int tipItem = -1;    // the item under the mouse, whose tip shows
    int tipSubItem = -1;
    std::string tipText; // the text handed to the tool tip last (TTN_NEEDTEXTA points into it)
};

constexpr UINT_PTR kEditTimerId = 0x4C45; // the click that starts an edit waits for a double click
constexpr UINT kEditDelayMs = 500;
constexpr int kVkF2 = 0x71;
constexpr int kInfoTipMax = 1024; // bytes the parent may write into an info tip

CListViewState* StateOf(HWND hwnd);
int HeaderHeight(HWND hwnd);
// An item's row in client coordinates, over the columns' whole width.
RECT RowRect(HWND hwnd, const CListViewState* state, int index);
// Sends WM_NOTIFY with the header filled in; the parent's answer (0 without a parent).
LRESULT Notify(HWND hwnd, NMHDR* header, UINT code);
void HitTest(HWND hwnd, const CListViewState* state, LVHITTESTINFO* info);
// A part of an item's rectangle (LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL) in client coordinates.
RECT ItemPart(HWND hwnd, const CListViewState* state, int index, int part);
bool ValidItem(const CListViewState* state, int index);

// Label editing (ListViewLabelEdit.cpp). Each may run the parent's code: the list may be gone
// afterwards (check IsWindow before touching state again).
void EndLabelEdit(HWND hwnd, CListViewState* state, bool commit);
HWND BeginLabelEdit(HWND hwnd, CListViewState* state, int index);
// Info tips (ListViewLabelEdit.cpp).
HWND ToolTipsOf(HWND hwnd, CListViewState* state);
void TrackInfoTip(HWND hwnd, CListViewState* state, LPARAM position);
void AnswerInfoTip(HWND hwnd, CListViewState* state, TOOLTIPTEXTA* request);

} // namespace listview
