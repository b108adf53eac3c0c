/*
 * Drives CTimer through a real message loop and checks its identifiers, its list of active timers
 * and its ticks. The TimerTest fixture makes a frame the application's main window. PumpUntil then
 * runs the loop, and each tick reaches CTickCounter, which files it under the sending timer's
 * address. The last test leaves the fixture out, so that no main window exists.
 */
#include "appkit/CTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

#include "core/CListener.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/MessageFunctions.h"

namespace {

class CTickCounter : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        if (message != msgTimerTick)
            return CListener::ListenToMessage(message, data1, data2);
        ++ticks[data1];
        // Runs after the count, so a tick whose callback stops the timer is itself included in the
        // total.
        if (onTick)
            onTick(data1);
        return true;
    }
    std::map<const void*, int> ticks;
    std::function<void(const void*)> onTick;
};

// An application with a hidden main frame, as timers need.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
    }
    void TearDown() override
    {
        frame->DestroyWindow(); // the frame deletes itself
        app.m_pMainWnd = nullptr;
        MSG msg;
        // Empties the thread's queue without dispatching, so that no leftover message reaches the
        // next test.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    // Runs the message loop until done() holds or the time is up (a generous bound).
    bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        const UINT_PTR guard = SetTimer(frame->m_hWnd, 9999, 20, nullptr); // wakes the loop
        RunModalLoop([&] { return done() || std::chrono::steady_clock::now() >= end; });
        KillTimer(frame->m_hWnd, guard);
        // Asks once more instead of assuming success: the loop also ends when the time is up, and
        // only this tells the two apart.
        return done();
    }
    CWinApp app;
    CFrameWnd* frame = nullptr;
};

TEST_F(TimerTest, IdentifiersAreOneAboveTheLargestActive)
{
    CTimer a, b, c, d;
    EXPECT_EQ(CTimer::GetFreeTimerId(), CTimer::kFirstTimerId);
    a.Activate(1000);
    b.Activate(1000);
    EXPECT_EQ(a.GetTimerId(), 200u);
    EXPECT_EQ(b.GetTimerId(), 201u);
    a.Deactivate();
    c.Activate(1000);
    // With 200 gone and 201 still active, the largest active one is 201, so the next is 202. Once
    // the list is empty, counting starts again at 200.
    EXPECT_EQ(c.GetTimerId(), 202u); // 200 is not reused below an active one
    c.Deactivate();
    b.Deactivate();
    d.Activate(1000);
    EXPECT_EQ(d.GetTimerId(), 200u);
    d.Deactivate();
    b.Activate(1000);
    c.Activate(1000);
    b.Deactivate();
    // Here b took 200 and c took 201. Stopping b leaves 201 as the largest, so the free identifier
    // is 202.
    EXPECT_EQ(CTimer::GetFreeTimerId(), c.GetTimerId() + 1);
    c.Deactivate();
    a.Deactivate(); // harmless when inactive
    EXPECT_EQ(CTimer::GetTimerList().GetItemCount(), 0);
}

TEST_F(TimerTest, ReactivatingARunningTimerLeavesNoSecondSystemTimer)
{
    CTimer timer;
    timer.Activate(1000);
    const UINT first = timer.GetTimerId();
    timer.Activate(1000);
    EXPECT_EQ(CTimer::GetTimerList().GetItemCount(), 1);
    timer.Deactivate();
    EXPECT_EQ(CTimer::GetTimerList().GetItemCount(), 0);
    EXPECT_FALSE(KillTimer(frame->m_hWnd, first)); // nothing left running under the old id
    EXPECT_FALSE(KillTimer(frame->m_hWnd, timer.GetTimerId()));
}

TEST_F(TimerTest, TimersTickIndependentlyAndStopInsideTheirOwnTick)
{
    CTimer fast, slow;
    CTickCounter counter;
    fast.AddListener(&counter);
    slow.AddListener(&counter);
    fast.Activate(10);
    slow.Activate(60);
    ASSERT_TRUE(PumpUntil([&] { return counter.ticks[&slow] >= 2; }));
    // Two slow ticks take about 120 ms, room for some twelve fast ones. Only the order is checked,
    // as exact counts depend on the machine's load.
    EXPECT_GT(counter.ticks[&fast], counter.ticks[&slow]);
    EXPECT_EQ(counter.ticks.size(), 2u); // every tick named one of the two timers

    // Deactivated from inside its own broadcast: no tick follows.
    counter.onTick = [&](const void* which) {
        if (which == &fast)
            fast.Deactivate();
    };
    const int slowBefore = counter.ticks[&slow];
    ASSERT_TRUE(PumpUntil([&] { return !fast.IsActive(); }));
    const int fastAfterStop = counter.ticks[&fast];
    // Three more slow ticks span about 180 ms, many periods of the fast timer, so a fast timer
    // still running would show up in its count.
    ASSERT_TRUE(PumpUntil([&] { return counter.ticks[&slow] >= slowBefore + 3; }));
    EXPECT_EQ(counter.ticks[&fast], fastAfterStop);
    slow.Deactivate();
}

TEST(TimerNoWindowTest, WithoutAMainWindowATimerStaysInactive)
{
    CTimer timer;
    timer.Activate(10);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_EQ(CTimer::GetTimerList().GetItemCount(), 0);
}

} // namespace
