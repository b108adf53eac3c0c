/*
 * Checks the undo list: how steps join it, how undo and redo move the current step, and when steps
 * are deleted. AddStep changes a shared total, which shows the steps in effect, and counts its
 * living instances, which shows deletions. A step is made with new and passes to the current list
 * when Do(true) succeeds; from then on the list deletes it.
 */
#include "core/CActionList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Adds its step to a shared value; undo takes it away again.
class AddStep : public CAction {
public:
    AddStep(int& total, int step, int& alive, bool works = true)
        : mTotal(total), mStep(step), mAlive(alive), mWorks(works)
    {
        ++mAlive;
    }
    ~AddStep() override { --mAlive; }
    bool DoSelf() override
    {
        if (mWorks)
            mTotal += mStep;
        return mWorks;
    }
    bool UndoSelf() override
    {
        mTotal -= mStep;
        return true;
    }

private:
    // A reference, like mAlive: both counters must outlive the list, because deleting its steps
    // still writes to them. The tests declare them before the list.
    int& mTotal;
    int mStep;
    int& mAlive;
    bool mWorks;
};

TEST(CActionListTest, NewStepAfterUndoDropsTheUndoneSteps)
{
    int total = 0, alive = 0;
    {
        CActionList list;
        EXPECT_EQ(CActionList::GetActionList(), &list);
        EXPECT_FALSE(list.CanUndo());
        EXPECT_FALSE(list.CanDo());
        auto* first = new AddStep(total, 1, alive);
        EXPECT_TRUE(first->Do(true));
        (new AddStep(total, 10, alive))->Do(true);
        (new AddStep(total, 100, alive))->Do(true);
        EXPECT_EQ(total, 111);
        EXPECT_FALSE(list.CanDo()); // the current step is the last
        list.Undo();
        list.Undo();
        EXPECT_EQ(total, 1);
        EXPECT_TRUE(list.CanDo());
        // Two steps undone left 111 - 100 - 10 = 1. Doing a new step now deletes the undone 10 and
        // 100, so two steps live and the total is 1 + 1000.
        auto* fresh = new AddStep(total, 1000, alive);
        fresh->Do(true);
        EXPECT_EQ(total, 1001);
        ASSERT_EQ(list.GetActionCount(), 2);
        EXPECT_EQ(list.GetAction(0), first);
        EXPECT_EQ(list.GetCurrent(), fresh);
        EXPECT_EQ(alive, 2);

        list.Undo();
        list.Undo(); // the first step undone: nothing current
        EXPECT_EQ(list.GetCurrent(), nullptr);
        EXPECT_EQ(total, 0);
        list.Do(); // redoes the first step
        EXPECT_EQ(list.GetCurrent(), first);
        EXPECT_EQ(total, 1);
        list.Do();
        EXPECT_EQ(total, 1001);
    }
    // The list's end deleted the two steps it still held.
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(CActionList::GetActionList(), nullptr);
}

TEST(CActionListTest, FailedStepsAndRedoingAnUndoneStepByHand)
{
    int total = 0, alive = 0;
    CActionList list;
    auto* failing = new AddStep(total, 5, alive, false);
    EXPECT_FALSE(failing->Do(true));
    EXPECT_EQ(list.GetActionCount(), 0);
    // A step that failed did not join the list, so the test still owns it.
    delete failing;

    auto* a = new AddStep(total, 1, alive);
    auto* b = new AddStep(total, 2, alive);
    a->Do(true);
    b->Do(true);
    list.Undo();
    EXPECT_FALSE(b->IsDone());
    b->Do(true); // an undone step done again joins at the end; it is not deleted
    EXPECT_EQ(list.GetActionCount(), 2);
    EXPECT_EQ(list.GetCurrent(), b);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(alive, 2);

    // A step joins the list created last, so c goes to newer while list keeps its two steps.
    CActionList newer; // replaces the current list
    auto* c = new AddStep(total, 4, alive);
    c->Do(true);
    EXPECT_EQ(newer.GetActionCount(), 1);
    EXPECT_EQ(list.GetActionCount(), 2);
}

} // namespace
