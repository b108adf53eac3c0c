// A frame with a tool bar, a status bar and a pane: layout, idle command updates routed through
// the frame to the application, and tool button clicks becoming commands.
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/tests/MfcTestSupport.h"
#include "platform/mfc/tests/data/MfcTestIds.h"
#include "platform/user/Resources.h"
#include "platform/win32/Keyboard.h"

namespace {

// Drives a frame with bars by sent messages and idle passes called by hand, and checks layout,
// command routing, texts and destruction. The frame handles alpha and the application handles
// gamma, so their counters tell how far along the route a command travelled, while beta has no
// handler at all. The fixture builds a new application and frame for each test. Because a frame
// deletes itself with its window, its destructor lowers a counter in the fixture, and TearDown
// asks that counter before touching the pointer. A second frame type repeats the routing with the
// tool bar inside a rebar.
class CRoutingApp : public CWinApp {
public:
    CRoutingApp() : CWinApp("Frame Test") {}
    int gammaCommands = 0;

protected:
    void OnGamma() { ++gammaCommands; } // only the application handles Gamma
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRoutingApp, CWinApp)
    ON_COMMAND(ID_CMD_GAMMA, OnGamma)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
public:
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    CWnd m_pane;
    // The update handlers read this during an idle pass, so a change reaches the button and the
    // pane at the next OnIdle and not before.
    BOOL alphaEnabled = TRUE;
    int alphaCommands = 0;
    // Points to the fixture's counter, which outlives the frame. While it is null, the destructor
    // leaves it alone.
    int* alive = nullptr;
    ~CTestFrame() override
    {
        if (alive != nullptr)
            --*alive;
    }

protected:
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_STATE};
        // Creating a bar comes before loading it, and the first failure ends the chain. The -1
        // makes LoadFrame fail, which stops the test in SetUp.
        if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(IDR_TESTFRAME) ||
            !m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 2))
            return -1;
        if (!m_pane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST))))
            return -1;
        return 0;
    }
    void OnAlpha() { ++alphaCommands; }
    void OnUpdateAlpha(CCmdUI* ui) { ui->Enable(alphaEnabled); }
    // The same mechanism serves a status pane as serves a button: the item is found by its id, and
    // SetText changes the text of the pane.
    void OnUpdateState(CCmdUI* ui)
    {
        ui->Enable(TRUE);
        ui->SetText(alphaEnabled ? "Alpha on" : "Alpha off");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_ALPHA, OnAlpha)
    ON_UPDATE_COMMAND_UI(ID_CMD_ALPHA, OnUpdateAlpha)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_STATE, OnUpdateState)
END_MESSAGE_MAP()

CRect ChildRectInParent(CWnd& child, CWnd& parent)
{
    CRect rect;
    child.GetWindowRect(&rect);
    // The two windows need not be directly related, since the way leads through screen
    // coordinates.
    parent.ScreenToClient(&rect);
    return rect;
}

void ClickAt(CWnd& wnd, CPoint point)
{
    // The point is in client coordinates of the clicked window, x in the low word and y in the
    // high word. A tool bar sends its command on release, so both messages are needed.
    const LPARAM where = MAKELPARAM(point.x, point.y);
    wnd.SendMessage(WM_LBUTTONDOWN, 0x0001 /* MK_LBUTTON */, where);
    wnd.SendMessage(WM_LBUTTONUP, 0, where);
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureMfcQtApp();
        frame = new CTestFrame;
        // Set before LoadFrame, so a frame that is deleted because its creation failed is counted
        // too.
        frame->alive = &alive;
        ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 400, 300);
    }
    void TearDown() override
    {
        // In tests that close the frame the pointer is already stale here, and the counter is what
        // tells.
        if (alive > 0)
            frame->DestroyWindow();
        EXPECT_EQ(alive, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    CRoutingApp app;
    CTestFrame* frame = nullptr;
    // Starts at 1 for the frame that SetUp creates.
    int alive = 1;
};

TEST_F(FrameTest, TitleComesFromTheStringAndTheBarsTakeTheEdgesAroundThePane)
{
    CString title;
    frame->GetWindowText(title);
    EXPECT_STREQ(title, "Test Frame");
    // The two are the tool bar and the status bar; the pane is an ordinary child and not in this
    // list.
    EXPECT_EQ(frame->m_listControlBars.size(), 2u);
    EXPECT_EQ(frame->GetControlBar(AFX_IDW_STATUS_BAR), &frame->m_statusBar);

    CRect client;
    frame->GetClientRect(&client);
    const CRect tool = ChildRectInParent(frame->m_toolBar, *frame);
    const CRect status = ChildRectInParent(frame->m_statusBar, *frame);
    const CRect pane = ChildRectInParent(frame->m_pane, *frame);
    EXPECT_EQ(tool.top, 0);
    EXPECT_EQ(tool.Height(), frame->m_toolBar.CalcFixedLayout(TRUE, TRUE).cy);
    EXPECT_EQ(tool.Width(), client.Width());
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.Height(), frame->m_statusBar.CalcFixedLayout(TRUE, TRUE).cy);
    // The pane has to fill the whole rest, from the lower edge of the tool bar to the upper edge
    // of the status bar, without gap or overlap.
    EXPECT_EQ(pane, CRect(0, tool.bottom, client.right, status.top));

    // Hiding a bar gives its room to the pane.
    frame->ShowControlBar(&frame->m_toolBar, FALSE, FALSE);
    EXPECT_EQ(ChildRectInParent(frame->m_pane, *frame).top, 0);
}

TEST_F(FrameTest, IdleUpdatesEnableDisableAndLabelTheBarsItems)
{
    CToolBar& bar = frame->m_toolBar;
    // A separator counts as an item. The one at index 1 is why beta is found at index 2.
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.CommandToIndex(ID_CMD_BETA), 2);
    EXPECT_EQ(bar.GetButtonStyle(1) & TBBS_SEPARATOR, TBBS_SEPARATOR);
    // The idle pass of MFC skips a main window that is not visible, so the frame has to be shown
    // first.
    frame->ShowWindow(SW_SHOWNA);
    // Going on, off and on again covers the change in both directions, so a button stuck in its
    // first state is noticed.
    for (BOOL enabled : {TRUE, FALSE, TRUE}) {
        frame->alphaEnabled = enabled;
        app.OnIdle(0);
        EXPECT_EQ((bar.GetButtonStyle(bar.CommandToIndex(ID_CMD_ALPHA)) & TBBS_DISABLED) == 0,
                  enabled != FALSE);
        EXPECT_STREQ(frame->m_statusBar.GetPaneText(1), enabled ? "Alpha on" : "Alpha off");
    }
    // Beta has no handler anywhere: disabled. Gamma's handler is the application's: enabled.
    EXPECT_NE(bar.GetButtonStyle(bar.CommandToIndex(ID_CMD_BETA)) & TBBS_DISABLED, 0u);
    EXPECT_EQ(bar.GetButtonStyle(bar.CommandToIndex(ID_CMD_GAMMA)) & TBBS_DISABLED, 0u);
    frame->ShowWindow(SW_HIDE);
}

TEST_F(FrameTest, ClickingAButtonSendsItsCommandAlongTheRoute)
{
    CToolBar& bar = frame->m_toolBar;
    frame->ShowWindow(SW_SHOWNA);
    // A click counts on an enabled button only, and this pass settles which buttons are enabled.
    app.OnIdle(0);
    CRect alpha;
    bar.GetItemRect(bar.CommandToIndex(ID_CMD_ALPHA), &alpha);
    CRect gamma;
    bar.GetItemRect(bar.CommandToIndex(ID_CMD_GAMMA), &gamma);
    EXPECT_EQ(gamma.Width(), alpha.Width());
    ClickAt(bar, alpha.CenterPoint());
    ClickAt(bar, gamma.CenterPoint());
    EXPECT_EQ(frame->alphaCommands, 1);
    EXPECT_EQ(app.gammaCommands, 1)
        << "the frame hands commands it does not handle to the application";
    // A disabled button does nothing.
    frame->alphaEnabled = FALSE;
    // Without this pass the button would still be enabled and the click would run alpha a second
    // time.
    app.OnIdle(0);
    ClickAt(bar, alpha.CenterPoint());
    EXPECT_EQ(frame->alphaCommands, 1);
    frame->ShowWindow(SW_HIDE);
}

TEST_F(FrameTest, StatusPanesComeFromTheirStringsAndTheFirstStretches)
{
    CStatusBar& bar = frame->m_statusBar;
    ASSERT_EQ(bar.GetCount(), 2);
    // No idle pass has run yet, so the pane still shows its string resource and not the text set
    // by OnUpdateState.
    EXPECT_STREQ(bar.GetPaneText(1), "Working hard");
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_STATE), 1);
    CRect first, second, client;
    bar.GetItemRect(0, &first);
    bar.GetItemRect(1, &second);
    bar.GetClientRect(&client);
    EXPECT_LE(first.right, second.left);
    EXPECT_EQ(second.right, client.right);
    EXPECT_GT(first.Width(), second.Width());
    static const UINT missing[] = {ID_SEPARATOR, 0xEFFF};
    EXPECT_FALSE(bar.SetIndicators(missing, 2)) << "an indicator without its string is refused";
}

TEST_F(FrameTest, ClosingTheFrameDestroysAndDeletesIt)
{
    // The frame is deleted during this call. From here on its pointer must not be used, so the
    // checks read the counter and the application.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(FrameTest, ExitIsTheApplicationsCommandAndClosesTheMainWindow)
{
    // Neither message map in these tests has an entry for this id; the command passes through the
    // frame and is handled by the application's base class.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
    EXPECT_EQ(alive, 0);
}

TEST_F(FrameTest, TheMessagePaneShowsReadyWhenIdleAndPromptsOnRequest)
{
    frame->ShowWindow(SW_SHOWNA);
    app.OnIdle(0);
    EXPECT_STREQ(frame->m_statusBar.GetPaneText(0), "Ready");
    // One string holds both texts, the prompt before the newline and the tip after it. The prompt
    // goes to the message pane, the tip is asked for by a notification.
    frame->SetMessageText(ID_CMD_ALPHA);
    EXPECT_STREQ(frame->m_statusBar.GetPaneText(0), "Run the alpha step")
        << "the prompt ends at its newline";
    frame->SetMessageText("free text");
    EXPECT_STREQ(frame->m_statusBar.GetPaneText(0), "free text");
    frame->ShowWindow(SW_HIDE);
}

TEST_F(FrameTest, ToolTipsOfButtonsAreTheTextAfterTheNewline)
{
    TOOLTIPTEXTA tip{};
    // The header names the tool bar as sender and the command as id. The frame looks up the string
    // and answers by filling in lpszText.
    tip.hdr = NMHDR{frame->m_toolBar.m_hWnd, ID_CMD_ALPHA, TTN_NEEDTEXTA};
    frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip.lpszText, nullptr);
    EXPECT_STREQ(tip.lpszText, "Alpha");
    tip.hdr.idFrom = ID_CMD_BETA; // no string: no tip text
    // The structure still points to the answer for alpha, so an empty text shows that the handler
    // replaced it.
    frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip.lpszText, nullptr);
    EXPECT_STREQ(tip.lpszText, "");
}

// The provider is a plain function pointer and cannot carry state, so the key's state is kept in a
// global.
bool gCapsOn = false;
// As with GetKeyState, the lowest bit stands for a toggled key. Other keys are reported as up and
// not toggled.
SHORT CapsState(int key) { return key == 0x14 && gCapsOn ? 1 : 0; }

std::string ControlPaneText(CStatusBar& bar, int index)
{
    // The message carries no buffer length, so the pane's text with its closing zero has to fit
    // into these 64 bytes. Asking the control itself shows what is really displayed.
    char buffer[64] = {0};
    bar.SendMessage(SB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

TEST_F(FrameTest, TheCapsIndicatorShowsOnlyWhileTheKeyIsToggled)
{
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    // This replaces the panes made in OnCreate, so index 1 is now the caps indicator.
    ASSERT_TRUE(frame->m_statusBar.SetIndicators(indicators, 2));
    const KeyStateProvider previous = SetKeyStateProvider(&CapsState);
    frame->ShowWindow(SW_SHOWNA);
    for (bool on : {true, false, true}) {
        gCapsOn = on;
        app.OnIdle(0);
        EXPECT_EQ(ControlPaneText(frame->m_statusBar, 1), on ? "CAP" : "");
    }
    // The provider applies beyond this test, so the previous one is put back.
    SetKeyStateProvider(previous);
    frame->ShowWindow(SW_HIDE);
}

// The tool bar inside a rebar band: its commands still reach the frame and the application.
class CRebarFrame : public CFrameWnd {
public:
    CToolBar m_toolBar;
    CReBar m_reBar;
    int alphaCommands = 0;

protected:
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                                CRect(0, 0, 0, 0)) ||
            !m_toolBar.LoadToolBar(IDR_TESTFRAME))
            return -1;
        // The tool bar starts as a child of the frame and moves into the rebar with AddBar, so it
        // must be complete before that step.
        if (!m_reBar.Create(this, RBS_BANDBORDERS,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP) ||
            !m_reBar.AddBar(&m_toolBar, nullptr, nullptr, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP))
            return -1;
        return 0;
    }
    void OnAlpha() { ++alphaCommands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRebarFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_ALPHA, OnAlpha)
END_MESSAGE_MAP()

TEST(RebarFrameTest, ABandsToolBarSendsItsCommandsToTheFrame)
{
    kttest::EnsureMfcQtApp();
    CRoutingApp app;
    auto* frame = new CRebarFrame;
    ASSERT_TRUE(frame->Create(nullptr, "rebar", WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 400, 300);
    EXPECT_EQ(frame->m_reBar.GetBandCount(), 1);
    // The rebar is now the parent of the tool bar, yet the clicks below must still reach the frame
    // and, past it, the application.
    EXPECT_EQ(::GetParent(frame->m_toolBar.m_hWnd), frame->m_reBar.m_hWnd);
    EXPECT_EQ(frame->m_listControlBars.size(), 1u) << "only the rebar sits on the frame's edge";
    CRect rebar = ChildRectInParent(frame->m_reBar, *frame);
    EXPECT_EQ(rebar.top, 0);
    // Not an exact match, because band borders may add to the height of the bar inside.
    EXPECT_GE(rebar.Height(), frame->m_toolBar.CalcFixedLayout(FALSE, TRUE).cy);

    CToolBar& bar = frame->m_toolBar;
    CRect alpha, gamma;
    bar.GetItemRect(bar.CommandToIndex(ID_CMD_ALPHA), &alpha);
    bar.GetItemRect(bar.CommandToIndex(ID_CMD_GAMMA), &gamma);
    // No idle pass has run in this test, so the buttons are still enabled as they were loaded.
    ClickAt(bar, alpha.CenterPoint());
    ClickAt(bar, gamma.CenterPoint());
    EXPECT_EQ(frame->alphaCommands, 1);
    EXPECT_EQ(app.gammaCommands, 1);
    // This deletes the frame together with its two bars, so bar and frame must not be used
    // afterwards.
    frame->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

} // namespace
