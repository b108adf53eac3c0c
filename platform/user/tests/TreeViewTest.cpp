// The tree view: items and their relations, stale handles refused, hit tests on each part of a
// row, selection and expansion with their notices, the drag notice, and label editing.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/CommonControls.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/WindowImage.h"
#include "platform/user/ListView.h"
#include "platform/user/TreeView.h"
#include "platform/user/tests/UserTestSupport.h"
#include "platform/win32/Keyboard.h"

namespace {

// The child id of the tree within its owner.
constexpr int kTreeId = 700;

// One notice in a form common to both structures the tree sends. Label notices leave oldItem null
// and action 0, and all other notices leave text empty.
struct SNotice {
    UINT code;
    HTREEITEM oldItem;
    HTREEITEM newItem;
    LPARAM newData;
    UINT action;
    std::optional<std::string> text; // label notices: none for a null pszText
};
// Notices in the order of their arrival. They are global because the window procedure has no
// access to the fixture.
std::vector<SNotice> gNotices;
LRESULT gRefuse = FALSE; // the answer to TVN_SELCHANGING, TVN_ITEMEXPANDING, TVN_BEGINLABELEDIT
LRESULT gKeep = FALSE;   // the answer to TVN_ENDLABELEDIT

// Plays the parent of the tree: it records each WM_NOTIFY and answers from gRefuse or gKeep, which
// a test sets before it triggers the action.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_NOTIFY)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Label notices carry an NMTVDISPINFOA, so they must be told apart by their code before the
    // cast to NMTREEVIEWA further down.
    if (header->code == TVN_BEGINLABELEDITA || header->code == TVN_ENDLABELEDITA) {
        const auto* nm = reinterpret_cast<const NMTVDISPINFOA*>(lParam);
        // The text is copied into a string because the pointer need not outlive the notice, while
        // the record is read after it.
        gNotices.push_back({header->code, nullptr, nm->item.hItem, nm->item.lParam, 0,
                            nm->item.pszText != nullptr
                                ? std::optional(std::string(nm->item.pszText))
                                : std::nullopt});
        return header->code == TVN_BEGINLABELEDITA ? gRefuse : gKeep;
    }
    const auto* nm = reinterpret_cast<const NMTREEVIEWA*>(lParam);
    gNotices.push_back({header->code, nm->itemOld.hItem, nm->itemNew.hItem, nm->itemNew.lParam,
                        nm->action, std::nullopt});
    // TRUE forbids the change. The notices that come after a change ask nothing and get 0.
    if (header->code == TVN_SELCHANGINGA || header->code == TVN_ITEMEXPANDINGA)
        return gRefuse;
    return 0;
}

// Each test starts with four items: "Batch" with the children "first.avi" and "second.avi", then
// "Other" beside it. Their data values are 1 to 4 in order of insertion, and "Batch" starts
// collapsed.
class TreeViewTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        // The globals outlive a fixture, so what an earlier test left in them is cleared before
        // the windows are created.
        gNotices.clear();
        gRefuse = FALSE;
        gKeep = FALSE;
        owner = CreateWindowExA(0, kttest::ClassFor(&OwnerProc), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                400, 300, nullptr, nullptr, nullptr, nullptr);
        tree = CreateWindowExA(
            0, WC_TREEVIEWA, "",
            WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS, 0, 0, 300,
            250, owner, reinterpret_cast<HMENU>(static_cast<intptr_t>(kTreeId)), nullptr, nullptr);
        ASSERT_NE(tree, nullptr);
        root = Insert(TVI_ROOT, "Batch", 1);
        first = Insert(root, "first.avi", 2);
        second = Insert(root, "second.avi", 3);
        other = Insert(TVI_ROOT, "Other", 4);
        // Drops whatever the setup itself caused, so a test sees only its own notices.
        gNotices.clear();
    }
    // The tree is a child of the owner and is destroyed with it.
    void TearDown() override { DestroyWindow(owner); }

    // Returns the new handle, or null if the tree refuses the parent. The text is taken by value
    // because pszText needs a writable pointer.
    HTREEITEM Insert(HTREEITEM parent, std::string text, LPARAM data,
                     HTREEITEM after = TVI_LAST) const
    {
        TVINSERTSTRUCTA insert{};
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = text.data();
        insert.item.lParam = data;
        return reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // Asks for a relation of an item. TVGN_ROOT and TVGN_CARET concern the whole tree and need no
    // starting item.
    HTREEITEM Next(UINT code, HTREEITEM from = nullptr) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(from)));
    }
    std::string Text(HTREEITEM item) const
    {
        char text[64] = {0};
        TVITEMA io{};
        io.mask = TVIF_TEXT;
        io.hItem = item;
        io.pszText = text;
        io.cchTextMax = sizeof text;
        return SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&io)) != 0 ? text
                                                                                       : "<none>";
    }
    // Gives the rectangle of the label or of the full row. It expects the item to be shown, so a
    // child's parent must be expanded first.
    RECT Rect(HTREEITEM item, bool labelOnly) const
    {
        RECT r{};
        // The message takes the item's handle in the first bytes of the same RECT that receives
        // the answer. A handle of 8 bytes fills left and top; memcpy avoids writing it through a
        // pointer of another type.
        std::memcpy(&r, &item, sizeof item);
        EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, labelOnly, reinterpret_cast<LPARAM>(&r)));
        return r;
    }
    TVHITTESTINFO Hit(POINT p) const
    {
        TVHITTESTINFO info{};
        info.pt = p;
        SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }
    // Mouse messages carry x in the low word and y in the high word.
    static LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }
    // Reduces the record to its codes, so a test can compare the full sequence and catch a notice
    // too many as well as one missing.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const SNotice& n : gNotices)
            codes.push_back(n.code);
        return codes;
    }

    HWND owner = nullptr;
    HWND tree = nullptr;
    HTREEITEM root = nullptr, first = nullptr, second = nullptr, other = nullptr;
};

} // namespace

TEST_F(TreeViewTest, ItemsKeepTheirPlaceAmongSiblingsAndParents)
{
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(Next(TVGN_ROOT), root);
    EXPECT_EQ(Next(TVGN_NEXT, root), other);
    EXPECT_EQ(Next(TVGN_CHILD, root), first);
    EXPECT_EQ(Next(TVGN_NEXT, first), second);
    EXPECT_EQ(Next(TVGN_PREVIOUS, second), first);
    EXPECT_EQ(Next(TVGN_PARENT, second), root);
    EXPECT_EQ(Next(TVGN_PARENT, root), nullptr);
    // The children go from first, second to front, first, second, and with the next insertion to
    // front, first, middle, second.
    const HTREEITEM front = Insert(root, "front.avi", 5, TVI_FIRST);
    const HTREEITEM middle = Insert(root, "middle.avi", 6, first);
    EXPECT_EQ(Next(TVGN_CHILD, root), front);
    EXPECT_EQ(Next(TVGN_NEXT, first), middle);
    EXPECT_EQ(Next(TVGN_NEXT, middle), second);
    EXPECT_EQ(Text(middle), "middle.avi");
    // A collapsed parent hides its children from the shown rows.
    EXPECT_EQ(Next(TVGN_NEXTVISIBLE, root), other);
    // Once root is open, its next shown row is its own first child instead of its sibling.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(Next(TVGN_NEXTVISIBLE, root), front);
}

TEST_F(TreeViewTest, DeletingAnItemTellsTheParentOfEachAndItsHandlesAreRefusedAfterwards)
{
    // Puts the caret on an item inside the branch about to be deleted, so the test also covers
    // clearing it.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second));
    gNotices.clear();
    EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(root)));
    std::vector<LPARAM> deleted;
    for (const SNotice& n : gNotices)
        if (n.code == TVN_DELETEITEMA)
            deleted.push_back(reinterpret_cast<LPARAM>(n.oldItem));
    // Children are reported before their parent and in sibling order, so the owner can release an
    // item's data before that of its parent.
    const std::vector<LPARAM> expected{reinterpret_cast<LPARAM>(first),
                                       reinterpret_cast<LPARAM>(second),
                                       reinterpret_cast<LPARAM>(root)};
    EXPECT_EQ(deleted, expected);
    // Deleting root takes its two children along: 4 - 3 leaves "Other".
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
    EXPECT_EQ(Text(second), "<none>");
    // The old handles are now passed to the delete, select and insert messages, and each must fail
    // without touching the remaining item.
    EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(second)));
    EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first)));
    EXPECT_EQ(Insert(second, "orphan", 9), nullptr);
    // A new item never takes a deleted one's handle.
    const HTREEITEM fresh = Insert(TVI_ROOT, "fresh", 10);
    EXPECT_NE(fresh, root);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
}

TEST_F(TreeViewTest, HitTestsNameThePartOfTheRowUnderThePoint)
{
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    // Neither list receives an image: the hit test needs only the icon size to lay out its
    // columns.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 2, 0);
    HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR24, 2, 0);
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(states));
    TVITEMA io{};
    io.mask = TVIF_STATE;
    io.hItem = first;
    // The macro shifts the index into bits 12 to 15, so 1 becomes 0x1000. Only first gets a state
    // image; the mask leaves its other state bits alone.
    io.state = INDEXTOSTATEIMAGEMASK(1);
    io.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&io));

    const RECT label = Rect(first, true);
    const RECT row = Rect(first, false);
    const int y = (row.top + row.bottom) / 2;
    // first sits one level in: button column of its parent's depth, then state icon, icon, label.
    const RECT rootLabel = Rect(root, true);
    // Each 16 pixel icon takes a column of 18, so 8 left of the label is inside the icon and 18 +
    // 8 left of it one column further. That is the state icon for first but the button for root,
    // which has no state image. The tree is 250 high: y = 240 is empty space under the rows, y =
    // 400 is below the window.
    struct SCase {
        POINT p;
        UINT flags;
        HTREEITEM item;
    } cases[] = {
        {{label.left + 2, y}, TVHT_ONITEMLABEL, first},
        {{label.left - 8, y}, TVHT_ONITEMICON, first},
        {{label.left - 18 - 8, y}, TVHT_ONITEMSTATEICON, first},
        {{label.right + 5, y}, TVHT_ONITEMRIGHT, first},
        {{2, y}, TVHT_ONITEMINDENT, first},
        {{rootLabel.left - 18 - 8, (rootLabel.top + rootLabel.bottom) / 2},
         TVHT_ONITEMBUTTON,
         root},
        {{10, 240}, TVHT_NOWHERE, nullptr},
        {{10, 400}, TVHT_BELOW, nullptr},
    };
    for (const SCase& c : cases) {
        const TVHITTESTINFO info = Hit(c.p);
        EXPECT_EQ(info.flags, c.flags) << c.p.x << "," << c.p.y;
        EXPECT_EQ(info.hItem, c.item) << c.p.x << "," << c.p.y;
    }
    ImageList_Destroy(images);
    ImageList_Destroy(states);
}

TEST_F(TreeViewTest, ClicksSelectAndExpandWithTheirNoticesAndAParentMayRefuse)
{
    // No image list is set here, so the button column lies directly left of the label and 10
    // pixels to the left hits it.
    RECT rootLabel = Rect(root, true);
    const POINT button{rootLabel.left - 10, (rootLabel.top + rootLabel.bottom) / 2};
    // The 1 is MK_LBUTTON, the key state that goes with a held left button.
    SendMessageA(tree, WM_LBUTTONDOWN, 1, At(button));
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
    EXPECT_EQ(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_EXPANDED),
              TVIS_EXPANDED);
    EXPECT_EQ(Next(TVGN_CARET), nullptr); // the button does not select

    gNotices.clear();
    // This rectangle can be asked for only now, as the click above has opened root and so shown
    // the row.
    const RECT label = Rect(second, true);
    SendMessageA(tree, WM_LBUTTONDOWN, 1, At({label.left + 3, label.top + 5}));
    // A fatal check, because the lines below read the second notice.
    ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGINGA, TVN_SELCHANGEDA}));
    EXPECT_EQ(gNotices[1].newItem, second);
    EXPECT_EQ(gNotices[1].newData, 3);
    EXPECT_EQ(gNotices[1].action, TVC_BYMOUSE);
    EXPECT_EQ(Next(TVGN_CARET), second);

    gNotices.clear();
    gRefuse = TRUE;
    const RECT firstLabel = Rect(first, true);
    SendMessageA(tree, WM_LBUTTONDOWN, 1, At({firstLabel.left + 3, firstLabel.top + 5}));
    // After the refusal there is no TVN_SELCHANGED, and the caret stays on second.
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGINGA}));
    EXPECT_EQ(Next(TVGN_CARET), second);

    // Collapsing the parent of the caret moves the caret to the parent.
    gRefuse = FALSE;
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(Next(TVGN_CARET), root);
    // With root collapsed its children are skipped, so one step down leads straight to other.
    SendMessageA(tree, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Next(TVGN_CARET), other);
    EXPECT_EQ(gNotices.back().action, TVC_BYKEYBOARD);
}

TEST_F(TreeViewTest, AMoveWithTheButtonHeldReportsTheDragOnceUnlessDraggingIsOff)
{
    // The pass with dragging allowed must come first: the style bit is only ever added, so it
    // would remain set for a later pass.
    for (const bool disabled : {false, true}) {
        SetWindowLongPtrA(tree, GWL_STYLE,
                          GetWindowLongPtrA(tree, GWL_STYLE) |
                              (disabled ? static_cast<LONG_PTR>(TVS_DISABLEDRAGDROP) : 0));
        gNotices.clear();
        const RECT label = Rect(other, true);
        const POINT down{label.left + 3, label.top + 5};
        SendMessageA(tree, WM_LBUTTONDOWN, 1, At(down));
        // Two pixels are still a click with a shaky hand. The next move, 20 across and 10 down, is
        // a drag.
        SendMessageA(tree, WM_MOUSEMOVE, 1, At({down.x + 2, down.y})); // within the slack
        SendMessageA(tree, WM_MOUSEMOVE, 1, At({down.x + 20, down.y + 10}));
        // A further move with the button still down must not report the same drag again.
        SendMessageA(tree, WM_MOUSEMOVE, 1, At({down.x + 30, down.y + 10}));
        SendMessageA(tree, WM_LBUTTONUP, 0, At({down.x + 30, down.y + 10}));
        int drags = 0;
        for (const SNotice& n : gNotices)
            if (n.code == TVN_BEGINDRAGA) {
                ++drags;
                EXPECT_EQ(n.newItem, other);
                EXPECT_EQ(n.newData, 4);
            }
        EXPECT_EQ(drags, disabled ? 0 : 1) << disabled;
    }
}

TEST_F(TreeViewTest, LabelEditingCommitsOrCancelsAndTheParentDecidesWhetherTheTextStays)
{
    // One way to end an edit: the key, the parent's answer, and the label and notice text that
    // must result. With escape the parent answers TRUE, yet the label stays, since a cancelled
    // edit offers no text to keep.
    struct SWay {
        const char* name;
        WPARAM key; // VK_RETURN commits, VK_ESCAPE cancels
        LRESULT keep;
        const char* expectedLabel;
        std::optional<std::string> noticeText;
    } ways[] = {
        {"enter kept", VK_RETURN, TRUE, "renamed", "renamed"},
        {"enter refused", VK_RETURN, FALSE, "Other", "renamed"},
        {"escape", VK_ESCAPE, TRUE, "Other", std::nullopt},
    };
    for (const SWay& way : ways) {
        // The first way leaves the label as "renamed", while the later ones expect "Other", so
        // each pass starts from the same text.
        TVITEMA reset{};
        reset.mask = TVIF_TEXT;
        reset.hItem = other;
        reset.pszText = const_cast<char*>("Other");
        SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&reset));
        gNotices.clear();
        gKeep = way.keep;
        const HWND edit = reinterpret_cast<HWND>(
            SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(other)));
        ASSERT_NE(edit, nullptr) << way.name;
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0)), edit);
        SetWindowTextA(edit, "renamed");
        // The key is sent straight to the edit control, so the edit has ended when the call
        // returns and the results can be checked without a message loop.
        SendMessageA(edit, WM_KEYDOWN, way.key, 0);
        ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_BEGINLABELEDITA, TVN_ENDLABELEDITA})) << way.name;
        EXPECT_EQ(gNotices[1].newItem, other);
        EXPECT_EQ(gNotices[1].newData, 4);
        EXPECT_EQ(gNotices[1].text, way.noticeText) << way.name;
        EXPECT_EQ(Text(other), way.expectedLabel) << way.name;
        // Both ways of ending destroy the edit window, and the tree no longer names it as its edit
        // control.
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
    }
    // A refusing parent gets no edit; an item deleted during an edit ends it with no item.
    gRefuse = TRUE;
    EXPECT_EQ(SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(other)), 0);
    gRefuse = FALSE;
    const HWND edit = reinterpret_cast<HWND>(
        SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(other)));
    ASSERT_NE(edit, nullptr);
    // The edit outlives its item. Clearing the record afterwards drops the notice of the deletion,
    // so only the end of the edit is left to check.
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(other));
    gNotices.clear();
    gKeep = TRUE;
    // FALSE asks to keep the text rather than cancel. Although the parent accepts, no item remains
    // to take it, and the notice carries a null handle.
    SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
    ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_ENDLABELEDITA}));
    EXPECT_EQ(gNotices[0].newItem, nullptr);
}

TEST_F(TreeViewTest, PaintsTheSelectedLabelInTheHighlight)
{
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(other));
    // The focus matters because a tree without it may show its selection in another colour.
    SetFocus(tree);
    const RECT label = Rect(other, true);
    const QImage shot = RenderWindowToImage(tree);
    const QColor highlight = ToQColor(GetSysColor(COLOR_HIGHLIGHT));
    // One pixel inside the corner lies in the label's background, clear of the glyphs. Four pixels
    // past the right edge the highlight must have ended, which shows that only the label is filled
    // and not the row.
    EXPECT_EQ(shot.pixelColor(label.left + 1, label.top + 1), highlight);
    EXPECT_NE(shot.pixelColor(label.right + 4, label.top + 1), highlight);
    // This point is near the lower right corner of the 300 by 250 tree, below the rows, where only
    // the background is painted.
    EXPECT_EQ(shot.pixelColor(290, 240), ToQColor(GetSysColor(COLOR_WINDOW)));
}
