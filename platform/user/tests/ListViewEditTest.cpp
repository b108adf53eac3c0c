// The report-view list's label editing and info tips, with what the parent's notifications carry.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <functional>
#include <optional>

#include "platform/user/CommonControls.h"
#include "platform/user/ListView.h"
#include "platform/user/WindowObject.h"
#include "platform/win32/Keyboard.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

constexpr int kListId = 600;

// One label-edit notice as the parent saw it.
struct SLabelNotice {
    UINT code;
    int item;
    LPARAM data;
    std::optional<std::string> text; // none: a null pszText
    HWND editDuringNotice;           // LVM_GETEDITCONTROL asked inside the notice
};
// The window procedure is a plain function and cannot reach the fixture, so it and the tests share
// these globals. SetUp resets each of them before it creates the windows.
std::vector<SLabelNotice> gNotices;
LRESULT gBeginAnswer = FALSE;              // TRUE refuses the edit
LRESULT gEndAnswer = FALSE;                // TRUE keeps the new text
std::string gInfoTip;                      // the parent's tip for every item; empty: none
std::vector<std::pair<int, int>> gTipAsks; // item, sub-item
std::function<void(HWND)>
    gOnEnd; // what the parent does to the list while it hears LVN_ENDLABELEDIT

// Records each label notice, then lets gOnEnd act, and only then gives the parent's answer. All of
// this happens inside the list's own SendMessage, so the list is still in the middle of starting
// or ending the edit.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == LVN_BEGINLABELEDITA || header->code == LVN_ENDLABELEDITA) {
            const auto* nm = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
            // The text is copied because the tests read it after the notice has returned. A null
            // pszText stays distinct from an empty string, which is how a cancelled edit is told
            // from one committed with no text.
            gNotices.push_back(
                {header->code, nm->item.iItem, nm->item.lParam,
                 nm->item.pszText != nullptr ? std::optional<std::string>(nm->item.pszText)
                                             : std::nullopt,
                 reinterpret_cast<HWND>(SendMessageA(header->hwndFrom, LVM_GETEDITCONTROL, 0, 0))});
            // Runs after the notice is stored and before the answer is returned, so a hook that
            // inserts or deletes items changes the list before it learns whether to keep the text.
            if (header->code == LVN_ENDLABELEDITA && gOnEnd)
                gOnEnd(header->hwndFrom);
            return header->code == LVN_BEGINLABELEDITA ? gBeginAnswer : gEndAnswer;
        }
        if (header->code == LVN_GETINFOTIPA) {
            // The notice structure begins with its NMHDR, so the same pointer serves for both. The
            // const is dropped because the answer is written into the text buffer of the notice.
            auto* nm = reinterpret_cast<NMLVGETINFOTIPA*>(const_cast<NMHDR*>(header));
            gTipAsks.emplace_back(nm->iItem, nm->iSubItem);
            const std::string tip = gInfoTip + " #" + std::to_string(nm->lParam);
            // The write is bounded by the buffer size the list gave, so a longer tip is cut and
            // still terminated. With gInfoTip empty the buffer is left as it came. The number is
            // the item's data: row 2 gives "Tip #102".
            if (!gInfoTip.empty())
                std::snprintf(nm->pszText, static_cast<size_t>(nm->cchTextMax), "%s", tip.c_str());
            return 0;
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ListViewEditTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        gNotices.clear();
        gTipAsks.clear();
        gBeginAnswer = FALSE;
        gEndAnswer = FALSE;
        gInfoTip.clear();
        gOnEnd = nullptr;
        owner = CreateWindowExA(0, kttest::ClassFor(&OwnerProc), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                400, 300, nullptr, nullptr, nullptr, nullptr);
        // LVS_EDITLABELS is what allows a label to be edited by clicking; one test takes it away
        // again.
        list = CreateWindowExA(
            0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, 0, 0, 330,
            200, owner, reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
        other = CreateWindowExA(0, WC_EDITA, "", WS_CHILD | WS_VISIBLE, 0, 250, 100, 20, owner,
                                nullptr, nullptr, nullptr);
        // The first column spans x from 0 to 199 and the second from 200 to 299. The mouse
        // positions in the tests, 100 and 250, depend on these widths.
        const int widths[] = {200, 100};
        for (int c = 0; c < 2; ++c) {
            LVCOLUMNA column{LVCF_WIDTH, LVCFMT_LEFT, widths[c], nullptr, 0, c, 0, 0};
            SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
        }
        for (int i = 0; i < 3; ++i) {
            std::string name = Label(i);
            // Each item carries 100 plus its first row as data. It stays with the item when rows
            // shift, so the tests can tell which item a notice is about: 101 is the item that
            // began in row 1.
            LVITEMA item{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, name.data(), 0, 0, 100 + i, 0};
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    // The list and the other edit are children of the owner and are destroyed with it.
    void TearDown() override { DestroyWindow(owner); }

    static std::string Label(int i) { return "clip" + std::to_string(i) + ".avi"; }
    // Reads the label back through the message interface. The buffer starts as zeros, so a request
    // that writes nothing gives an empty string.
    std::string ItemText(int item) const
    {
        char text[64] = {0};
        LVITEMA io{};
        io.iSubItem = 0;
        io.pszText = text;
        io.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(&io));
        return text;
    }
    // Takes the text by value because pszText needs a writable pointer.
    void SetLabel(int item, std::string text) const
    {
        LVITEMA io{};
        io.pszText = text.data();
        SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(&io));
    }
    // Returns the edit window, or null when the edit did not start. The begin notice has been
    // handled by the time this returns.
    HWND Edit(int item) const
    {
        return reinterpret_cast<HWND>(
            SendMessageA(list, LVM_EDITLABELA, static_cast<WPARAM>(item), 0));
    }
    HWND EditControl() const
    {
        return reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0));
    }
    // Gives a point in client coordinates: halfway across the first column, and below the header
    // by the full rows above plus half a row. For item 2 that is the header height plus two and a
    // half rows. It holds only while the list is not scrolled.
    POINT LabelCentre(int item) const
    {
        return POINT{100,
                     kListViewHeaderHeight + item * kListViewRowHeight + kListViewRowHeight / 2};
    }
    HWND owner = nullptr;
    HWND list = nullptr;
    HWND other = nullptr;
};

} // namespace

TEST_F(ListViewEditTest, EachWayOfEndingCommitsOrCancelsWithTheNoticesContents)
{
    // How the edit ends, and whether that commits the typed text.
    struct SWay {
        const char* name;
        // Gets the fixture as well as the edit, since some ways act on the list or on the other
        // window.
        std::function<void(ListViewEditTest&, HWND edit)> end;
        bool commits;
    };
    // The first three ways commit and the last three cancel. Each runs once with the parent
    // refusing the text and once with it accepting, so twelve rounds in all.
    const SWay ways[] = {
        {"Enter",
         [](ListViewEditTest&, HWND edit) { SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1); }, true},
        {"focus loss", [](ListViewEditTest& t, HWND) { SetFocus(t.other); }, true},
        {"a click elsewhere in the list",
         [](ListViewEditTest& t, HWND) {
             // Item 0 is clicked while item 1 is being edited, so the click lands outside the
             // edit.
             const POINT p = t.LabelCentre(0);
             SendMessageA(t.list, WM_LBUTTONDOWN, 1, MAKELPARAM(p.x, p.y));
         },
         true},
        {"Escape",
         [](ListViewEditTest&, HWND edit) { SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1); }, false},
        {"LVM_EDITLABEL -1",
         [](ListViewEditTest& t, HWND) {
             // An item of -1 starts no edit and ends the current one as a cancel.
             SendMessageA(t.list, LVM_EDITLABELA, static_cast<WPARAM>(-1), 0);
         },
         false},
        {"LVM_CANCELEDITLABEL",
         [](ListViewEditTest& t, HWND) { SendMessageA(t.list, LVM_CANCELEDITLABEL, 0, 0); }, false},
    };
    for (const SWay& way : ways) {
        for (const LRESULT keep : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << way.name << ", parent answers " << keep);
            // An accepted round leaves "renamed.avi" in the list, so the label is put back before
            // the next one.
            SetLabel(1, Label(1));
            gNotices.clear();
            gEndAnswer = keep;
            HWND edit = Edit(1);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(EditControl(), edit);
            EXPECT_EQ(GetParent(edit), list);
            // The edit must hold the focus, or moving it to the other window would not be a loss
            // that ends the edit.
            EXPECT_EQ(GetFocus(), edit);
            char shown[64];
            GetWindowTextA(edit, shown, sizeof shown);
            EXPECT_EQ(std::string(shown), Label(1)); // the edit starts from the label
            // The begin notice arrives while the edit request is still running, so it is already
            // here and no events need to be pumped.
            ASSERT_EQ(gNotices.size(), 1u);
            EXPECT_EQ(gNotices[0].code, LVN_BEGINLABELEDITA);
            EXPECT_EQ(gNotices[0].item, 1);
            EXPECT_EQ(gNotices[0].data, 101);
            EXPECT_EQ(gNotices[0].text, Label(1));
            EXPECT_EQ(gNotices[0].editDuringNotice,
                      edit); // the parent may reach the edit while it decides

            SetWindowTextA(edit, "renamed.avi");
            way.end(*this, edit);
            ASSERT_EQ(gNotices.size(), 2u);
            // A reference into the vector: it stays valid only as long as no further notice is
            // added.
            const SLabelNotice& end = gNotices[1];
            EXPECT_EQ(end.code, LVN_ENDLABELEDITA);
            EXPECT_EQ(end.item, 1);
            EXPECT_EQ(end.data, 101);
            // A cancel still sends the end notice, but with a null text. The parent's answer then
            // makes no difference, as the label check below shows for both answers.
            if (way.commits)
                EXPECT_EQ(end.text, std::optional<std::string>("renamed.avi"));
            else
                EXPECT_FALSE(end.text.has_value());
            EXPECT_FALSE(IsWindow(edit));
            EXPECT_EQ(EditControl(), nullptr);
            // Only a committed text that the parent accepts becomes the label.
            EXPECT_EQ(ItemText(1), way.commits && keep ? "renamed.avi" : Label(1));
        }
    }
}

TEST_F(ListViewEditTest, ABeginAnswerOfTrueRefusesTheEdit)
{
    gBeginAnswer = TRUE;
    EXPECT_EQ(Edit(2), nullptr);
    EXPECT_EQ(EditControl(), nullptr);
    ASSERT_EQ(gNotices.size(), 1u);
    EXPECT_EQ(gNotices[0].code, LVN_BEGINLABELEDITA);
    EXPECT_EQ(gNotices[0].item, 2);
    // No window of the edit stays behind, and an item that does not exist is never edited.
    WindowRef window = FindWindowObject(list);
    EXPECT_EQ(window->children.size(), 1u); // the header only
    gBeginAnswer = FALSE;
    // The rows are 0 to 2, so 3 is one past the end. It is turned down before the parent is asked,
    // which is why the notice count stays at 1.
    EXPECT_EQ(Edit(3), nullptr);
    EXPECT_EQ(gNotices.size(), 1u);
}

TEST_F(ListViewEditTest, TypingAndReturnInTheEditWidgetCommit)
{
    HWND edit = Edit(0);
    ASSERT_NE(edit, nullptr);
    // The keys go to the Qt widget behind the edit window, so this covers the path from a key
    // event to the commit, where the other tests send WM_KEYDOWN straight to the window.
    auto* line = qobject_cast<QLineEdit*>(FindWindowObject(edit)->widget);
    ASSERT_NE(line, nullptr);
    for (const char c : std::string("new")) {
        // Maps a lower-case letter to its Qt key: 'n' is 13 after 'a', so Key_A + 13 is Key_N. It
        // works for a to z only.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(line, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(line, &enter);
    ASSERT_EQ(gNotices.size(), 2u);
    EXPECT_EQ(gNotices[1].text,
              std::optional<std::string>("new")); // the whole label was selected, then replaced
    EXPECT_FALSE(IsWindow(edit));
    // When the edit goes, the focus returns to the list and not to the parent.
    EXPECT_EQ(GetFocus(), list);
}

TEST_F(ListViewEditTest, DeletingTheEditedItemCancelsAndOtherChangesMoveTheEditWithItsItem)
{
    HWND edit = Edit(1);
    ASSERT_NE(edit, nullptr);
    std::string first = "first.avi";
    // Goes in at row 0 and pushes the others down. Its data, 99, differs from that of the edited
    // item, so a notice that named the wrong item would show.
    LVITEMA item{LVIF_TEXT | LVIF_PARAM, 0, 0, 0, 0, first.data(), 0, 0, 99, 0};
    SendMessageA(list, LVM_INSERTITEMA, 0,
                 reinterpret_cast<LPARAM>(&item)); // the edited item is now row 2
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_EQ(gNotices.size(), 2u);
    EXPECT_EQ(gNotices[1].item, 2);
    EXPECT_EQ(gNotices[1].data, 101);

    gNotices.clear();
    // Still the same item as before, now in row 2. The parent refused the last text, so its label
    // is unchanged too.
    edit = Edit(2);
    ASSERT_NE(edit, nullptr);
    SendMessageA(list, LVM_DELETEITEM, 2, 0);
    ASSERT_EQ(gNotices.size(), 2u);
    EXPECT_EQ(gNotices[1].code, LVN_ENDLABELEDITA);
    EXPECT_FALSE(gNotices[1].text.has_value());
    // The notice carries the data of the deleted item, so the parent can still tell which one the
    // cancelled edit belonged to.
    EXPECT_EQ(gNotices[1].data, 101);
    EXPECT_FALSE(IsWindow(edit));
}

TEST_F(ListViewEditTest, ASecondSingleClickOnTheChosenLabelEditsItUnlessItIsADoubleClick)
{
    const POINT p = LabelCentre(1);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    SendMessageA(list, WM_LBUTTONDOWN, 1, at); // chooses the item and focuses the list
    // An edit may open some time after the click, so events are pumped before concluding that none
    // comes. False means the condition was not met within the limit.
    EXPECT_FALSE(kttest::PumpUntil([&] { return EditControl() != nullptr; }, 800));

    SendMessageA(list, WM_LBUTTONDOWN, 1, at);
    // The first press of a double click looks just like a second single click, so the double click
    // has to call off the edit which that press would lead to.
    SendMessageA(list, WM_LBUTTONDBLCLK, 1, at); // a double click: no edit
    EXPECT_FALSE(kttest::PumpUntil([&] { return EditControl() != nullptr; }, 800));

    SendMessageA(list, WM_LBUTTONDOWN, 1, at);
    ASSERT_TRUE(kttest::PumpUntil([&] { return EditControl() != nullptr; }));
    ASSERT_FALSE(gNotices.empty());
    EXPECT_EQ(gNotices.back().item, 1);
    // Closes the edit so that the next check starts with none open; otherwise its condition would
    // hold at once.
    SendMessageA(EditControl(), WM_KEYDOWN, VK_ESCAPE, 1);

    // Without LVS_EDITLABELS a click never edits.
    SetWindowLongPtrA(list, GWL_STYLE,
                      GetWindowLongPtrA(list, GWL_STYLE) & ~static_cast<LONG_PTR>(LVS_EDITLABELS));
    // The item is already chosen from the clicks above, so only the missing style keeps this click
    // from starting an edit.
    SendMessageA(list, WM_LBUTTONDOWN, 1, at);
    EXPECT_FALSE(kttest::PumpUntil([&] { return EditControl() != nullptr; }, 800));
}

TEST_F(ListViewEditTest, InfoTipsAskTheParentForTheCellUnderTheMouse)
{
    HWND tips = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETTOOLTIPS, 0, 0)),
              tips); // one control for the list
    gInfoTip = "Tip";
    const POINT cell = LabelCentre(2);
    // Without LVS_EX_INFOTIP moves show nothing.
    SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(cell.x, cell.y));
    // The parent records each request even when it has no tip to give, so an empty list means it
    // was not asked at all.
    EXPECT_TRUE(gTipAsks.empty());

    // The first argument is the mask of bits to change and the second their new values, so other
    // extended styles keep their state.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
    SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(cell.x, cell.y));
    ASSERT_EQ(gTipAsks.size(), 1u);
    EXPECT_EQ(gTipAsks[0], std::make_pair(2, 0));
    EXPECT_EQ(ShownToolTipText(tips), "Tip #102");
    SendMessageA(list, WM_MOUSEMOVE, 0,
                 MAKELPARAM(cell.x + 1, cell.y)); // the same cell: no new request
    EXPECT_EQ(gTipAsks.size(), 1u);
    SendMessageA(list, WM_MOUSEMOVE, 0,
                 MAKELPARAM(250, cell.y)); // the second column of the same row
    ASSERT_EQ(gTipAsks.size(), 2u);
    // x = 250 lies past the first column's 200, so the cell is sub-item 1 of row 2. A tip belongs
    // to one cell, and moving within the same row asks again.
    EXPECT_EQ(gTipAsks[1], std::make_pair(2, 1));
    // Below the last row there is no tip.
    SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(cell.x, 190));
    // This needs the header and three rows to end above y = 190, within the list's height of 200.
    // Here the old tip is taken down without asking the parent.
    EXPECT_EQ(ShownToolTipText(tips), "");
    EXPECT_EQ(gTipAsks.size(), 2u);
}

// The parent may insert or delete items while it hears that an edit ended: the kept text goes
// to the edited item wherever it is now, and to no other item when that one went.
TEST_F(ListViewEditTest, KeptTextGoesToTheEditedItemAfterTheParentChangesTheList)
{
    // The change runs from gOnEnd, inside the end notice, and expected is the whole list
    // afterwards in row order.
    struct Case {
        const char* what;
        std::function<void(HWND)> change;
        std::vector<std::string> expected;
    };
    // The edited item starts in row 1 each time. An insert before it moves it to row 2 and a
    // delete before it moves it to row 0, and the new text must follow. When the item itself goes,
    // the text is dropped and Label(2), which moves into row 1, keeps its own.
    const std::vector<Case> cases = {
        {"insert before",
         [](HWND list) {
             std::string name = "new.avi";
             LVITEMA item{LVIF_TEXT, 0, 0, 0, 0, name.data(), 0, 0, 0, 0};
             SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
         },
         {"new.avi", Label(0), "renamed.avi", Label(2)}},
        {"delete before",
         [](HWND list) { SendMessageA(list, LVM_DELETEITEM, 0, 0); },
         {"renamed.avi", Label(2)}},
        {"delete it",
         [](HWND list) { SendMessageA(list, LVM_DELETEITEM, 1, 0); },
         {Label(0), Label(2)}},
        {"delete all", [](HWND list) { SendMessageA(list, LVM_DELETEALLITEMS, 0, 0); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has changed the list, so each one builds the three rows anew.
        SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        for (int i = 0; i < 3; ++i) {
            std::string name = Label(i);
            // No data is set here, unlike in SetUp, so the items cannot be told apart by it. The
            // list has to follow the edited item by some other means than its row or its data.
            LVITEMA item{LVIF_TEXT, i, 0, 0, 0, name.data(), 0, 0, 0, 0};
            SendMessageA(list, LVM_INSERTITEMA, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&item));
        }
        HWND edit = Edit(1);
        ASSERT_NE(edit, nullptr);
        SetWindowTextA(edit, "renamed.avi");
        // The parent accepts the text in every case, so where it ends up depends on the change
        // alone.
        gEndAnswer = TRUE;
        gOnEnd = c.change;
        SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        // Taken out at once, so that the hook acts on this one edit and not while the next case
        // clears and refills the list.
        gOnEnd = nullptr;
        EXPECT_EQ(EditControl(), nullptr);
        std::vector<std::string> texts;
        for (int i = 0; i < static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); ++i)
            texts.push_back(ItemText(i));
        EXPECT_EQ(texts, c.expected);
    }
}
