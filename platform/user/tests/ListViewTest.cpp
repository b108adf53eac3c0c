// The report-view list: columns, items, states, hit tests and its notifications.
#include <gtest/gtest.h>

#include "platform/user/GdiObjects.h"
#include "platform/user/ListView.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// Drives a report-view list purely through window messages and checks both its answers and the
// notifications it sends to its owner. The fixture builds a new owner window and list, with two
// columns and three items, for each test. The owner's procedure is a free function, so it shares
// its findings with the tests through globals: it logs notifications in gCodes and gChanges, and
// reads gVeto to decide whether a state change may go ahead. SetUp resets these globals, because
// they outlive a single test.
std::vector<NMLISTVIEW> gChanges;
std::vector<std::pair<UINT, int>> gCodes; // code, item
// While true, OwnerProc answers 1 to LVN_ITEMCHANGING, which refuses the change.
bool gVeto = false;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // NM_DBLCLK comes with an NMITEMACTIVATE, which begins with the same fields as NMLISTVIEW,
        // so iItem can be read for it too.
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        gCodes.emplace_back(header->code, nm->iItem);
        // The code is logged before this return, so a refused change still leaves an entry in
        // gCodes.
        if (header->code == LVN_ITEMCHANGING)
            return gVeto ? 1 : 0;
        // Stored by value, since the structure belongs to the sender and need not outlive the
        // call.
        if (header->code == LVN_ITEMCHANGED)
            gChanges.push_back(*nm);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gChanges.clear();
        gCodes.clear();
        gVeto = false;
        owner = CreateWindowExA(0, kttest::ClassFor(&OwnerProc), "", WS_POPUP, 0, 0, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
        // The columns set below add up to 320 of these 330 pixels, so both are in view without
        // scrolling sideways.
        list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                               WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 330,
                               200, owner, reinterpret_cast<HMENU>(500), nullptr, nullptr);
        const int widths[] = {240, 80};
        const char* titles[] = {"File", "Size"};
        for (int c = 0; c < 2; ++c) {
            LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT,
                             LVCFMT_LEFT,
                             widths[c],
                             const_cast<char*>(titles[c]),
                             0,
                             c,
                             0,
                             0};
            SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
        }
        for (int i = 0; i < 3; ++i) {
            std::string name = "clip" + std::to_string(i) + ".avi";
            // lParam is 100 plus the row, so a test can tell which item it got back: row 2 carries
            // 102.
            LVITEMA item{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, name.data(), 0, 0, 100 + i, 0};
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            std::string size = std::to_string((i + 1) * 10) + " MB";
            LVITEMA sub{LVIF_TEXT, i, 1, 0, 0, size.data(), 0, 0, 0, 0};
            SendMessageA(list, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&sub));
        }
        // Drops what the inserts logged, so that a test finds only its own notifications in
        // gCodes.
        gCodes.clear();
    }
    // The list is a child of the owner and is destroyed with it.
    void TearDown() override { DestroyWindow(owner); }
    // Client coordinates for an unscrolled list. Column 0 is 240 wide, so its middle is 120; any
    // other column gives 240 + 80 / 2 = 280. Row 1 lies one and a half row heights below the
    // header.
    POINT CellCentre(int item, int column) const
    {
        const int x = column == 0 ? 120 : 240 + 40;
        return POINT{x, kListViewHeaderHeight + item * kListViewRowHeight + kListViewRowHeight / 2};
    }
    // The wParam of 1 is MK_LBUTTON.
    void ClickAt(POINT p, UINT message = WM_LBUTTONDOWN)
    {
        SendMessageA(list, message, 1, MAKELPARAM(p.x, p.y));
    }
    HWND owner = nullptr;
    HWND list = nullptr;
};

} // namespace

TEST_F(ListViewTest, ColumnsItemsAndHeader)
{
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
    LVITEMA item{LVIF_PARAM | LVIF_TEXT, 2, 0, 0, 0, nullptr, 0, 0, 0, 0};
    char text[32];
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 102);
    EXPECT_STREQ(text, "clip2.avi");
    // The row comes from wParam and the column from iSubItem, so mask and iItem can stay 0. Row 1
    // was given (1 + 1) * 10 = 20.
    LVITEMA sub{0, 0, 1, 0, 0, text, sizeof(text), 0, 0, 0};
    SendMessageA(list, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&sub));
    EXPECT_STREQ(text, "20 MB");
    LVCOLUMNA column{LVCF_WIDTH, 0, 0, nullptr, 0, 0, 0, 0};
    EXPECT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(column.cx, 80);
    EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMNA, 2,
                              reinterpret_cast<LPARAM>(&column))); // no third column
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
    RECT r{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 240);
    EXPECT_EQ(r.right, 320);
    // LVIR_BOUNDS travels in the left field on the way in; the answer overwrites it.
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds)));
    EXPECT_EQ(bounds.top, kListViewHeaderHeight + kListViewRowHeight);
    // The row ends with the last column, 240 + 80, not at the window's edge.
    EXPECT_EQ(bounds.right, 320);
    EXPECT_TRUE(SendMessageA(list, LVM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(gCodes.back(), (std::pair<UINT, int>{LVN_DELETEITEM, 0}));
}

TEST_F(ListViewTest, ClicksSelectOneItemAndAVetoKeepsTheState)
{
    ClickAt(CellCentre(1, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED),
              static_cast<LRESULT>(LVIS_SELECTED));
    ASSERT_FALSE(gChanges.empty());
    EXPECT_EQ(gChanges.back().iItem, 1);
    EXPECT_EQ(gChanges.back().uChanged & LVIF_STATE, LVIF_STATE);
    EXPECT_EQ(gChanges.back().uNewState & LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(gChanges.back().lParam, 101);

    // A click on a sub-item of another row does not select without full-row selection.
    gChanges.clear();
    ClickAt(CellCentre(2, 1));
    // This also shows that row 1 is still selected, as deselecting it would have been a change.
    EXPECT_TRUE(gChanges.empty());
    // wParam is the mask of styles to touch and lParam their new values, so other extended styles
    // stay as they are.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    ClickAt(CellCentre(2, 1));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED), 0);
    // A start of -1 searches from the first item, so an answer of 2 also means that row 0 is not
    // selected.
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);

    // Moving the selection takes two changes, clearing row 2 and setting row 0; both must be
    // refused for the old selection to survive.
    gVeto = true;
    ClickAt(CellCentre(0, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED),
              static_cast<LRESULT>(LVIS_SELECTED));
    gVeto = false;

    gCodes.clear();
    ClickAt(CellCentre(0, 0), WM_LBUTTONDBLCLK);
    EXPECT_EQ(gCodes.back(), (std::pair<UINT, int>{NM_DBLCLK, 0}));
}

TEST_F(ListViewTest, HitTestsFindItemsAndSubItems)
{
    LVHITTESTINFO info{CellCentre(1, 1), 0, 0, 0};
    EXPECT_EQ(SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)), 1);
    EXPECT_EQ(info.iSubItem, 1);
    EXPECT_EQ(info.flags, LVHT_ONITEMLABEL);
    // Three rows end at three row heights below the header, so a point five down is past the last
    // item.
    LVHITTESTINFO below{POINT{10, kListViewHeaderHeight + 5 * kListViewRowHeight}, 0, 0, 0};
    EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&below)), -1);
    EXPECT_EQ(below.flags, LVHT_BELOW);
}

TEST_F(ListViewTest, CheckBoxesAreStateImagesToggledByTheBox)
{
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    // State image 1 is the empty box and 2 the ticked one.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK),
              static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(1)));
    // Turning the style on may itself change item states; clearing here lets the count below cover
    // the click alone.
    gChanges.clear();
    // Near the left edge, x = 8 falls on the box, while the cell's centre at 120 would hit the
    // label.
    ClickAt(POINT{8, CellCentre(0, 0).y});
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK),
              static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
    ASSERT_EQ(gChanges.size(), 1u);
    EXPECT_EQ(gChanges[0].uOldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(gChanges[0].uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0); // the box does not select
}

TEST_F(ListViewTest, FullRowSelectionPaintsTheWholeRow)
{
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // LVM_SETITEMSTATE takes the row from wParam and uses only state and stateMask here.
    LVITEMA state{0, 0, 0, LVIS_SELECTED, LVIS_SELECTED, nullptr, 0, 0, 0, 0};
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    const QImage shot = RenderWindowToImage(list);
    const QColor highlight = ToQColor(GetSysColor(COLOR_HIGHLIGHT));
    const int y = kListViewHeaderHeight + kListViewRowHeight + 2; // above the text
    EXPECT_EQ(shot.pixelColor(3, y), highlight);
    // x = 318 is two pixels short of the second column's right edge at 320.
    EXPECT_EQ(shot.pixelColor(240 + 78, y), highlight); // in the second column too
    // Row 0 is the control: it is unselected, so the colour must not spread to it.
    EXPECT_NE(shot.pixelColor(3, kListViewHeaderHeight + 2), highlight);
}

// Only an item of the list can be made visible: any other index leaves the top row alone, and
// the list still paints and hit-tests its own items.
TEST_F(ListViewTest, EnsureVisibleOfAnIndexOutsideTheListChangesNothing)
{
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // Covers both sides of the valid range 0 to count - 1, including count itself, the first index
    // past the end.
    for (const int index : {-1, -5, count, count + 40}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE));
        EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 0);
        SendMessageA(list, WM_PAINT, 0, 0);
        for (int item = 0; item < count; ++item) {
            LVHITTESTINFO hit{CellCentre(item, 0), 0, -1, -1};
            EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), item);
        }
    }
    // The last valid index succeeds, so the refusals above come from the index and not from an
    // unanswered message.
    EXPECT_TRUE(SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE));
}
