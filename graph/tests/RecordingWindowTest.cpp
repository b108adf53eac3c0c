// The recording window's clock across recording, pause, resume and stop, with time driven
// through the platform's tick-count hook and the administrator's own state notices.
#include <gtest/gtest.h>

#include <atomic>

#include "graph/base/CDirectShowGraph.h"
#include "graph/panels/CRecordingWindow.h"
#include "graph/tests/AdminTestSupport.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/win32/Time.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

// Replaces the tick count with a variable the tests move by hand, so the recording clock is
// checked to the second without waiting. The administrator's Play, Pause and Stop change the
// window through state notices, while Tick() delivers the timer message that brings the timecode
// up to date. After Advance(), a test therefore needs Tick() or a notice before it reads the time.
// The variable is shared by all the tests; SetUp sets it back to 100000 and TearDown puts the
// former tick source back.
std::atomic<DWORD> gNow{100000};
DWORD TestTicks() { return gNow.load(); }

class RecordingWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        previousTicks = SetTickCountSource(&TestTicks);
        gNow = 100000;
        Settings() = SGraphTestSettings{};
        frame = new CFrameWnd;
        ASSERT_TRUE(
            frame->Create(nullptr, "Recording", WS_OVERLAPPEDWINDOW, CRect(0, 0, 320, 200)));
        app.m_pMainWnd = frame; // the clock's timer lives on the main window
        ASSERT_TRUE(window.Create(nullptr, "Recording", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 80),
                                  frame, 1));
        ASSERT_TRUE(administrator.Create());
    }
    void TearDown() override
    {
        // The window is detached first, so that it no longer follows the administrator while that
        // is released.
        window.SetAdministrator(nullptr);
        administrator.Release();
        window.DestroyWindow();
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        MSG msg;
        // Leftover messages are dropped undispatched, at most 1000 of them, so that none reaches
        // the next test.
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {}
        SetTickCountSource(previousTicks);
    }
    void Tick() { window.ListenToMessage(msgTimerTick, nullptr, nullptr); }
    void Advance(DWORD ms) { gNow += ms; }

    CWinApp app;
    StCom com;
    CFrameWnd* frame = nullptr;
    CRecordingWindow window;
    CTestAdministrator administrator;
    TickCountSource previousTicks = nullptr;
};

TEST_F(RecordingWindowTest, WithoutAdministratorItIsReadyAtZero)
{
    EXPECT_STREQ("Ready", window.GetStatus());
    EXPECT_STREQ("00:00:00", window.GetTimecode());
    window.Refresh(); // nothing to follow
    Advance(3000);
    // Three seconds have passed, but with no administrator there is no recording for the tick to
    // count.
    Tick();
    EXPECT_STREQ("Ready", window.GetStatus());
    EXPECT_STREQ("00:00:00", window.GetTimecode());
}

TEST_F(RecordingWindowTest, APauseIsNotCountedAndTheClockGoesOnFromWhereItHeld)
{
    window.SetAdministrator(&administrator);
    EXPECT_STREQ("Ready", window.GetStatus()) << "setting the administrator refreshes nothing";
    ASSERT_TRUE(administrator.Play());
    EXPECT_STREQ("Recording...", window.GetStatus());
    EXPECT_STREQ("00:00:00", window.GetTimecode());
    EXPECT_TRUE(window.IsTimerActive());

    Advance(5000);
    Tick();
    EXPECT_STREQ("00:00:05", window.GetTimecode());
    ASSERT_TRUE(administrator.Pause());
    EXPECT_STREQ("Paused", window.GetStatus());
    EXPECT_FALSE(window.IsTimerActive());
    Advance(10000);
    // Even a timer message that arrives during the pause must leave the held time alone.
    Tick();
    EXPECT_STREQ("00:00:05", window.GetTimecode());

    ASSERT_TRUE(administrator.Play());
    EXPECT_STREQ("Recording...", window.GetStatus());
    EXPECT_STREQ("00:00:05", window.GetTimecode());
    Advance(2900); // seconds are truncated
    Tick();
    // 5000 ms before the pause and 2900 ms after it make 7900 ms, shown as 7 seconds. Counting the
    // pause as well would show 17.
    EXPECT_STREQ("00:00:07", window.GetTimecode());

    ASSERT_TRUE(administrator.Stop());
    EXPECT_STREQ("Ready", window.GetStatus());
    EXPECT_STREQ("00:00:00", window.GetTimecode());
    EXPECT_FALSE(window.IsTimerActive());
    ASSERT_TRUE(administrator.Play());
    Advance(1000);
    Tick();
    EXPECT_STREQ("00:00:01", window.GetTimecode()) << "a new recording starts from zero";
}

TEST_F(RecordingWindowTest, RepeatedNoticesAddNoPauseThatDidNotHappen)
{
    window.SetAdministrator(&administrator);
    ASSERT_TRUE(administrator.Play());
    Advance(4000);
    // Sent by hand while the graph is already playing. It must neither restart the clock nor end a
    // pause that never began, and it updates the time without a tick.
    window.ListenToMessage(msgGraphStateChanged, &administrator, nullptr); // playing again
    EXPECT_STREQ("00:00:04", window.GetTimecode());
    Advance(1000);
    Tick();
    EXPECT_STREQ("00:00:05", window.GetTimecode());

    ASSERT_TRUE(administrator.Pause());
    Advance(2000);
    window.ListenToMessage(msgGraphStateChanged, &administrator, nullptr); // paused again
    EXPECT_STREQ("00:00:05", window.GetTimecode());
    Advance(3000);
    ASSERT_TRUE(administrator.Play());
    // 10000 ms have passed, 5000 of them paused. If the repeated notice had moved the start of the
    // pause, only 3000 would be taken off and the clock would show 7 seconds.
    EXPECT_STREQ("00:00:05", window.GetTimecode()) << "the whole pause is left out";
}

TEST_F(RecordingWindowTest, APauseBeforeRecordingHoldsAtZero)
{
    window.SetAdministrator(&administrator);
    ASSERT_TRUE(administrator.Pause());
    EXPECT_STREQ("Paused", window.GetStatus());
    EXPECT_STREQ("00:00:00", window.GetTimecode());
    Advance(4000);
    ASSERT_TRUE(administrator.Play());
    Advance(2000);
    Tick();
    // The 4000 ms paused before the first Play() do not count; otherwise this would read 6
    // seconds.
    EXPECT_STREQ("00:00:02", window.GetTimecode());
}

} // namespace
} // namespace graphtest
