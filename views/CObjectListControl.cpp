/*
 * Turns calls from the display tree into rows of a list view, and list-view notices back into
 * selection, check and text changes on the displays. A new row stores its display pointer as item
 * data, and later calls find the row again by scanning for that pointer, so no row index has to be
 * kept up to date. Cell texts, images and check states come from virtual hooks, read when a row is
 * made and, except for the image, again when its display changes. Header columns have to exist
 * before rows are filled, because their count decides how many cells are written. Letting go of
 * the object happens while the window still exists, so that its rows can still be deleted.
 */
#include "views/CObjectListControl.h"

#include <algorithm>
#include <cstring>

#include "core/CPersistObject.h"
#include "platform/mfc/MessageMap.h"

// ---- displays ----

CObjectControlDisplay::CObjectControlDisplay(CObjectDisplay* parent) : CObjectDisplay(parent) {}

// Climbs the parent chain until a display with its own version of this call answers, which is how
// an item nested below a row reaches the list control. Without a parent the answer is -1, the
// value for no row.
LONG_PTR CObjectControlDisplay::CreateChildDisplayHandle(CObjectDisplay* child,
                                                         CPersistObject* item, int index)
{
    CObjectDisplay* parent = GetParentDisplay();
    return parent != nullptr ? parent->CreateChildDisplayHandle(child, item, index) : -1;
}

void CObjectControlDisplay::DisposeChildDisplayHandle(CObjectDisplay* child)
{
    if (CObjectDisplay* parent = GetParentDisplay())
        parent->DisposeChildDisplayHandle(child);
}

// Nested items get the forwarding kind of display again, so the chain works at greater depth too.
CObjectDisplay* CObjectControlDisplay::CreateChildDisplay(CPersistObject* item)
{
    return item != nullptr ? new CObjectControlDisplay(this) : nullptr;
}

LONG_PTR CObjectControlDisplay::GetChildDisplayHandle(CObjectDisplay* child)
{
    CObjectDisplay* parent = GetParentDisplay();
    return parent != nullptr ? parent->GetChildDisplayHandle(child) : -1;
}

CObjectListDisplay::CObjectListDisplay(CObjectDisplay* parent) : CObjectControlDisplay(parent) {}

// ---- the control ----

BEGIN_MESSAGE_MAP(CObjectListControl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGING, OnItemChanging)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
    ON_NOTIFY_RANGE(TTN_NEEDTEXTA, 0, 0xFFFFFFFF, OnToolTipText)
END_MESSAGE_MAP()

CObjectListControl::CObjectListControl() { std::memset(mToolTip, 0, sizeof mToolTip); }

CObjectListControl::~CObjectListControl() { mImageList.DeleteImageList(); }

void CObjectListControl::CreateListHeaders() {}

// The 0 makes SetupImageList return before it touches an image list.
unsigned CObjectListControl::GetImageListResource(int&, int&) { return 0; }

// This text fills the cells of a subclass that supplies no texts of its own.
CString CObjectListControl::GetObjectText(CPersistObject*, int, bool) { return "Error"; }

long CObjectListControl::GetObjectImage(CPersistObject*) { return 0; }

bool CObjectListControl::GetObjectChecked(CPersistObject*) { return false; }

// The refusal makes OnItemChanging veto a click on the check box of a row whose display has an
// object.
bool CObjectListControl::CheckObject(CPersistObject*, bool) { return false; }

BOOL CObjectListControl::PreCreateWindow(CREATESTRUCT& cs)
{
    // Keeps the selected rows marked while another window has the focus.
    cs.style |= LVS_SHOWSELALWAYS;
    // A plain border is swapped for the sunken edge, so the two are not drawn together.
    if ((cs.style & WS_BORDER) != 0) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return CListCtrl::PreCreateWindow(cs);
}

int CObjectListControl::OnCreate(LPCREATESTRUCT create)
{
    if (CListCtrl::OnCreate(create) == -1)
        return -1;
    // Runs here and not in the constructor, because the window must exist to take the list, and a
    // virtual call from the constructor would not reach the subclass's GetImageListResource.
    SetupImageList();
    return 0;
}

void CObjectListControl::Detach()
{
    // Deselecting comes first, while the rows still have displays that can take the change.
    SelectAll(false);
    SetObject(nullptr);
}

void CObjectListControl::OnDestroy()
{
    // Has to precede the base call: DisposeChildDisplayHandle needs a live window to find and
    // delete rows.
    Detach();
    CListCtrl::OnDestroy();
}

void CObjectListControl::OnClose()
{
    Detach();
    CListCtrl::OnClose();
}

void CObjectListControl::SetupImageList()
{
    int width = 48;
    int height = 48;
    const unsigned id = GetImageListResource(width, height);
    if (id == 0)
        return;
    // Drops the list of an earlier call, so the method can be run again.
    mImageList.DeleteImageList();
    if (!mImageList.Create(width, height, ILC_COLORDDB, 0, 1))
        return;
    CBitmap bitmap;
    // The list cuts the strip into images by width: a strip 192 pixels wide at width 48 gives
    // images 0 to 3, the numbers GetObjectImage can return.
    if (bitmap.LoadBitmap(id & 0xFFFF))
        mImageList.Add(&bitmap, RGB(0, 0, 0));
    // The same list serves both sizes; the report view takes its row images from the small one.
    SetImageList(&mImageList, LVSIL_NORMAL);
    SetImageList(&mImageList, LVSIL_SMALL);
}

void CObjectListControl::RemoveListHeaders()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header == nullptr)
        return;
    // Column 0 is deleted each time because the remaining columns move down by one. A failed
    // deletion leaves the count as it was, so the loop must stop there or it would not end.
    while (header->GetItemCount() > 0)
        if (!DeleteColumn(0))
            break;
}

// Scans all rows, so the cost grows with the list. The result holds only until rows are inserted,
// deleted or sorted.
int CObjectListControl::GetListIndex(CObjectDisplay* display)
{
    if (display == nullptr || GetSafeHwnd() == nullptr)
        return -1;
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row)
        if (reinterpret_cast<CObjectDisplay*>(GetItemData(row)) == display)
            return row;
    return -1;
}

CObjectDisplay* CObjectListControl::GetListDisplay(int row)
{
    if (GetSafeHwnd() == nullptr || row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<CObjectDisplay*>(GetItemData(row));
}

bool CObjectListControl::IsItemChecked(int row)
{
    return IsChecked(GetItemState(row, LVIS_STATEIMAGEMASK));
}

void CObjectListControl::CheckItem(int row, bool checked)
{
    // Setting a state raises OnItemChanging and OnItemChanged, so an unchanged box is left alone
    // to avoid asking the object for nothing.
    if (IsItemChecked(row) == checked)
        return;
    UINT state = GetItemState(row, LVIS_STATEIMAGEMASK);
    // Clears the old image number before the new one goes in. Unchecking turns 0x2000 into 0 and
    // then into 0x1000; without the clearing it would become 0x3000, which IsChecked reads as
    // unchecked but is image 3.
    state &= ~0x3000u;
    state |= checked ? kCheckedState : kUncheckedState;
    SetItemState(row, state, LVIS_STATEIMAGEMASK);
}

LONG_PTR CObjectListControl::CreateChildDisplayHandle(CObjectDisplay* child, CPersistObject* item,
                                                      int index)
{
    if (child == nullptr || item == nullptr || GetSafeHwnd() == nullptr)
        return -1;
    // Kept in a local because the row structure points into its buffer until InsertItem returns.
    const CString text = GetObjectText(item, 0, false);
    LVITEM row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    row.iItem = index;
    row.pszText = const_cast<LPSTR>(text.GetString());
    row.iImage = static_cast<int>(GetObjectImage(item));
    row.lParam = reinterpret_cast<LPARAM>(child);
    // The list may place the row elsewhere than asked, for instance when the index lies past the
    // end, so the steps below use the returned index.
    const int inserted = InsertItem(&row);
    if (inserted < 0)
        return -1;
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header != nullptr ? header->GetItemCount() : 1;
    // Starts at 1 because InsertItem has already set the text of column 0.
    for (int column = 1; column < columns; ++column)
        SetItemText(inserted, column, GetObjectText(item, column, false));
    CheckItem(inserted, GetObjectChecked(item));
    return inserted;
}

void CObjectListControl::DisposeChildDisplayHandle(CObjectDisplay* child)
{
    if (child == nullptr)
        return;
    const int row = GetListIndex(child);
    if (row >= 0)
        DeleteItem(row);
}

// The handle is the row's present index and shifts when rows above it come or go, so it should be
// asked for afresh and not stored.
LONG_PTR CObjectListControl::GetChildDisplayHandle(CObjectDisplay* child)
{
    return child != nullptr ? GetListIndex(child) : -1;
}

void CObjectListControl::DisplayChanged(CObjectDisplay* display)
{
    // The control is the top display and has no row of its own.
    if (display == this || display == nullptr)
        return;
    const int row = GetListIndex(display);
    if (row < 0)
        return;
    CPersistObject* object = display->GetObjectA();
    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header != nullptr ? header->GetItemCount() : 1;
    for (int column = 0; column < columns; ++column)
        SetItemText(row, column, GetObjectText(object, column, false));
    if (CObjectDisplay* holder = FindDisplayFromHandle(row))
        CheckItem(row, GetObjectChecked(holder->GetObjectA()));
}

void CObjectListControl::Refresh()
{
    // Headers are rebuilt before the base refresh, since rows made during it fill one cell for
    // each header column.
    RemoveListHeaders();
    CreateListHeaders();
    CTopObjectDisplay::Refresh();
}

CObjectDisplay* CObjectListControl::CreateChildDisplay(CPersistObject* item)
{
    return item != nullptr ? new CObjectListDisplay(this) : nullptr;
}

void CObjectListControl::SelectChild(CObjectDisplay* child, bool selected)
{
    if (child == nullptr)
        return;
    CTopObjectDisplay::SelectChild(child, selected);
    const int row = GetListIndex(child);
    if (row < 0)
        return;
    // Both bits are in the mask, so deselecting takes the focus mark away along with the
    // selection.
    const UINT bits = LVIS_SELECTED | LVIS_FOCUSED;
    SetItemState(row, selected ? bits : 0, bits);
}

// Runs before the list view applies a change; a result of 1 vetoes it.
void CObjectListControl::OnItemChanging(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Lets selection and focus changes pass, and also the first box image: 0 to 0x1000 is
    // unchecked on both sides. Going from 0x1000 to 0x2000 gets through to the object.
    if (change->uNewState == change->uOldState ||
        IsChecked(change->uNewState) == IsChecked(change->uOldState))
        return;
    // A row being inserted holds a display that has no object yet: its box is the object's.
    CObjectDisplay* display = GetListDisplay(change->iItem);
    if (display == nullptr || display->GetObjectA() == nullptr)
        return;
    // The row's display must not hear the object's own notice while the object decides.
    display->StopListening();
    if (!CheckObject(display->GetObjectA(), IsChecked(change->uNewState)))
        *result = 1;
    display->StartListening();
}

void CObjectListControl::OnItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    CObjectDisplay* display = GetListDisplay(change->iItem);
    if (display == nullptr)
        return;
    if ((change->uChanged & LVIF_STATE) != 0) {
        const bool now = (change->uNewState & LVIS_SELECTED) != 0;
        const bool before = (change->uOldState & LVIS_SELECTED) != 0;
        // A notice that only moves the focus or changes the box leaves the selection bit equal on
        // both sides and is not broadcast.
        if (now != before) {
            display->SetSelected(now);
            bool selected = now;
            Broadcast(msgDisplaySelectionChanged, display, &selected);
        }
    }
    // The change has already been made here, after OnItemChanging let it through, so CheckObject
    // gets the same value a second time for one click and must accept that. On refusal the box
    // goes back to what the object reports.
    if (display->GetObjectA() != nullptr && change->uNewState != change->uOldState &&
        IsChecked(change->uNewState) != IsChecked(change->uOldState)) {
        if (!CheckObject(display->GetObjectA(), IsChecked(change->uNewState)))
            CheckItem(change->iItem, GetObjectChecked(display->GetObjectA()));
    }
}

void CObjectListControl::OnDoubleClick(NMHDR*, LRESULT* result) { *result = 0; }

void CObjectListControl::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    *result = 0; // the control never keeps the typed text itself
    const auto* edit = reinterpret_cast<const NMLVDISPINFOA*>(header);
    if (edit->item.iItem < 0)
        return;
    // The typed text goes to the object as the text of column 0; the cell itself changes when the
    // row is written again, as DisplayChanged does.
    if (CObjectDisplay* display = GetListDisplay(edit->item.iItem))
        display->SetObjectText(edit->item.pszText, 0);
}

bool CObjectListControl::GetCellRect(CPoint& point, CRect& rect, int& row, int& column)
{
    column = 0;
    row = HitTest(point);
    // A direct hit reports column 0 and the bounds of the whole row.
    if (row >= 0) {
        GetItemRect(row, &rect, LVIR_BOUNDS);
        return true;
    }
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header == nullptr)
        return false;
    CRect label;
    // Fails on an empty list, which has no row 0 to measure.
    if (!GetItemRect(0, &label, LVIR_LABEL))
        return false;
    // Beside the label the list may report no hit, so the test is repeated at the same height just
    // inside the label. With label.left at 20, a point at (250, 40) is tested as (21, 40).
    row = HitTest(CPoint(label.left + 1, point.y));
    if (row < 0)
        return false;
    GetItemRect(row, &rect, LVIR_BOUNDS);
    column = -1;
    const int columns = header->GetItemCount();
    CRect cell;
    // With columns at 0-100, 100-200 and 200-300, x = 250 gives column 2. Both edges count, so x =
    // 200 belongs to the first match, column 1.
    for (int i = 0; i < columns && column == -1; ++i) {
        header->GetItemRect(i, &cell);
        if (cell.left <= point.x && point.x <= cell.right)
            column = i;
    }
    if (column == -1)
        column = 0;
    // Narrows the row's rectangle to the cell's width; if the header has no such column, the whole
    // row stays.
    if (header->GetItemRect(column, &cell)) {
        rect.left = cell.left;
        rect.right = cell.right;
    }
    return true;
}

INT_PTR CObjectListControl::OnToolHitTest(CPoint point, TOOLINFO* info) const
{
    auto* self = const_cast<CObjectListControl*>(this);
    CRect rect;
    int row = -1;
    int column = 0;
    if (!self->GetCellRect(point, rect, row, column))
        return -1;
    // Adding 1 to both halves keeps the id of the first cell away from 0, which OnToolTipNotify
    // rejects: row 0, column 0 gives 0x10001, and row 2, column 1 gives 0x30002.
    const UINT_PTR id = (static_cast<UINT_PTR>(row + 1) << 16) | static_cast<UINT_PTR>(column + 1);
    if (info != nullptr) {
        info->hwnd = m_hWnd;
        info->uId = id;
        info->rect = rect;
        // The tip asks for its text when it needs it, so no text is built for a mere hit test.
        info->lpszText = LPSTR_TEXTCALLBACK;
    }
    return static_cast<INT_PTR>(id);
}

BOOL CObjectListControl::OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result)
{
    if (id == 0 || header == nullptr)
        return FALSE;
    // Undoes the packing of OnToolHitTest: 0x30002 gives row 2, column 1.
    const int row = static_cast<int>(id >> 16) - 1;
    const int column = static_cast<int>(id & 0xFFFF) - 1;
    CObjectDisplay* display = FindDisplayFromHandle(row);
    if (display == nullptr || display->GetObjectA() == nullptr)
        return FALSE;
    const CString text = GetObjectText(display->GetObjectA(), column, true);
    // Cut to the buffer, never inside a UTF-8 sequence.
    size_t length = std::min<size_t>(static_cast<size_t>(text.GetLength()), kToolTipBytes - 1);
    // With 600 bytes the cut starts at 519. If a three-byte character covers bytes 518 to 520,
    // byte 519 is a continuation byte, so the cut moves back to 518 and the whole character is
    // dropped.
    if (length < static_cast<size_t>(text.GetLength()))
        while (length > 0 && (static_cast<unsigned char>(text.GetString()[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(mToolTip, text.GetString(), length);
    mToolTip[length] = '\0';
    auto* request = reinterpret_cast<TOOLTIPTEXTA*>(header);
    // The tip reads the text after this call returns, so it must lie in a member and not in the
    // local string. The next request overwrites it.
    request->lpszText = mToolTip;
    request->hinst = nullptr;
    if (result != nullptr)
        *result = 0;
    return TRUE;
}

// The message map sends every tool id here, because each cell has an id of its own.
void CObjectListControl::OnToolTipText(UINT, NMHDR* header, LRESULT* result)
{
    // The tool's id rides in the notice's idFrom.
    OnToolTipNotify(static_cast<UINT>(header->idFrom), header, result);
}
