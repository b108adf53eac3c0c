// Owner-drawn combo boxes: the parent measures once and draws the field and the list's rows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QAbstractItemView>

#include "platform/user/Controls.h"
#include "platform/user/Gdi.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/WindowImage.h"
#include "platform/user/WindowObject.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// Checks that an owner-drawn combo box leaves measuring and painting to its parent. The parent's
// procedure answers the measure request with a fixed height, and on a draw request it stores the
// details and fills the item with the colour held in its item data. The tests can therefore
// compare both the stored requests and the pixels. One test renders the whole parent to reach the
// selection field, the other calls the list's Qt delegate directly.
constexpr UINT kMeasuredHeight = 24;
constexpr int kComboId = 41;

// A copy of the draw request's fields, since the DRAWITEMSTRUCT itself only serves while its
// message is being handled.
struct SeenDraw {
    UINT ctlType, ctlId, itemId, itemState;
    ULONG_PTR itemData;
    RECT rect;
};
// Counts WM_MEASUREITEM messages; SetUp resets it before the combo is made, because the request
// already comes during creation.
int gMeasures = 0;
std::vector<SeenDraw> gDraws;

// The parent fills each item with the colour its item data names.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        ++gMeasures;
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        EXPECT_EQ(measure->CtlType, static_cast<UINT>(ODT_COMBOBOX));
        EXPECT_EQ(measure->CtlID, static_cast<UINT>(kComboId));
        measure->itemHeight = kMeasuredHeight;
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        gDraws.push_back({item->CtlType, item->CtlID, item->itemID, item->itemState, item->itemData,
                          item->rcItem});
        // The item data is used as a COLORREF, so every item must have its colour set before it is
        // drawn.
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(item->itemData));
        FillRect(item->hDC, &item->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ComboOwnerDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        gMeasures = 0;
        gDraws.clear();
        parent = CreateWindowExA(0, kttest::ClassFor(&ParentProc), "parent", WS_POPUP | WS_VISIBLE,
                                 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override { DestroyWindow(parent); }

    // Pass CBS_HASSTRINGS for items with text and separate data, or 0 for items whose added value
    // is the data. The id must be kComboId, which ParentProc checks when it is asked to measure.
    HWND MakeCombo(DWORD extraStyle)
    {
        return CreateWindowExA(
            0, "ComboBox", "",
            WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | extraStyle, 10, 20, 150,
            120, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboId)), nullptr,
            nullptr);
    }

    HWND parent = nullptr;
};

// Three clearly different colours, so that a pixel tells which item was drawn there.
const COLORREF kColours[] = {RGB(200, 30, 30), RGB(30, 160, 40), RGB(20, 40, 220)};

TEST_F(ComboOwnerDrawTest, TheParentMeasuresOnceAndDrawsTheSelectionField)
{
    HWND combo = MakeCombo(CBS_HASSTRINGS);
    ASSERT_NE(combo, nullptr);
    // Asked once already, before there are any items.
    EXPECT_EQ(gMeasures, 1);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), static_cast<LRESULT>(kMeasuredHeight));
    for (int i = 0; i < 3; ++i) {
        const std::string text = "item " + std::to_string(i);
        const LRESULT index =
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // With CBS_HASSTRINGS the added value is a text, so the colour has to be set as item data
        // afterwards.
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index),
                     static_cast<LPARAM>(kColours[i]));
    }
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    char text[32] = {};
    SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "item 1");

    // The closed combo is tall enough for the measured field.
    RECT wr;
    GetWindowRect(combo, &wr);
    EXPECT_GE(wr.bottom - wr.top, static_cast<LONG>(kMeasuredHeight));

    const QImage image = RenderWindowToImage(parent);
    // Adding three items and painting brought no further measure request.
    EXPECT_EQ(gMeasures, 1);
    const SeenDraw* field = nullptr;
    // ODS_COMBOBOXEDIT marks a draw of the selection field rather than of a list row. The last
    // match wins, and the pointer stays valid because nothing is added to gDraws after this.
    for (const SeenDraw& draw : gDraws)
        if ((draw.itemState & ODS_COMBOBOXEDIT) != 0)
            field = &draw;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->ctlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(field->ctlId, static_cast<UINT>(kComboId));
    EXPECT_EQ(field->itemId, 1u);
    EXPECT_EQ(field->itemData, static_cast<ULONG_PTR>(kColours[1]));
    // The parent's fill shows where the field is, in the parent's picture.
    ASSERT_GT(field->rect.right - field->rect.left, 2);
    ASSERT_GT(field->rect.bottom - field->rect.top, 2);
    RECT cr;
    GetWindowRect(combo, &cr);
    // The field's rectangle is relative to the combo, so the combo's origin in the parent is added
    // to find the pixel in the parent's picture.
    POINT origin{cr.left, cr.top};
    ScreenToClient(parent, &origin);
    const QPoint centre(origin.x + (field->rect.left + field->rect.right) / 2,
                        origin.y + (field->rect.top + field->rect.bottom) / 2);
    ASSERT_TRUE(image.rect().contains(centre));
    EXPECT_EQ(FromQColor(image.pixelColor(centre)), kColours[1]);
}

TEST_F(ComboOwnerDrawTest, TheListsRowsAreDrawnByTheParentWithTheirStateAndData)
{
    HWND combo = MakeCombo(0);
    ASSERT_NE(combo, nullptr);
    // Without CBS_HASSTRINGS the added value is the item's data.
    for (COLORREF colour : kColours)
        SendMessageA(combo, CB_ADDSTRING, 0, static_cast<LPARAM>(colour));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0),
                  static_cast<LRESULT>(kColours[i]));
        // Searches and text queries take and give the data; the value is never read as a text.
        EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               static_cast<LPARAM>(kColours[i])),
                  i);
        LPARAM copied = 0;
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0),
                  static_cast<LRESULT>(sizeof(LPARAM)));
        // The text query writes the data value itself, sizeof(LPARAM) bytes, so the target is an
        // LPARAM and not a character buffer.
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(&copied)),
                  static_cast<LRESULT>(sizeof(LPARAM)));
        EXPECT_EQ(copied, static_cast<LPARAM>(kColours[i]));
    }
    // Finds the item by its data and also selects it, as the next check confirms.
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           static_cast<LPARAM>(kColours[2])),
              2);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    // A colour that was never added is not found.
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                           static_cast<LPARAM>(RGB(1, 2, 3))),
              CB_ERR);

    WindowRef window = FindWindowObject(combo);
    ASSERT_TRUE(window);
    auto* qcombo = qobject_cast<QComboBox*>(window->widget);
    ASSERT_NE(qcombo, nullptr);
    // The delegate paints the list's rows, so calling it tests them without opening the list.
    QAbstractItemDelegate* delegate = qcombo->view()->itemDelegate();
    ASSERT_NE(delegate, nullptr);

    // Each row as the list paints it: row 2 highlighted, row 0 not.
    QImage rows(150, 2 * kMeasuredHeight, QImage::Format_RGB32);
    rows.fill(Qt::white);
    {
        QPainter painter(&rows);
        QStyleOptionViewItem option;
        // The first row takes y 0 to 23; the translate below moves the second to 24 to 47.
        option.rect = QRect(0, 0, 150, kMeasuredHeight);
        option.state = QStyle::State_Enabled;
        EXPECT_EQ(delegate->sizeHint(option, qcombo->model()->index(0, 0)).height(),
                  static_cast<int>(kMeasuredHeight));
        delegate->paint(&painter, option, qcombo->model()->index(0, 0));
        option.rect.translate(0, kMeasuredHeight);
        option.state |= QStyle::State_Selected;
        delegate->paint(&painter, option, qcombo->model()->index(2, 0));
    }
    // One request for each paint call; asking for the size hint draws nothing.
    ASSERT_EQ(gDraws.size(), 2u);
    EXPECT_EQ(gDraws[0].itemId, 0u);
    EXPECT_EQ(gDraws[0].itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(gDraws[0].itemData, static_cast<ULONG_PTR>(kColours[0]));
    EXPECT_EQ(gDraws[1].itemId, 2u);
    EXPECT_NE(gDraws[1].itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(gDraws[1].itemData, static_cast<ULONG_PTR>(kColours[2]));
    // The rectangle keeps the row's offset in the picture rather than starting at 0.
    EXPECT_EQ(gDraws[1].rect.top, static_cast<LONG>(kMeasuredHeight));
    // The middles of the two rows are y = 12 and y = 36.
    EXPECT_EQ(FromQColor(rows.pixelColor(75, kMeasuredHeight / 2)), kColours[0]);
    EXPECT_EQ(FromQColor(rows.pixelColor(75, kMeasuredHeight + kMeasuredHeight / 2)), kColours[2]);
}

} // namespace
