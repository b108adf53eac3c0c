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

namespace {

class CRoutingApp : public CWinApp {
public:
    CRoutingApp() : CWinApp("Frame Test") {}
    int gammaCommands = 0;

protected:
    void OnGamma() { ++gammaCommands; }  // only the application handles Gamma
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
    BOOL alphaEnabled = TRUE;
    int alphaCommands = 0;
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
        if (!m_toolBar.Create(this) || !m_toolBar.LoadToolBar(IDR_TESTFRAME) || !m_statusBar.Create(this) ||
            !m_statusBar.SetIndicators(indicators, 2))
            return -1;
        if (!m_pane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST))))
            return -1;
        return 0;
    }
    void OnAlpha() { ++alphaCommands; }
    void OnUpdateAlpha(CCmdUI* ui) { ui->Enable(alphaEnabled); }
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
    parent.ScreenToClient(&rect);
    return rect;
}

void ClickAt(CWnd& wnd, CPoint point)
{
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
        frame->alive = &alive;
        ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 400, 300);
    }
    void TearDown() override
    {
        if (alive > 0)
            frame->DestroyWindow();
        EXPECT_EQ(alive, 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    CRoutingApp app;
    CTestFrame* frame = nullptr;
    int alive = 1;
};

TEST_F(FrameTest, TitleComesFromTheStringAndTheBarsTakeTheEdgesAroundThePane)
{
    CString title;
    frame->GetWindowText(title);
    EXPECT_STREQ(title, "Test Frame");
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
    EXPECT_EQ(pane, CRect(0, tool.bottom, client.right, status.top));

    // Hiding a bar gives its room to the pane.
    frame->ShowControlBar(&frame->m_toolBar, FALSE, FALSE);
    EXPECT_EQ(ChildRectInParent(frame->m_pane, *frame).top, 0);
}

TEST_F(FrameTest, IdleUpdatesEnableDisableAndLabelTheBarsItems)
{
    CToolBar& bar = frame->m_toolBar;
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.CommandToIndex(ID_CMD_BETA), 2);
    EXPECT_EQ(bar.GetButtonStyle(1) & TBBS_SEPARATOR, TBBS_SEPARATOR);
    frame->ShowWindow(SW_SHOWNA);
    for (BOOL enabled : {TRUE, FALSE, TRUE}) {
        frame->alphaEnabled = enabled;
        app.OnIdle(0);
        EXPECT_EQ((bar.GetButtonStyle(bar.CommandToIndex(ID_CMD_ALPHA)) & TBBS_DISABLED) == 0, enabled != FALSE);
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
    app.OnIdle(0);
    CRect alpha;
    bar.GetItemRect(bar.CommandToIndex(ID_CMD_ALPHA), &alpha);
    CRect gamma;
    bar.GetItemRect(bar.CommandToIndex(ID_CMD_GAMMA), &gamma);
    EXPECT_EQ(gamma.Width(), alpha.Width());
    ClickAt(bar, alpha.CenterPoint());
    ClickAt(bar, gamma.CenterPoint());
    EXPECT_EQ(frame->alphaCommands, 1);
    EXPECT_EQ(app.gammaCommands, 1) << "the frame hands commands it does not handle to the application";
    // A disabled button does nothing.
    frame->alphaEnabled = FALSE;
    app.OnIdle(0);
    ClickAt(bar, alpha.CenterPoint());
    EXPECT_EQ(frame->alphaCommands, 1);
    frame->ShowWindow(SW_HIDE);
}

TEST_F(FrameTest, StatusPanesComeFromTheirStringsAndTheFirstStretches)
{
    CStatusBar& bar = frame->m_statusBar;
    ASSERT_EQ(bar.GetCount(), 2);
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
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

}  // namespace
