/*
 * Tests a display tree that follows a persistent list, its selection handling, and a controller
 * that refreshes on load. The tests change the list and never tell the view: the list's notices
 * reach it, and it calls the RowView hooks to create or dispose of rows. Items, child displays and
 * recorded rows must then agree position by position. Lists are declared before the views that
 * listen to them, so the views are destroyed first, except where a test ends a list early on
 * purpose.
 */
#include "core/CObjectDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CObjectController.h"
#include "core/CPersistList.h"

namespace {

// A view over the tree: hands out handles from a counter and records its rows in order.
class RowView : public CTopObjectDisplay {
public:
    // Inserting at the given index makes the row order depend on what the tree passes in, which is
    // what ExpectMirrors checks. Counting starts at 1 because 0 stands for "no handle".
    LONG_PTR CreateChildDisplayHandle(CObjectDisplay* child, CPersistObject*, int index) override
    {
        const LONG_PTR handle = ++mNext;
        rows.insert(rows.begin() + index, Row{child, handle});
        return handle;
    }
    void DisposeChildDisplayHandle(CObjectDisplay* child) override
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].child == child) {
                rows.erase(rows.begin() + static_cast<long>(i));
                return;
            }
    }
    LONG_PTR GetChildDisplayHandle(CObjectDisplay* child) override
    {
        for (const auto& r : rows)
            if (r.child == child)
                return r.handle;
        return 0;
    }
    void DisplayChanged(CObjectDisplay*) override { ++changes; }
    // Returning null for the refused item leaves it in the list without a child display, so list
    // and view counts may differ by one.
    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override
    {
        if (refused == item)
            return nullptr;
        return new CObjectDisplay(this);
    }
    struct Row {
        CObjectDisplay* child;
        LONG_PTR handle;
    };
    std::vector<Row> rows;
    int changes = 0;
    // Matched by address, so it has to be set before the item is added.
    CPersistObject* refused = nullptr;

private:
    LONG_PTR mNext = 0;
};

// The row order must mirror the list's items.
void ExpectMirrors(const RowView& view, const CPersistList& list)
{
    // The asserts keep the loop from indexing past either side. A failed one returns from this
    // helper only; the calling test goes on.
    ASSERT_EQ(view.GetChildDisplayCount(), list.GetItemCount());
    ASSERT_EQ(view.rows.size(), static_cast<size_t>(list.GetItemCount()));
    for (int i = 0; i < list.GetItemCount(); ++i) {
        EXPECT_EQ(view.GetChildDisplay(i)->GetObjectA(), list.GetAt(i)) << i;
        EXPECT_EQ(view.rows[static_cast<size_t>(i)].child, view.GetChildDisplay(i)) << i;
    }
}

TEST(CObjectDisplayTest, FollowsAListItemByItem)
{
    CPersistList list(true);
    list.Add(new CPersistObject);
    list.Add(new CPersistObject);
    RowView view;
    EXPECT_TRUE(view.SetObject(&list));
    // Setting the same object again reports false, as nothing changes.
    EXPECT_FALSE(view.SetObject(&list));
    ExpectMirrors(view, list);
    auto* added = new CPersistObject;
    // Index 1 of two items is the middle, so a view that only appended would fail here.
    list.AddAt(added, 1);
    ExpectMirrors(view, list);
    list.Add(new CPersistObject);
    ExpectMirrors(view, list);
    // Removing hands the item back even though the list owns its items, so the test deletes it.
    list.Remove(added);
    delete added;
    ExpectMirrors(view, list);

    // An item without a child: its removal changes nothing and is still handled.
    auto* hidden = new CPersistObject;
    view.refused = hidden;
    list.Add(hidden);
    EXPECT_EQ(view.GetChildDisplayCount(), list.GetItemCount() - 1);
    list.Remove(hidden);
    delete hidden;
    ExpectMirrors(view, list);

    // Handles find nodes, never the root.
    const LONG_PTR handle = view.rows[1].handle;
    EXPECT_EQ(view.FindDisplayFromHandle(handle), view.GetChildDisplay(1));
    EXPECT_EQ(view.FindDisplayFromHandle(0), nullptr);
    EXPECT_EQ(view.GetChildDisplay(0)->GetTopDisplay(), &view);
    EXPECT_EQ(view.FindChildDisplay(list.GetAt(2)), view.GetChildDisplay(2));
}

TEST(CObjectDisplayTest, SwappingTheObjectRebuildsAndDestroyedListsAreForgotten)
{
    CPersistList first(true), second(true);
    first.Add(new CPersistObject);
    for (int i = 0; i < 3; ++i)
        second.Add(new CPersistObject);
    RowView view;
    view.SetObject(&first);
    ExpectMirrors(view, first);
    view.SetObject(&second);
    ExpectMirrors(view, second);
    // The view must stop listening to the old list, or changes there would still alter its rows.
    EXPECT_FALSE(first.HasListener(&view));
    {
        // The list dies at the end of this block while the view still shows it, so the view must
        // drop its child and its object pointer by itself.
        auto temporary = std::make_unique<CPersistList>(true);
        temporary->Add(new CPersistObject);
        view.SetObject(temporary.get());
        EXPECT_EQ(view.GetChildDisplayCount(), 1);
    } // the list's removals and its message 0 reach the view
    EXPECT_EQ(view.GetChildDisplayCount(), 0);
    EXPECT_EQ(view.GetObjectA(), nullptr);
    EXPECT_TRUE(view.rows.empty());
    view.SetObject(&second); // no trace of the dead list is touched
    ExpectMirrors(view, second);
}

class SelectionLog : public CListener {
public:
    // For a selection change data1 is the display and data2 points to the new state. The bool is
    // copied, so the log doesn't depend on the pointer later.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        if (message == msgDisplaySelectionChanged)
            events.push_back(
                {static_cast<const CObjectDisplay*>(data1), *static_cast<const bool*>(data2)});
        return CListener::ListenToMessage(message, data1, data2);
    }
    std::vector<std::pair<const CObjectDisplay*, bool>> events;
};

TEST(CObjectDisplayTest, SingleAndMultipleSelection)
{
    CPersistList list(true);
    for (int i = 0; i < 3; ++i)
        list.Add(new CPersistObject);
    RowView view;
    view.SetObject(&list);
    SelectionLog log;
    view.AddListener(&log);
    view.MakeSelected(view.GetChildDisplay(0));
    view.MakeSelected(view.GetChildDisplay(2));
    EXPECT_EQ(view.GetSelectionCount(), 2); // multiple selection only adds
    // Switching modes comes after two displays are selected, so the next selection has to clear
    // both 0 and 2.
    view.SetSingleSelection(true);
    view.MakeSelected(view.GetChildDisplay(1));
    EXPECT_EQ(view.GetSelectionCount(), 1);
    EXPECT_EQ(view.GetSelection(), view.GetChildDisplay(1));
    CPointerList selected;
    view.GetSelection(selected);
    ASSERT_EQ(selected.GetItemCount(), 1);
    EXPECT_EQ(selected.GetAt(0), view.GetChildDisplay(1));
    ASSERT_FALSE(log.events.empty());
    // The deselection of display 2 is the last notice, so it comes after the selection of display
    // 1.
    EXPECT_EQ(log.events.back().first, view.GetChildDisplay(2));
    EXPECT_FALSE(log.events.back().second);
    // The log is declared after the view and so destroyed before it; it's taken off first.
    view.RemoveListener(&log);
}

class CountingController : public CObjectController {
public:
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

TEST(CObjectControllerTest, RefreshesOnEveryLoadOnly)
{
    CPersistObject a, b;
    CountingController controller;
    a.AddListener(&controller);
    b.AddListener(&controller);
    CPersistStorage s;
    // Saving must not refresh. The two loads account for the expected count of 2, and the
    // unrelated notice further down adds nothing.
    a.Save(s);
    a.Load(s);
    // Rewinds the storage so that b can read the bytes a has already consumed.
    s.ResetLoad(true);
    b.Load(s);
    a.Notify(static_cast<LONG>(BigEndianCode("abcd")), 0, 0);
    EXPECT_EQ(controller.refreshes, 2);
    bool ok = false;
    EXPECT_STREQ(controller.GetText(ok), "");
    EXPECT_FALSE(ok);
}

} // namespace
