// The tree wrapper over the real tree view: items, texts longer than a first buffer, data,
// images, states, relations, selection, rectangles with hit tests, and label editing.
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/CTreeCtrl.h"
#include "platform/mfc/tests/MfcTestSupport.h"

namespace {

class TreeCtrlTest : public ::testing::Test {
protected:
    // The parent window has to exist before the tree is created as its child. Label editing later
    // depends on TVS_EDITLABELS being set here.
    void SetUp() override
    {
        kttest::EnsureMfcQtApp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_EDITLABELS, CRect(0, 0, 280, 180),
                                &parent, 11));
    }
    // Only the parent is destroyed explicitly; the tree's window is its child and goes with it.
    void TearDown() override { parent.DestroyWindow(); }
    CWnd parent;
    CTreeCtrl tree;
};

TEST_F(TreeCtrlTest, ItemsCarryTheirTextsDataImagesAndStates)
{
    // The two numbers are the normal and the selected image, read back separately below.
    const HTREEITEM top = tree.InsertItem("top", 1, 2);
    const std::string longText(700, 'x');
    const HTREEITEM child = tree.InsertItem(longText.c_str(), top);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(std::string(tree.GetItemText(child)), longText);
    EXPECT_TRUE(tree.SetItemText(top, "renamed"));
    EXPECT_EQ(std::string(tree.GetItemText(top)), "renamed");
    // The value needs all 64 bits: cut to 32 it would come back as 0x90ABCDEF and fail the
    // comparison.
    const auto pointerSized = static_cast<DWORD_PTR>(0x1234567890ABCDEFull);
    EXPECT_TRUE(tree.SetItemData(child, pointerSized));
    EXPECT_EQ(tree.GetItemData(child), pointerSized);
    int image = 0, selected = 0;
    EXPECT_TRUE(tree.GetItemImage(top, image, selected));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 2);
    // The second argument is the mask of states to change, so the item's other states are left
    // alone.
    EXPECT_TRUE(tree.SetItemState(child, TVIS_BOLD, TVIS_BOLD));
    EXPECT_EQ(tree.GetItemState(child, TVIS_BOLD), TVIS_BOLD);
    EXPECT_TRUE(tree.ItemHasChildren(top));
    EXPECT_FALSE(tree.ItemHasChildren(child));
    EXPECT_EQ(tree.GetRootItem(), top);
    EXPECT_EQ(tree.GetChildItem(top), child);
    EXPECT_EQ(tree.GetParentItem(child), top);
    // The second item was inserted under top and not beside it, so top has no sibling.
    EXPECT_EQ(tree.GetNextSiblingItem(top), nullptr);

    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(std::string(tree.GetItemText(child)), ""); // a stale handle gives nothing
    EXPECT_EQ(tree.GetItemData(child), 0u);
}

TEST_F(TreeCtrlTest, SelectionRectanglesHitTestsAndLabelEditing)
{
    const HTREEITEM top = tree.InsertItem("top");
    const HTREEITEM child = tree.InsertItem("child", top);
    CRect label;
    EXPECT_FALSE(tree.GetItemRect(child, &label, TRUE)); // under a collapsed parent
    EXPECT_TRUE(tree.SelectItem(child));                 // which selecting expands
    EXPECT_EQ(tree.GetSelectedItem(), child);
    EXPECT_EQ(tree.GetItemState(top, TVIS_EXPANDED), TVIS_EXPANDED);
    ASSERT_TRUE(tree.GetItemRect(child, &label, TRUE));
    CRect row;
    ASSERT_TRUE(tree.GetItemRect(child, &row, FALSE));
    // TRUE asked for the rectangle of the text and FALSE for the whole row, so both share a top
    // edge and the row starts no further right.
    EXPECT_EQ(row.top, label.top);
    EXPECT_LE(row.left, label.left);
    UINT flags = 0;
    // Two pixels in from the corner lies inside the text, so the hit must name the label and not
    // the button or the indent.
    EXPECT_EQ(tree.HitTest(CPoint(label.left + 2, label.top + 2), &flags), child);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);

    ASSERT_TRUE(tree.EditLabel(child));
    // The handle is kept because the tree returns null once editing ends, and the test still has
    // to see that the edit window is gone.
    const HWND edit = tree.GetEditControlHandle();
    ASSERT_NE(edit, nullptr);
    // TRUE cancels the edit, so the item must keep its old text.
    EXPECT_TRUE(tree.EndEditLabelNow(TRUE));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(tree.GetEditControlHandle(), nullptr);
    EXPECT_EQ(std::string(tree.GetItemText(child)), "child");
}

} // namespace
