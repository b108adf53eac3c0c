/*
 * Drives a progress dialog with an action whose answers are set by the test, and reads the result
 * back from the dialog's controls. The dialog asks the action for text, fraction and times, either
 * when UpdateProgress is called directly or on its own timer. A cancel travels the other way, as a
 * message to the listeners. The fixture sets the action before any Start, and ends the dialog
 * before destroying the main window.
 */
#include "appkit/CProgressDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "appkit/AppkitResource.h"
#include "core/UTimecodeUtils.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/QtTestApp.h"

namespace {

// The sub-task's fixed answers. Its times have fractions to show that they are cut, not rounded:
// 5.7 must appear as 5 seconds and 125.9 as 125.
class CFixedChild : public CWindowsProgressAction {
public:
    char* GetText() override { return const_cast<char*>("Reading b.avi"); }
    double GetProgress() override { return fraction; }
    double GetPassedTime() override { return 5.7; }
    double GetEstimateTime() override { return 125.9; }
    double fraction = 0.25;
};

// An action whose answers the test sets, counting the polls.
class CFixedAction : public CWindowsProgressAction {
public:
    char* GetText() override
    {
        // Only the text request is counted, which is enough to tell that the dialog has polled at
        // all.
        ++polls;
        return const_cast<char*>(text.c_str());
    }
    double GetProgress() override { return fraction; }
    // Cut to 3725 seconds, which is 1 hour, 2 minutes and 5 seconds, so hours, minutes and seconds
    // all take part in the formatting.
    double GetPassedTime() override { return 3725.9; }
    double GetEstimateTime() override { return 61.4; }
    // Null means there is no sub-task. The child stays a member of this action, so the pointer is
    // lent, not handed over.
    CProgressAction* GetChildAction() override { return withChild ? &child : nullptr; }
    double GetDetailPassedTime() override { return withChild ? child.GetPassedTime() : 0; }
    double GetDetailEstimateTime() override { return withChild ? child.GetEstimateTime() : 0; }
    std::string text = "Converting a.avi";
    double fraction = 0.5;
    bool withChild = false;
    CFixedChild child;
    int polls = 0;
};

class CCancelCounter : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        if (message == msgProgressCanceled) {
            ++count;
            // The first data pointer carries the dialog that was cancelled; it is kept for
            // comparison by address only.
            sender = data1;
            return true;
        }
        return CListener::ListenToMessage(message, data1, data2);
    }
    int count = 0;
    const void* sender = nullptr;
};

class ProgressDialogTest : public ::testing::Test {
protected:
    static void Flush()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    void SetUp() override
    {
        kttest::EnsureQtApp();
        Flush(); // a quit left by an earlier main window's end
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
        dialog.SetAction(&action);
    }
    void TearDown() override
    {
        // The dialog goes first, while its main window still exists. The application's pointer is
        // cleared after the frame is destroyed, so it does not dangle.
        dialog.End();
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        Flush();
    }
    std::string Text(int id)
    {
        char buffer[256] = {0};
        GetDlgItemTextA(dialog.m_hWnd, id, buffer, sizeof buffer);
        return buffer;
    }
    bool Visible(int id)
    {
        // Reads the control's own style bit; IsWindowVisible would also depend on whether its
        // parents are visible.
        return (GetWindowLongA(GetDlgItem(dialog.m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    int Bar(int id)
    {
        return static_cast<int>(SendMessageA(GetDlgItem(dialog.m_hWnd, id), PBM_GETPOS, 0, 0));
    }
    static std::string Estimate(double seconds)
    {
        // Cuts the seconds to a whole number as the dialog is expected to do, so 61.4 is formatted
        // as 61.
        return std::string("Estimated time left: ") +
               UTimecodeUtils::FullFormat(static_cast<ULONG>(seconds));
    }

    CWinApp app;
    CFrameWnd* frame = nullptr;
    // Declared before the dialog, and so destroyed after it: the dialog holds a pointer to this
    // action.
    CFixedAction action;
    CProgressDialog dialog;
};

TEST_F(ProgressDialogTest, ShowsTheActionsTextTimesAndBar)
{
    dialog.Start("Adding files");
    ASSERT_NE(dialog.m_hWnd, nullptr);
    char title[64] = {0};
    GetWindowTextA(dialog.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Adding files");
    EXPECT_EQ(Text(IDC_KT_PROGRESS_TEXT), ""); // emptied until the first poll
    EXPECT_FALSE(Visible(IDC_KT_DETAIL_BAR));

    dialog.UpdateProgress();
    EXPECT_EQ(Text(IDC_KT_PROGRESS_TEXT), "Converting a.avi");
    EXPECT_EQ(Text(IDC_KT_PASSED_TIME), UTimecodeUtils::FormatTime(3725u));
    EXPECT_EQ(Text(IDC_KT_ESTIMATE), Estimate(61.4));
    // The bar rounds to the nearest percent: 0.994 gives 99, 0.996 gives 100, and both 0.005 and
    // 0.01 give 1. The estimate depends on the raw fraction instead, so it is empty at 0.005 and
    // back at 0.01, though the bar reads the same.
    for (double fraction : {0.5, 0.994, 0.996, 0.005, 0.01}) {
        action.fraction = fraction;
        dialog.UpdateProgress();
        EXPECT_EQ(Bar(IDC_KT_PROGRESS_BAR), static_cast<int>(fraction * 100 + 0.5)) << fraction;
        EXPECT_EQ(Text(IDC_KT_ESTIMATE), fraction < 0.01 ? std::string() : Estimate(61.4))
            << fraction;
    }

    // A sub-task shows the second row; without one it is hidden and emptied again.
    action.withChild = true;
    dialog.UpdateProgress();
    EXPECT_TRUE(Visible(IDC_KT_DETAIL_TEXT));
    EXPECT_TRUE(Visible(IDC_KT_DETAIL_BAR));
    EXPECT_EQ(Text(IDC_KT_DETAIL_TEXT), "Reading b.avi");
    EXPECT_EQ(Text(IDC_KT_DETAIL_PASSED), UTimecodeUtils::FormatTime(5u));
    EXPECT_EQ(Text(IDC_KT_DETAIL_ESTIMATE), Estimate(125.9));
    EXPECT_EQ(Bar(IDC_KT_DETAIL_BAR), 25);
    action.withChild = false;
    dialog.UpdateProgress();
    EXPECT_FALSE(Visible(IDC_KT_DETAIL_TEXT));
    EXPECT_FALSE(Visible(IDC_KT_DETAIL_BAR));
    EXPECT_EQ(Text(IDC_KT_DETAIL_TEXT), "");
    EXPECT_EQ(Text(IDC_KT_DETAIL_ESTIMATE), "");
    // The bar must return from 25 to 0, or the next sub-task would open with the old position.
    EXPECT_EQ(Bar(IDC_KT_DETAIL_BAR), 0);
}

TEST_F(ProgressDialogTest, PollsOnItsTimerAndCancelStopsTheTicks)
{
    CCancelCounter counter;
    dialog.AddListener(&counter);
    dialog.Start("Working");
    const HWND window = dialog.m_hWnd;
    dialog.Start("Working again"); // one window only
    EXPECT_EQ(dialog.m_hWnd, window);
    EXPECT_TRUE(dialog.GetTimer().IsActive());

    // Polled by the timer within a generous bound.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Runs the message loop, without which no timer tick would arrive. The time limit ends the
    // wait if polling never starts, and the check below then reports it.
    RunModalLoop([&] { return action.polls > 0 || std::chrono::steady_clock::now() >= end; });
    EXPECT_GT(action.polls, 0);
    EXPECT_EQ(Text(IDC_KT_PROGRESS_TEXT), "Converting a.avi");

    // Stands for a press of the cancel button. It must notify the listener once and stop the
    // timer, but leave the window to its owner.
    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.sender, static_cast<const void*>(&dialog));
    EXPECT_FALSE(dialog.GetTimer().IsActive());
    EXPECT_TRUE(IsWindow(window)); // stays until the owner ends it
    dialog.End();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    // End has reset the window handle to null, so this Start makes a new window, which TearDown
    // ends.
    dialog.Start("Again"); // can be started again
    EXPECT_NE(dialog.m_hWnd, nullptr);
}

} // namespace
