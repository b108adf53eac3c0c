/*
 * Hosts a dialog-template panel inside a real frame window and checks how it is sized and moved,
 * which commands it keeps to itself, and when it reports a change of its enabled state. The
 * fixture makes the frame before each test and destroys it afterwards. Panels are locals of the
 * test body, so they are gone before their parent is. The counting frame and listener turn a
 * passed-on command or a broadcast into a number that can be compared.
 */
#include "appkit/CPanel.h"

#include <gtest/gtest.h>

#include "appkit/CWindowLocator.h"
#include "appkit/tests/data/AppkitTestIds.h"
#include "core/CListener.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/QtTestApp.h"

namespace {

// A frame that counts the test command, to see whether a panel passes it on.
class CCountingFrame : public CFrameWnd {
public:
    int commands = 0;

protected:
    void OnTestCommand() { ++commands; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_COMMAND, OnTestCommand)
END_MESSAGE_MAP()

class CEnableCounter : public CListener {
public:
    // Counting does not consume the message: the base still gets it and supplies the return value.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        if (message == msgPanelEnableChanged)
            ++count;
        return CListener::ListenToMessage(message, data1, data2);
    }
    int count = 0;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        frame = new CCountingFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_POPUP, CRect(0, 0, 400, 300)));
    }
    void TearDown() override
    {
        // The frame comes from new and is not deleted here, since an MFC frame window deletes
        // itself once its window is destroyed. The queue is then drained so that no message leaks
        // into the next test.
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    CRect InFrame(HWND hwnd)
    {
        // Window rectangles are in screen coordinates; converting them makes the comparisons
        // independent of where the frame sits.
        CRect rect;
        ::GetWindowRect(hwnd, &rect);
        frame->ScreenToClient(&rect);
        return rect;
    }
    CCountingFrame* frame = nullptr;
};

TEST_F(PanelTest, APanelInsideAWindowFollowsItThroughALocator)
{
    CPanel panel(IDD_TEST_PANEL, nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    EXPECT_EQ(::GetParent(panel.m_hWnd), frame->m_hWnd);
    EXPECT_FALSE(GetWindowLongA(panel.m_hWnd, GWL_STYLE) & WS_VISIBLE); // the caller shows it
    // Its natural size is the template's, in pixels from the dialog units.
    RECT units{0, 0, 120, 60};
    MapDialogRect(panel.m_hWnd, &units);
    EXPECT_EQ(panel.GetNativeRect().Width(), units.right);
    EXPECT_EQ(panel.GetNativeRect().Height(), units.bottom);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(InFrame(panel.m_hWnd), client); // fitted to the whole client area

    panel.MoveWindow(20, 30, 200, 100);
    panel.ShowWindow(SW_SHOW);
    CWindowLocator locator;
    // With 0 the left and top edges stay put, and with 256 the right and bottom edges take the
    // whole growth: a client area 100 wider turns the panel's width of 200 into 300.
    locator.SetLeft(0);
    locator.SetRight(256);
    locator.SetTop(0);
    locator.SetBottom(256);
    // The locator gets the panel while the frame still has its old size, so the resize below is
    // the growth Move has to apply.
    locator.SetWindow(&panel);
    frame->MoveWindow(0, 0, 500, 350);
    locator.Move();
    CRect grown;
    frame->GetClientRect(&grown);
    const CRect placed = InFrame(panel.m_hWnd);
    EXPECT_EQ(placed.left, 20);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(placed.Width(), 200 + grown.Width() - client.Width());
    EXPECT_EQ(placed.Height(), 100 + grown.Height() - client.Height());
}

TEST_F(PanelTest, EnterEscapeAndStrayCommandsStayInThePanel)
{
    CPanel panel(IDD_TEST_PANEL, nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.SendMessage(WM_COMMAND, IDOK, 0);
    panel.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindow(panel.m_hWnd));
    panel.SendMessage(WM_COMMAND, ID_TEST_COMMAND, 0);
    EXPECT_EQ(frame->commands, 0);
    // This control step shows that the zero above comes from the panel holding the command back,
    // not from a broken message map.
    frame->SendMessage(WM_COMMAND, ID_TEST_COMMAND, 0);
    EXPECT_EQ(frame->commands, 1); // the frame does handle it itself
}

TEST_F(PanelTest, EnableChangesAreBroadcastOnce)
{
    CPanel panel(IDD_TEST_PANEL, nullptr);
    CEnableCounter counter;
    panel.AddListener(&counter);
    // A panel starts enabled, so this is no change and sends nothing; of the two calls with false
    // below, only the first is a change.
    panel.SetEnable(true);
    EXPECT_EQ(counter.count, 0);
    panel.SetEnable(false);
    panel.SetEnable(false);
    EXPECT_EQ(counter.count, 1);
    EXPECT_FALSE(panel.IsEnabled());
    EXPECT_FALSE(panel.CreateInWindow(static_cast<CWnd*>(nullptr)));
    // Starts as false so that the true expected below can only come from the call.
    bool ok = false;
    EXPECT_STREQ(panel.GetDetailedText(ok), "");
    EXPECT_TRUE(ok);
}

} // namespace
