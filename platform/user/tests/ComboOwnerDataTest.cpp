// Owner-drawn combo boxes whose items are their data: heights measured per item
// (CBS_OWNERDRAWVARIABLE), sorted insertion decided by WM_COMPAREITEM, and WM_DELETEITEM for
// every item that goes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <algorithm>
#include <map>

#include "platform/user/Controls.h"
#include "platform/user/WindowObject.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

constexpr int kComboId = 52;
constexpr UINT kFieldHeight = 30;

// The parent's rules: an item is as high as 10 + its data; items sort by data / 100,
// larger first (the rest of the data only tells equal keys apart).
UINT HeightFor(ULONG_PTR data) { return 10 + static_cast<UINT>(data); }
int Order(ULONG_PTR a, ULONG_PTR b)
{
    const auto ka = static_cast<long>(a / 100), kb = static_cast<long>(b / 100);
    return ka > kb ? -1 : ka < kb ? 1 : 0;
}

struct SMeasure {
    UINT itemId;
    ULONG_PTR data;
};
std::vector<SMeasure> gMeasures;
std::vector<COMPAREITEMSTRUCT> gCompares;
std::vector<ULONG_PTR> gComparedAgainst; // the data the combo held at itemID2 when asked
std::vector<DELETEITEMSTRUCT> gDeletes;

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        gMeasures.push_back({measure->itemID, measure->itemData});
        measure->itemHeight =
            measure->itemID == static_cast<UINT>(-1) ? kFieldHeight : HeightFor(measure->itemData);
        return TRUE;
    }
    case WM_COMPAREITEM: {
        auto* compare = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        gCompares.push_back(*compare);
        gComparedAgainst.push_back(static_cast<ULONG_PTR>(
            SendMessageA(compare->hwndItem, CB_GETITEMDATA, compare->itemID2, 0)));
        return Order(compare->itemData1, compare->itemData2);
    }
    case WM_DELETEITEM:
        gDeletes.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

class ComboOwnerDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        gMeasures.clear();
        gCompares.clear();
        gComparedAgainst.clear();
        gDeletes.clear();
        parent = CreateWindowExA(0, kttest::ClassFor(&ParentProc), "parent", WS_POPUP | WS_VISIBLE,
                                 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(parent); }
    HWND Make(DWORD style)
    {
        return CreateWindowExA(
            0, WC_COMBOBOXA, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | style, 10, 10, 150, 120,
            parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboId)), nullptr, nullptr);
    }
    static std::vector<ULONG_PTR> Items(HWND combo)
    {
        std::vector<ULONG_PTR> items;
        for (LRESULT i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i)
            items.push_back(static_cast<ULONG_PTR>(
                SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
        return items;
    }
    HWND parent = nullptr;
};

} // namespace

TEST_F(ComboOwnerDataTest, VariableItemsKeepTheHeightTheirParentMeasured)
{
    HWND combo = Make(CBS_OWNERDRAWVARIABLE);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(gMeasures.size(), 1u); // the selection field, at creation
    EXPECT_EQ(gMeasures[0].itemId, static_cast<UINT>(-1));
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0),
              static_cast<LRESULT>(kFieldHeight));

    const ULONG_PTR data[] = {5, 12, 7};
    for (size_t i = 0; i < std::size(data); ++i) {
        EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, static_cast<LPARAM>(data[i])),
                  static_cast<LRESULT>(i));
        ASSERT_EQ(gMeasures.size(), i + 2);
        EXPECT_EQ(gMeasures.back().itemId, i); // measured as the item it now is
        EXPECT_EQ(gMeasures.back().data, data[i]);
    }
    for (size_t i = 0; i < std::size(data); ++i)
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, i, 0),
                  static_cast<LRESULT>(HeightFor(data[i])));
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_SETITEMHEIGHT, 1, 40), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 1, 0), 40);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0),
              static_cast<LRESULT>(HeightFor(data[0]))); // the others keep theirs

    // The dropped list's rows are as high as their items.
    auto* widget = qobject_cast<QComboBox*>(FindWindowObject(combo)->widget);
    ASSERT_NE(widget, nullptr);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(
            widget->view()->sizeHintForRow(row),
            static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(row), 0)));

    // A fixed combo is measured once and every row shares that height.
    gMeasures.clear();
    HWND fixed = Make(CBS_OWNERDRAWFIXED);
    SendMessageA(fixed, CB_ADDSTRING, 0, 3);
    EXPECT_EQ(gMeasures.size(), 1u);
}

TEST_F(ComboOwnerDataTest, SortedItemsWithoutTextGoWhereTheParentsCompareSays)
{
    HWND combo = Make(CBS_OWNERDRAWFIXED | CBS_SORT);
    // Keys 3, 9, 1, 9, 5, 3, 7: the hundreds are the key, the units the order of adding.
    const std::vector<ULONG_PTR> added = {301, 902, 103, 904, 505, 306, 707};
    std::vector<ULONG_PTR> expected;
    for (const ULONG_PTR d : added) {
        gCompares.clear();
        gComparedAgainst.clear();
        const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, static_cast<LPARAM>(d));
        ASSERT_GE(index, 0);
        EXPECT_EQ(static_cast<ULONG_PTR>(
                      SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)),
                  d);
        // What the parent was asked: always the new item (id -1) against an item of the list.
        for (size_t i = 0; i < gCompares.size(); ++i) {
            EXPECT_EQ(gCompares[i].CtlType, static_cast<UINT>(ODT_COMBOBOX));
            EXPECT_EQ(gCompares[i].CtlID, static_cast<UINT>(kComboId));
            EXPECT_EQ(gCompares[i].hwndItem, combo);
            EXPECT_EQ(gCompares[i].itemID1, static_cast<UINT>(-1));
            EXPECT_EQ(gCompares[i].itemData1, d);
            EXPECT_EQ(gCompares[i].itemData2, gComparedAgainst[i]);
        }
        EXPECT_EQ(gCompares.empty(), expected.empty());
        expected.push_back(d);
    }
    // The same order as a stable sort by the parent's rule: equal keys keep the order of adding.
    std::stable_sort(expected.begin(), expected.end(),
                     [](ULONG_PTR a, ULONG_PTR b) { return Order(a, b) < 0; });
    EXPECT_EQ(Items(combo), expected);

    // Items with text sort by their text; the parent is never asked.
    HWND texts = Make(CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | CBS_SORT);
    gCompares.clear();
    for (const char* t : {"pear", "Apple", "fig"})
        SendMessageA(texts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_TRUE(gCompares.empty());
    char first[16];
    SendMessageA(texts, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, "Apple");
}

TEST_F(ComboOwnerDataTest, EveryItemThatGoesIsAnnouncedOnce)
{
    HWND combo = Make(CBS_OWNERDRAWFIXED);
    const ULONG_PTR data[] = {11, 22, 33, 44, 55};
    for (const ULONG_PTR d : data)
        SendMessageA(combo, CB_ADDSTRING, 0, static_cast<LPARAM>(d));
    EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 1, 0), 4);
    ASSERT_EQ(gDeletes.size(), 1u);
    EXPECT_EQ(gDeletes[0].itemID, 1u);
    EXPECT_EQ(gDeletes[0].itemData, 22u);
    EXPECT_EQ(gDeletes[0].CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(gDeletes[0].hwndItem, combo);

    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(gDeletes.size(), 5u);
    SendMessageA(combo, CB_ADDSTRING, 0, 66);
    DestroyWindow(combo); // what is still there goes with the window
    std::map<ULONG_PTR, int> seen;
    for (const DELETEITEMSTRUCT& d : gDeletes)
        ++seen[d.itemData];
    EXPECT_EQ(seen,
              (std::map<ULONG_PTR, int>{{11, 1}, {22, 1}, {33, 1}, {44, 1}, {55, 1}, {66, 1}}));

    // A combo that is not owner-drawn announces nothing.
    gDeletes.clear();
    HWND plain = Make(0);
    SendMessageA(plain, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    SendMessageA(plain, CB_SETITEMDATA, 0, 7);
    SendMessageA(plain, CB_RESETCONTENT, 0, 0);
    EXPECT_TRUE(gDeletes.empty());
}
