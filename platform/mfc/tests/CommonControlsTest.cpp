// Wrappers of the trackbar, tab control and tool tips over the real controls; the bitmap
// button drawing through the reflected WM_DRAWITEM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/CCommonControls.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/tests/MfcTestSupport.h"
#include "platform/mfc/tests/data/MfcTestIds.h"

namespace {

// Exercises the common control wrappers as children of one popup window that is never shown. SetUp
// creates that parent once the Qt application exists, a test then creates its control on it,
// changes it and reads the state back, and TearDown destroys the parent and empties the maps of
// temporary wrappers. Since googletest builds a new fixture for each test, no window or selection
// carries over. The bitmap button is driven from outside instead: a draw request sent to the
// parent has to come back to the button.
class CommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureMfcQtApp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        // MFC normally drops its temporary wrappers in the idle part of the message loop. No loop
        // runs here, so they are dropped by hand before the next test.
        CDC::DeleteTempMap();
        CGdiObject::DeleteTempMap();
    }
    CWnd parent;
};

TEST_F(CommonControlsTest, SliderKeepsItsRangeAndPosition)
{
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(TBS_HORZ, CRect(0, 0, 200, 30), &parent, 10));
    slider.SetRange(-50, 150);
    int low = 0, high = 0;
    slider.GetRange(low, high);
    EXPECT_EQ(low, -50);
    EXPECT_EQ(high, 150);
    for (int pos : {-50, 0, 77, 150}) {
        slider.SetPos(pos);
        EXPECT_EQ(slider.GetPos(), pos);
    }
    // The loop left the slider at 150, which is 50 above the new maximum, so the control has to
    // pull the position in.
    slider.SetRangeMax(100);
    EXPECT_EQ(slider.GetRangeMax(), 100);
    EXPECT_LE(slider.GetPos(), 100) << "the position stays inside the range";
}

TEST_F(CommonControlsTest, TabsCountSelectAndAdjustTheirDisplayArea)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(0, CRect(0, 0, 280, 180), &parent, 11));
    EXPECT_EQ(tabs.InsertItem(0, "Video"), 0);
    EXPECT_EQ(tabs.InsertItem(1, "Audio"), 1);
    EXPECT_EQ(tabs.GetItemCount(), 2);
    tabs.SetCurSel(1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    const CRect window(10, 20, 250, 170);
    CRect display = window;
    // FALSE goes from a window rectangle to the display area inside it, TRUE goes the other way.
    // The rectangle is plain input and need not be the control's own.
    tabs.AdjustRect(FALSE, &display);
    // IntersectRect returns zero for an empty result, so this checks that the display area is not
    // empty and overlaps the window.
    EXPECT_TRUE(CRect().IntersectRect(&display, &window));
    EXPECT_GT(display.top, window.top) << "the tabs' row sits above the display area";
    EXPECT_LT(display.Width(), window.Width());
    CRect back = display;
    tabs.AdjustRect(TRUE, &back);
    EXPECT_EQ(back, window) << "the two directions are each other's inverse";
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetItemCount(), 1);
}

TEST_F(CommonControlsTest, ToolTipsCountTheirToolsAndLetThemGo)
{
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent));
    CButton first, second;
    ASSERT_TRUE(first.Create("A", BS_PUSHBUTTON, CRect(0, 0, 40, 20), &parent, 21));
    ASSERT_TRUE(second.Create("B", BS_PUSHBUTTON, CRect(50, 0, 90, 20), &parent, 22));
    EXPECT_TRUE(tips.AddTool(&first, "First button"));
    EXPECT_TRUE(tips.AddTool(&second)); // asks its owner for the text
    EXPECT_EQ(tips.GetToolCount(), 2);
    tips.UpdateTipText("Renamed", &first);
    tips.DelTool(&first);
    EXPECT_EQ(tips.GetToolCount(), 1);
    // Locals are destroyed in reverse order, both buttons before the tips. Destroying the tip
    // window here lets it go while the tool it still lists exists.
    tips.DestroyWindow();
}

TEST_F(CommonControlsTest, BitmapButtonDrawsItsBitmapWhenItsParentIsAskedToDrawIt)
{
    CBitmapButton button;
    ASSERT_TRUE(button.Create("", BS_OWNERDRAW, CRect(0, 0, 10, 10), &parent, 30));
    ASSERT_TRUE(button.LoadBitmaps(IDR_TESTFRAME));
    // The failing call names the same main bitmap again, so the size and pixels checked below
    // still come from IDR_TESTFRAME.
    EXPECT_FALSE(button.LoadBitmaps(IDR_TESTFRAME, 0xEEEE)) << "a missing state bitmap is reported";
    button.SizeToContent();
    CRect size;
    button.GetClientRect(&size);
    EXPECT_EQ(size.Size(), CSize(48, 15));

    CDC dc;
    CBitmap surface;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(surface.CreateBitmap(48, 15, 1, 32, nullptr));
    HGDIOBJ old = dc.SelectObject(surface.m_hObject);
    // White differs from the three colours expected below, so a pixel the button left unpainted
    // would fail its check.
    dc.FillSolidRect(0, 0, 48, 15, RGB(255, 255, 255));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = 30;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = button.m_hWnd;
    item.hDC = dc.m_hDC;
    item.rcItem = RECT{0, 0, 48, 15};
    // The request goes to the parent, as Windows sends it to the owner of the control, and the
    // parent must hand it back to the button. SendMessage returns after the drawing, so the
    // structure may live on the stack.
    parent.SendMessage(WM_DRAWITEM, 30, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(dc.GetPixel(8, 7), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(40, 7), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(192, 192, 192)) << "a bitmap button copies its bitmap whole";
    // The surface is declared after the dc and so destroyed first, and a bitmap cannot be deleted
    // while it is selected into a device context.
    dc.SelectObject(old);
}

} // namespace

namespace {

TEST_F(CommonControlsTest, ListKeepsColumnsTextsDataSelectionAndChecks)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT, CRect(0, 0, 280, 180), &parent, 40));
    // The new bits are joined to the style read back, so extended styles already set survive.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_NE(list.GetExtendedStyle() & LVS_EX_CHECKBOXES, 0u);
    EXPECT_EQ(list.InsertColumn(0, "File", LVCFMT_LEFT, 120), 0);
    EXPECT_EQ(list.InsertColumn(1, "Size", LVCFMT_RIGHT, 60), 1);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 2);
    CRect sizeColumn;
    ASSERT_TRUE(header->GetItemRect(1, &sizeColumn));
    // The second column starts where the 120 wide first one ends and reaches 120 + 60 = 180.
    EXPECT_EQ(sizeColumn.left, 120);
    EXPECT_EQ(sizeColumn.right, 180);
    const std::string longName(1500, 'n');
    const char* names[] = {"a.avi", "b.mpg", longName.c_str()};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(list.InsertItem(i, names[i]), i);
        EXPECT_TRUE(list.SetItemText(i, 1, std::to_string(i * 100).c_str()));
        EXPECT_TRUE(list.SetItemData(i, static_cast<DWORD_PTR>(0xABC0 + i)));
    }
    ASSERT_EQ(list.GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(list.GetItemText(i, 0), names[i]) << "texts come back whole, however long";
        EXPECT_STREQ(list.GetItemText(i, 1), std::to_string(i * 100).c_str());
        EXPECT_EQ(list.GetItemData(i), static_cast<DWORD_PTR>(0xABC0 + i));
    }
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    std::vector<int> selected;
    // GetNextSelectedItem moves pos on and sets it to null after the last selected row, so the
    // loop needs no step of its own.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos != nullptr;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
    // Row 1 is checked but not selected, row 2 selected but not checked, so a mix-up of the two
    // states would show.
    list.SetCheck(1, TRUE);
    list.SetCheck(2, FALSE);
    EXPECT_EQ(list.GetCheck(1), TRUE);
    EXPECT_EQ(list.GetCheck(2), FALSE);
    EXPECT_TRUE(list.DeleteItem(0));
    // The rows below a deleted one move up, which brings the former row 1 to index 0.
    EXPECT_STREQ(list.GetItemText(0, 0), "b.mpg");
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
}

} // namespace
