// The object tree control over the real tree view: items made and removed with the shown list,
// selection handed to the item's display, label edits handed to the display, the object under a
// point, and drags of objects within the process: the payload is a pointer-sized drag id that
// resolves to the object while it lives and to nothing once it is destroyed mid-drag; a press on
// the expand button drags nothing; the drop target shows the move effect and takes nothing, and
// refuses data from another process. Drags run through the drag runner, so no nested loop blocks.
#include <gtest/gtest.h>

#include <QMimeData>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CPersistList.h"
#include "platform/user/Clipboard.h"
#include "platform/win32/Keyboard.h"
#include "testsupport/QtTestApp.h"
#include "views/CObjectTreeControl.h"

namespace {

// A named node with its own list, so a CTestItem can sit at the top level or beneath another one.
class CTestItem : public CPersistObject {
public:
    explicit CTestItem(std::string itemName) : name(std::move(itemName)) {}
    std::string name;
    CPersistList children;
};

class CTestHolder : public CPersistObject {
public:
    CPersistList items;
};

class CTestTreeDisplay : public CObjectTreeDisplay {
public:
    explicit CTestTreeDisplay(CObjectDisplay* parent) : CObjectTreeDisplay(parent) {}
    // Casts without checking the type, so each object shown below the top level must be a
    // CTestItem; a null object gives no list.
    CPersistList* GetList(CPersistObject* object) override
    {
        return object != nullptr ? &static_cast<CTestItem*>(object)->children : nullptr;
    }
    // Makes a display of its own type, so nesting goes as deep as the items' lists do.
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override
    {
        return item != nullptr ? new CTestTreeDisplay(this) : nullptr;
    }
    // Records the edit and leaves the item's name alone. A null text stands for a cancelled edit
    // and is logged as a marker, which keeps commits and cancels in one ordered list.
    void SetObjectText(char* text, LONG_PTR) override
    {
        texts.push_back(text != nullptr ? text : "<cancelled>");
    }
    std::vector<std::string> texts;
};

class CTestTreeControl : public CObjectTreeControl {
public:
    // The control's own object is the holder, not an item, so this cast differs from the one in
    // CTestTreeDisplay.
    CPersistList* GetList(CPersistObject* object) override
    {
        return object != nullptr ? &static_cast<CTestHolder*>(object)->items : nullptr;
    }
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override
    {
        return item != nullptr ? new CTestTreeDisplay(this) : nullptr;
    }
    CString GetObjectText(CPersistObject* object) override
    {
        return CString(static_cast<CTestItem*>(object)->name.c_str());
    }
};

// The displays whose selection the control announced.
class CSelectionLog : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        // data2 points to a bool that is true when the display became selected; announcements
        // carrying false are left out of the log.
        if (message == msgDisplaySelectionChanged && *static_cast<const bool*>(data2))
            selected.push_back(static_cast<const CObjectDisplay*>(data1));
        return CListener::ListenToMessage(message, data1, data2);
    }
    std::vector<const CObjectDisplay*> selected;
};

// What a drag saw when it was dropped on a window: the drop's effect, the dragged object as the
// payload resolves to it, and the payload's size.
struct SDragSeen {
    int drags = 0;
    DROPEFFECT allowed = 0;
    DROPEFFECT effect = DROPEFFECT_NONE;
    // Null before a drag as well as after one whose payload resolves to nothing, so tests check
    // drags first.
    CPersistObject* object = nullptr;
    size_t payloadBytes = 0;
};

class ObjectTreeControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(control.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS,
                                   CRect(0, 0, 380, 280), &parent, 41));
        // The list is filled before SetObject, so the first tree is built from existing items;
        // changes made later in a test exercise live updates instead.
        for (const char* name : {"alpha", "beta", "gamma"})
            holder.items.Add(new CTestItem(name));
        Item(1)->children.Add(new CTestItem("beta.1"));
        control.SetObject(&holder);
        // Added after SetObject, so nothing announced while the tree was filled reaches the log.
        control.AddListener(&selections);
        // Drags are dropped on the control itself, through the path Qt's drop events take.
        const HWND target = control.GetSafeHwnd();
        // The runner stands in for the drag loop and runs to its end within the call, so seen is
        // complete once the press that started the drag returns. It captures the fixture, which is
        // why TearDown has to clear it.
        KtSetOleDragRunner([this, target](const QMimeData& mime, DWORD allowed) {
            ++seen.drags;
            seen.allowed = allowed;
            COleDataObject data;
            data.Attach(&mime);
            if (HGLOBAL block =
                    data.GetGlobalData(CPersistObjectDropTarget::sPersistObjectFormat)) {
                // The size is read before duringDrag runs, so it is known even when the dragged
                // object is destroyed. GetGlobalData's block is freed here.
                seen.payloadBytes = GlobalSize(block);
                GlobalFree(block);
            }
            // Runs when the payload already exists but has not yet been resolved, the window in
            // which an object can die mid-drag.
            if (duringDrag)
                duringDrag();
            seen.object = CPersistObjectDropTarget::GetDraggedObject(&data);
            // Enter, Over and Drop arrive in the order of a real drag. The answer to Over is kept
            // as the effect shown; the answer to Drop becomes the result of the whole drag.
            KtDeliverOleDrag(target, EOleDragPhase::Enter, &mime, dropPoint, 1, allowed);
            seen.effect =
                KtDeliverOleDrag(target, EOleDragPhase::Over, &mime, dropPoint, 1, allowed);
            return KtDeliverOleDrag(target, EOleDragPhase::Drop, &mime, dropPoint, 0, allowed);
        });
    }
    void TearDown() override
    {
        // Cleared first, because the runner is set outside the fixture and would otherwise keep a
        // pointer to a fixture that is gone.
        KtSetOleDragRunner(nullptr);
        control.DestroyWindow();
        parent.DestroyWindow();
    }
    // The index is the current position in the list, so it shifts as items are inserted or
    // removed.
    CTestItem* Item(int index) { return static_cast<CTestItem*>(holder.items.GetAt(index)); }
    HTREEITEM TreeItem(int index)
    {
        return static_cast<CObjectTreeDisplay*>(control.GetChildDisplay(index))->GetTreeItem();
    }
    // A point just inside the label's left edge at half its height, in the control's client
    // coordinates; a label from top 20 to bottom 40 gives y = 30.
    CPoint LabelPoint(HTREEITEM item)
    {
        CRect label;
        EXPECT_TRUE(control.GetItemRect(item, &label, TRUE));
        return CPoint(label.left + 3, (label.top + label.bottom) / 2);
    }
    // SendMessage returns only after the message is handled, so a drag begun by the button going
    // down has finished before the button goes up.
    void Press(CPoint point)
    {
        control.SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(point.x, point.y));
        control.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }

    // Declared before the control and so destroyed after it; the shown object outlives its viewer.
    CTestHolder holder; // owns the items
    CWnd parent;
    CTestTreeControl control;
    SDragSeen seen;
    CSelectionLog selections;
    POINT dropPoint{300, 250}; // under no item
    std::function<void()> duringDrag;
};

} // namespace

TEST_F(ObjectTreeControlTest, ItemsFollowTheListAndNestUnderTheirParentsItems)
{
    // Three top-level items plus beta.1.
    ASSERT_EQ(control.GetCount(), 4u);
    HTREEITEM first = control.GetRootItem();
    EXPECT_EQ(std::string(control.GetItemText(first)), "alpha");
    EXPECT_EQ(first, TreeItem(0));
    HTREEITEM second = control.GetNextSiblingItem(first);
    EXPECT_EQ(std::string(control.GetItemText(second)), "beta");
    EXPECT_EQ(std::string(control.GetItemText(control.GetChildItem(second))), "beta.1");
    // A child display's handle is its tree item, cast to an integer.
    EXPECT_EQ(control.GetChildDisplayHandle(control.GetChildDisplay(1)),
              reinterpret_cast<LONG_PTR>(second));

    // Index 0 puts "first" ahead of alpha; index 2 then counts that new item, so "third" lands
    // between alpha and beta. No refresh is called: the tree follows the list.
    holder.items.AddAt(new CTestItem("first"), 0);
    holder.items.AddAt(new CTestItem("third"), 2);
    std::vector<std::string> names;
    for (HTREEITEM item = control.GetRootItem(); item != nullptr;
         item = control.GetNextSiblingItem(item))
        names.push_back(std::string(control.GetItemText(item)));
    EXPECT_EQ(names, (std::vector<std::string>{"first", "alpha", "third", "beta", "gamma"}));

    // beta began at index 1, and two insertions ahead of it moved it to 3.
    CTestItem* beta = Item(3);
    // Removing does not delete, so the item is taken off the list while still alive and deleted
    // afterwards. The count falls from six to four.
    holder.items.Remove(beta);
    delete beta;
    EXPECT_EQ(control.GetCount(), 4u); // beta and its child went
    EXPECT_EQ(control.GetChildDisplayCount(), 4);
}

TEST_F(ObjectTreeControlTest, SelectionAndLabelEditsGoToTheItemsDisplay)
{
    control.SelectItem(TreeItem(2));
    EXPECT_EQ(selections.selected,
              (std::vector<const CObjectDisplay*>{control.GetChildDisplay(2)}));

    auto* display = static_cast<CTestTreeDisplay*>(control.GetChildDisplay(0));
    ASSERT_TRUE(control.EditLabel(TreeItem(0)));
    HWND edit = control.GetEditControlHandle();
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "renamed");
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    // A second edit on the same item; its edit window is fetched anew, since the first edit has
    // ended.
    ASSERT_TRUE(control.EditLabel(TreeItem(0)));
    SendMessageA(control.GetEditControlHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(display->texts, (std::vector<std::string>{"renamed", "<cancelled>"}));
    // The control keeps the shown text; the object decides and the display redraws.
    EXPECT_EQ(std::string(control.GetItemText(TreeItem(0))), "alpha");
}

TEST_F(ObjectTreeControlTest, APressOnAnItemDragsItsObjectAsAPointerSizedId)
{
    // The drop point lies on gamma while the press is on alpha, so the object seen must come from
    // the payload and not from what is under the drop.
    dropPoint = LabelPoint(TreeItem(2));
    Press(LabelPoint(TreeItem(0)));
    ASSERT_EQ(seen.drags, 1);
    EXPECT_EQ(seen.allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    EXPECT_EQ(seen.payloadBytes, sizeof(LONG_PTR));
    EXPECT_EQ(seen.object, Item(0));
    EXPECT_EQ(seen.effect, DROPEFFECT_MOVE); // the move cursor over the target
    EXPECT_EQ(selections.selected,
              (std::vector<const CObjectDisplay*>{control.GetChildDisplay(0)}));

    // A press on the expand button, or off any item, drags nothing.
    CRect row;
    // FALSE asks for the whole row and TRUE for the label alone; the button lies in the row but
    // left of the label.
    ASSERT_TRUE(control.GetItemRect(TreeItem(1), &row, FALSE));
    CRect label;
    ASSERT_TRUE(control.GetItemRect(TreeItem(1), &label, TRUE));
    UINT flags = 0;
    // Half an indent left of the label: with an indent of 20 and a label starting at 40, x is 30.
    // The hit test below confirms that the point is on the button before it is pressed.
    const CPoint button(label.left - control.GetIndent() / 2, (row.top + row.bottom) / 2);
    ASSERT_EQ(control.HitTest(button, &flags), TreeItem(1));
    ASSERT_EQ(flags, TVHT_ONITEMBUTTON);
    Press(button);
    Press(CPoint(300, 250));
    EXPECT_EQ(seen.drags, 1);
    // The press still did the button's own work and opened beta, which has a button because it has
    // a child.
    EXPECT_EQ(control.GetItemState(TreeItem(1), TVIS_EXPANDED), TVIS_EXPANDED);
}

TEST_F(ObjectTreeControlTest, AnObjectDestroyedDuringItsDragIsNeverReached)
{
    // Called by the drag runner in the middle of Press. The item leaves the list first, so the
    // control can let go of it before it is deleted.
    duringDrag = [this] {
        CTestItem* alpha = Item(0);
        holder.items.Remove(alpha);
        delete alpha;
    };
    Press(LabelPoint(TreeItem(0)));
    ASSERT_EQ(seen.drags, 1);
    EXPECT_EQ(seen.payloadBytes, sizeof(LONG_PTR));
    EXPECT_EQ(seen.object, nullptr);
    EXPECT_EQ(control.GetCount(), 3u);
}

TEST_F(ObjectTreeControlTest, TheDropTargetTellsTheObjectUnderThePointAndTakesNothing)
{
    // The caller fills in the point and the control writes the object back into the same record.
    SObjectAtPoint record{nullptr, 0, 0};
    const CPoint on = LabelPoint(TreeItem(2));
    record.x = on.x;
    record.y = on.y;
    control.SendMessage(kWmObjectAtPoint, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(record.object, Item(2));
    SObjectAtPoint off{nullptr, 300, 250};
    control.SendMessage(kWmObjectAtPoint, 0, reinterpret_cast<LPARAM>(&off));
    EXPECT_EQ(off.object, nullptr);

    // Data from another process: the same bytes under the format, without this process's mark.
    COleDataSource source;
    const LONG_PTR someId = 1;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, sizeof someId);
    std::memcpy(GlobalLock(block), &someId, sizeof someId);
    GlobalUnlock(block);
    // The block is handed to the source here and is not freed by this test.
    source.CacheGlobalData(CPersistObjectDropTarget::sPersistObjectFormat, block);
    const std::unique_ptr<QMimeData> ours(source.MakeMimeData());
    QMimeData foreign;
    // Copies each format except the one whose name ends in "process", so the two payloads differ
    // in that mark alone.
    for (const QString& type : ours->formats())
        if (!type.endsWith(QStringLiteral("process")))
            foreign.setData(type, ours->data(type));
    COleDataObject data;
    data.Attach(&foreign);
    EXPECT_EQ(CPersistObjectDropTarget::GetDraggedObject(&data), nullptr);
    // Both are dropped on gamma with a move allowed, so the answer of no effect is the target's
    // own: it refuses the foreign data and also takes nothing from this process's data.
    for (const QMimeData* mime :
         {static_cast<const QMimeData*>(&foreign), static_cast<const QMimeData*>(ours.get())})
        EXPECT_EQ(KtDeliverOleDrag(control.GetSafeHwnd(), EOleDragPhase::Drop, mime,
                                   POINT{on.x, on.y}, 0, DROPEFFECT_MOVE),
                  DROPEFFECT_NONE);
}

// Uses no fixture, so the format must be registered without any control having been created.
TEST(PersistObjectFormat, IsRegisteredWhenTheLibraryLoads)
{
    EXPECT_TRUE(CPersistObjectDropTarget::sInitialized);
    // Registering a name again returns the same id, so equality shows which name was registered.
    EXPECT_EQ(CPersistObjectDropTarget::sPersistObjectFormat,
              static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Persist Object")));
    // Registered formats start at 0xC000; a failed registration gives 0 and would be caught here.
    EXPECT_GE(CPersistObjectDropTarget::sPersistObjectFormat, 0xC000);
}

TEST_F(ObjectTreeControlTest, DestroyingTheControlLetsGoOfTheObject)
{
    // TearDown destroys the window again, so a second call has to be harmless.
    control.DestroyWindow();
    EXPECT_EQ(control.GetObjectA(), nullptr);
    EXPECT_EQ(control.GetChildDisplayCount(), 0);
    // Only the displays go; the three top-level items remain in the holder's list.
    EXPECT_EQ(holder.items.GetItemCount(), 3);
}
