// The object list control over the real list view: rows made, redrawn and removed with the
// shown list's items, check boxes that ask the object first, the selection broadcast, label
// edits handed to the row's display, columns made again on Refresh, cell hit tests, tool-tip
// texts cut to the buffer, and closing that leaves the object untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CPersistList.h"
#include "views/CObjectListControl.h"
#include "testsupport/QtTestApp.h"

namespace {

// Sent by CTestItem::SetChecked and counted by CTestDisplay::Respond, which lets a test tell
// whether a display hears its own object.
constexpr LONG kChecked = static_cast<LONG>(BigEndianCode("chck"));

// A shown object: a name, a size and a check that it may refuse.
class CTestItem : public CPersistObject {
public:
    CTestItem(std::string itemName, int itemSize) : name(std::move(itemName)), size(itemSize) {}
    // Notifies even when the value stays the same; CheckObject filters out such calls beforehand.
    // Tests that write the field directly send no notice at all.
    void SetChecked(bool value)
    {
        checked = value;
        Notify(kChecked, 0, 0);
    }
    std::string name;
    int size;
    bool checked = false;
    // Honoured by CheckObject alone; SetChecked does not look at it.
    bool takesChecks = true;
};

// The shown object: it owns the list whose items become rows.
class CTestHolder : public CPersistObject {
public:
    CPersistList items;
};

// Remembers what its display hears.
class CTestDisplay : public CObjectListDisplay {
public:
    explicit CTestDisplay(CObjectDisplay* parent) : CObjectListDisplay(parent) {}
    // Records the text without renaming the item, so a row that showed the new text could have got
    // it only from the control itself. Null gets a marker of its own to keep a cancelled edit
    // apart from an empty one.
    void SetObjectText(char* text, LONG_PTR handle) override
    {
        texts.push_back(text != nullptr ? text : "<cancelled>");
    }
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override
    {
        if (what == kChecked)
            ++heardChecks;
        return CObjectListDisplay::Respond(what, sender, value1, value2);
    }
    std::vector<std::string> texts;
    int heardChecks = 0;
};

// Supplies columns, rows and cell values from CTestHolder and CTestItem, and counts the calls the
// control makes. The static casts hold only while the shown object is a CTestHolder and its list
// holds nothing but CTestItem objects.
class CTestListControl : public CObjectListControl {
public:
    void CreateListHeaders() override
    {
        ++headerCalls;
        // Taken at the moment of the call, since the count afterwards could not tell whether rows
        // or columns came first.
        rowsWhenHeadersMade = GetItemCount();
        InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        InsertColumn(1, "Size", LVCFMT_LEFT, 60);
    }
    CPersistList* GetList(CPersistObject* object) override
    {
        return object != nullptr ? &static_cast<CTestHolder*>(object)->items : nullptr;
    }
    // Because each row gets a CTestDisplay, the tests may cast what GetListDisplay returns.
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override
    {
        return item != nullptr ? new CTestDisplay(this) : nullptr;
    }
    CString GetObjectText(CPersistObject* object, int column, bool forToolTip) override
    {
        auto* item = static_cast<CTestItem*>(object);
        // The prefix shows in the result whether the text was asked for a tool tip or for the
        // cell. The size column has no such mark.
        if (column == 0)
            return forToolTip ? CString(("tip:" + item->name).c_str())
                              : CString(item->name.c_str());
        if (column == 1)
            return CString(std::to_string(item->size).c_str());
        return CObjectListControl::GetObjectText(object, column, forToolTip);
    }
    long GetObjectImage(CPersistObject* object) override
    {
        ++imageCalls;
        // Sizes 10, 11 and 12 give images 0, 1 and 0.
        return static_cast<CTestItem*>(object)->size % 2;
    }
    bool GetObjectChecked(CPersistObject* object) override
    {
        return static_cast<CTestItem*>(object)->checked;
    }
    // True only when the value changes, as the data model's setters answer.
    bool CheckObject(CPersistObject* object, bool checked) override
    {
        // Counted before the refusal, so calls that change nothing are included.
        ++checkCalls;
        auto* item = static_cast<CTestItem*>(object);
        if (!item->takesChecks || item->checked == checked)
            return false;
        item->SetChecked(checked);
        return true;
    }
    int headerCalls = 0;
    // -1 means the headers were never made, which a true count of 0 must not be mistaken for.
    int rowsWhenHeadersMade = -1;
    int imageCalls = 0;
    int checkCalls = 0;
};

// Counts the selection broadcasts of the control.
class CSelectionLog : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        // For this message data2 points to a bool: true for selected, false for deselected.
        if (message == msgDisplaySelectionChanged)
            events.push_back(*static_cast<const bool*>(data2));
        return CListener::ListenToMessage(message, data1, data2);
    }
    std::vector<bool> events;
};

// The member order matters. The list reference binds to the holder's list, so the holder is
// declared first; the windows are declared last and therefore destroyed before the items they
// show.
class ObjectListControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        // The 40 is the control's id, which the label edit test repeats in its WM_NOTIFY messages.
        ASSERT_TRUE(control.Create(LVS_REPORT | WS_BORDER | LVS_EDITLABELS, CRect(0, 0, 380, 280),
                                   &parent, 40));
        control.SetExtendedStyle(control.GetExtendedStyle() | LVS_EX_CHECKBOXES);
        // Gives item0, item1 and item2 with sizes 10, 11 and 12. They are in the list before a
        // test calls SetObject, so the first rows come from a filled list.
        for (int i = 0; i < 3; ++i)
            list.Add(new CTestItem("item" + std::to_string(i), 10 + i));
    }
    void TearDown() override
    {
        // The child window goes before its parent, while all members still exist.
        control.DestroyWindow();
        parent.DestroyWindow();
    }
    CTestItem* Item(int index) { return static_cast<CTestItem*>(list.GetAt(index)); }

    CTestHolder holder;
    CPersistList& list = holder.items; // owns the items
    CWnd parent;
    CTestListControl control;
};

// Follows one control through showing, inserting, redrawing, removing, refreshing and closing;
// each stage builds on the rows left by the one before.
TEST_F(ObjectListControlTest, RowsFollowTheListAndItsItems)
{
    // Create asked only for WS_BORDER, so the sunken edge must come from the control.
    EXPECT_NE(0u, static_cast<UINT>(::GetWindowLongA(control.GetSafeHwnd(), GWL_EXSTYLE)) &
                      WS_EX_CLIENTEDGE);
    // Written straight to the field, without a notice: the box of row 1 can be right only if the
    // control asks GetObjectChecked while making the row.
    Item(1)->checked = true;
    control.SetObject(&holder);
    EXPECT_EQ(1, control.headerCalls);
    EXPECT_EQ(0, control.rowsWhenHeadersMade) << "the columns come before any row";
    ASSERT_EQ(3, control.GetItemCount());
    EXPECT_EQ(3, control.imageCalls) << "asked without an image list too";
    for (int row = 0; row < 3; ++row) {
        EXPECT_STREQ(Item(row)->name.c_str(), control.GetItemText(row, 0));
        EXPECT_STREQ(std::to_string(10 + row).c_str(), control.GetItemText(row, 1));
        EXPECT_EQ(row == 1, control.IsItemChecked(row));
        EXPECT_EQ(row, control.GetListIndex(control.GetListDisplay(row)));
    }
    EXPECT_EQ(-1, control.GetListIndex(nullptr));

    // Inserting at 1 moves item1 to row 2, so Item(1) now means the new object.
    list.AddAt(new CTestItem("inserted", 7), 1);
    ASSERT_EQ(4, control.GetItemCount());
    EXPECT_STREQ("inserted", control.GetItemText(1, 0));
    CObjectDisplay* display = control.GetListDisplay(1);
    Item(1)->size = 8;
    // The size was changed without a notice, so the row is told to redraw by hand.
    control.DisplayChanged(display);
    EXPECT_STREQ("8", control.GetItemText(1, 1));

    // Remove takes the object out without deleting it, so the test deletes it. Row 0 was item0,
    // and "inserted" moves up into its place.
    CPersistObject* removed = list.GetAt(0);
    list.Remove(removed);
    delete removed;
    ASSERT_EQ(3, control.GetItemCount());
    EXPECT_STREQ("inserted", control.GetItemText(0, 0));

    control.Refresh();
    EXPECT_EQ(2, control.headerCalls);
    ASSERT_NE(nullptr, control.GetHeaderCtrl());
    // Two columns, not four: CreateListHeaders adds a fresh pair each time it is called.
    EXPECT_EQ(2, control.GetHeaderCtrl()->GetItemCount()) << "the old columns went first";
    ASSERT_EQ(3, control.GetItemCount());
    EXPECT_STREQ("8", control.GetItemText(0, 1)) << "the rows are made again in the new columns";

    // Closing leaves the object whole: only rows and displays go.
    control.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(0, control.GetItemCount());
    // The inserted item, item1 and item2 are still in the list.
    EXPECT_EQ(3, list.GetItemCount());
}

// Covers a check that is taken, one that is refused and one that changes nothing. On the first,
// CheckObject is called twice: the first call changes the item and returns true, the second finds
// the value already set and returns false.
TEST_F(ObjectListControlTest, ACheckBoxChangesOnlyWhenTheObjectTakesIt)
{
    control.SetObject(&holder);
    auto* display = static_cast<CTestDisplay*>(control.GetListDisplay(0));
    control.SetCheck(0, TRUE); // as a click on the box does
    EXPECT_TRUE(Item(0)->checked);
    EXPECT_TRUE(control.IsItemChecked(0));
    EXPECT_EQ(2, control.checkCalls) << "asked before and after the change";
    EXPECT_EQ(0, display->heardChecks) << "the display does not hear its object's notice";

    Item(1)->takesChecks = false;
    control.SetCheck(1, TRUE);
    EXPECT_FALSE(Item(1)->checked);
    EXPECT_FALSE(control.IsItemChecked(1)) << "the refusal keeps the box";

    control.CheckItem(2, false); // already shown unchecked: nothing is written
    EXPECT_FALSE(Item(2)->checked);
}

// Selection is driven from both sides: SelectChild must mark the row, and a changed row state must
// reach the display.
TEST_F(ObjectListControlTest, SelectingARowBroadcastsAndEditsReachTheDisplay)
{
    control.SetObject(&holder);
    CSelectionLog log;
    control.AddListener(&log);
    CObjectDisplay* display = control.GetListDisplay(2);
    control.SelectChild(display, true);
    EXPECT_EQ((LVIS_SELECTED | LVIS_FOCUSED),
              control.GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ((std::vector<bool>{true, true}), log.events)
        << "once from the selection, once from the row's change";
    EXPECT_TRUE(display->IsSelected());
    // The mask names only LVIS_SELECTED, so the row keeps its focus while losing its selection.
    control.SetItemState(2, 0, LVIS_SELECTED);
    EXPECT_FALSE(display->IsSelected());
    EXPECT_FALSE(log.events.back());
    // The log is a local object and must be detached before it goes out of scope.
    control.RemoveListener(&log);

    auto* shown = static_cast<CTestDisplay*>(display);
    // Sends the parent the notice a list view sends when an edit ends, once with text and once
    // with null for a cancelled edit. The parent has to hand it back to the control, and the
    // result 0 tells the list view to drop the typed text.
    for (const char* text : {"renamed", static_cast<const char*>(nullptr)}) {
        NMLVDISPINFOA edit{};
        edit.hdr.hwndFrom = control.GetSafeHwnd();
        edit.hdr.code = LVN_ENDLABELEDIT;
        edit.item.iItem = 2;
        edit.item.pszText = const_cast<char*>(text);
        edit.hdr.idFrom = 40;
        EXPECT_EQ(0, parent.SendMessage(WM_NOTIFY, 40, reinterpret_cast<LPARAM>(&edit)));
    }
    EXPECT_EQ((std::vector<std::string>{"renamed", "<cancelled>"}), shown->texts);
    EXPECT_STREQ("item2", control.GetItemText(2, 0)) << "the control keeps no typed text";
}

TEST_F(ObjectListControlTest, CellsAndToolTips)
{
    // This fourth item, in row 3, has a name too long for the tool-tip buffer.
    list.Add(new CTestItem(std::string(600, 'x'), 1));
    control.SetObject(&holder);
    CRect first;
    ASSERT_TRUE(control.GetItemRect(0, &first, LVIR_BOUNDS));
    // The first column covers x 0 to 99 and the second 100 to 159, so 130 falls into "Size"; the
    // height is the middle of row 0.
    CPoint inSize(130, first.top + first.Height() / 2);
    CRect rect;
    int row = -1;
    int column = -1;
    ASSERT_TRUE(control.GetCellRect(inSize, rect, row, column));
    EXPECT_EQ(0, row);
    TOOLINFO info{};
    const INT_PTR id = control.OnToolHitTest(inSize, &info);
    // Row and column are each stored plus one, so that no cell has id 0. Row 0, column 1 gives
    // 65536 + 2 = 65538.
    EXPECT_EQ(((0 + 1) << 16) | (column + 1), id);
    EXPECT_EQ(LPSTR_TEXTCALLBACK, info.lpszText);
    CPoint below(10, 270);
    EXPECT_EQ(-1, control.OnToolHitTest(below, &info)) << "no row below the last";

    TOOLTIPTEXTA request{};
    // Starts at 1 so that the later check for 0 proves the handler wrote it.
    LRESULT result = 1;
    // Id 0 names no cell and is turned down.
    EXPECT_FALSE(control.OnToolTipNotify(0, &request.hdr, &result));
    // The high word 2 means row 1 and the low word 1 means column 0, hence the tip of item1.
    ASSERT_TRUE(control.OnToolTipNotify((2 << 16) | 1, &request.hdr, &result));
    EXPECT_STREQ("tip:item1", request.lpszText);
    EXPECT_EQ(0, result);
    ASSERT_TRUE(control.OnToolTipNotify((4 << 16) | 1, &request.hdr, &result));
    // "tip:" and 600 letters make 604 characters; 519 remain, followed by the terminating null.
    EXPECT_EQ(519u, std::string(request.lpszText).size()) << "cut to the buffer";

    // As a tool tip asks: the notice names the cell's tool id.
    TOOLTIPTEXTA asked{};
    asked.hdr.code = TTN_NEEDTEXTA;
    // Row 2, column 1: the size of item2.
    asked.hdr.idFrom = (3 << 16) | 2;
    control.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&asked));
    ASSERT_NE(nullptr, asked.lpszText);
    EXPECT_STREQ("12", asked.lpszText);
}

} // namespace
