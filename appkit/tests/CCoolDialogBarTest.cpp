/*
 * Drives a docked tool bar with the messages a user's mouse would cause and checks its layout, hit
 * tests, rendered pixels and docking side. The fixture builds a frame, puts the bar with its panel
 * into it and docks it on top, so each test starts from a shown, docked bar. Presses go in as
 * non-client messages carrying a hit code, while moves and releases go in as client messages. The
 * two kinds use different coordinates, which the tests convert by hand.
 */
#include "appkit/CCoolDialogBar.h"

#include <gtest/gtest.h>

#include <QImage>

#include "appkit/tests/data/AppkitTestIds.h"
#include "platform/mfc/CDockBar.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Messages.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowImage.h"
#include "testsupport/QtTestApp.h"

namespace {

constexpr WPARAM kLeftButton = 0x0001; // the mouse message key state of the left button

class CoolDialogBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
        app.m_pMainWnd = frame;
        // The frame has to accept docking on a side before a bar can go there, and the bar needs
        // its own EnableDocking too. Both take any side because the tests use the top and the
        // left.
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(bar.Create(frame, &panel, "Tools", WS_CHILD | WS_VISIBLE | CBRS_TOP));
        CRect rect;
        panel.GetWindowRect(&rect);
        panelSize = rect.Size(); // the template's size, before the bar fits the panel
        bar.EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        // app is a member and outlives the frame's window, so its pointer is cleared before it can
        // be used stale.
        app.m_pMainWnd = nullptr;
        MSG msg;
        // Drains what the windows left in the queue for the next test. The cap of 1000 ends the
        // loop even if messages keep coming.
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {}
    }
    // The bar's parent is the dock bar that holds it, so the parent's control ID tells the side,
    // or AFX_IDW_DOCKBAR_FLOAT while the bar floats.
    UINT DockBarId() const { return static_cast<UINT>(bar.GetParent()->GetDlgCtrlID()); }
    CRect BarWindowRect() const
    {
        CRect rect;
        bar.GetWindowRect(&rect);
        return rect;
    }
    // The bar's window rectangle inside the frame's client picture.
    CRect BarInFrameClient() const
    {
        CRect rect = BarWindowRect();
        frame->ScreenToClient(&rect);
        return rect;
    }
    // Takes a point relative to the corner of the bar's window and adds the window's position,
    // because WM_NCHITTEST carries screen coordinates.
    LRESULT HitTest(CPoint inWindow)
    {
        const CRect window = BarWindowRect();
        return bar.SendMessage(WM_NCHITTEST, 0,
                               MAKELPARAM(window.left + inWindow.x, window.top + inWindow.y));
    }
    // Sends the press with the hit code in wParam, as the system does after a hit test. The
    // position is always 0, so this suits only presses whose result does not depend on where the
    // mouse was.
    LRESULT NcClick(LRESULT hit)
    {
        return bar.SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), 0);
    }
    CWinApp app;
    CFrameWnd* frame = nullptr;
    CPanel panel{IDD_TEST_PANEL, nullptr};
    CCoolDialogBar bar;
    CSize panelSize;
};

TEST_F(CoolDialogBarTest, DockedFloatedAndDockedAgainKeepsItsLayout)
{
    // Docked on top: grip area on the left, the edge below, the panel in the rest.
    ASSERT_EQ(DockBarId(), AFX_IDW_DOCKBAR_TOP);
    EXPECT_TRUE(bar.IsHorz());
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(
        bar.GetHorizontalSize(),
        CSize(panelSize.cx, panelSize.cy + CCoolDialogBar::kEdgeWidth + CCoolDialogBar::kBorder));
    const CRect docked = BarWindowRect();
    EXPECT_EQ(docked.Height(), bar.GetHorizontalSize().cy);
    CRect client;
    bar.GetClientRect(&client);
    // The width loses 20 for the grip area on the left and 3 for the border on the right; the
    // height loses 3 on top and 6 for the edge below.
    EXPECT_EQ(client.Width(), docked.Width() - 20 - 3);
    EXPECT_EQ(client.Height(), docked.Height() - 3 - 6);
    EXPECT_EQ(bar.GetEdgeRect(), CRect(0, docked.Height() - 6, docked.Width(), docked.Height()));
    CRect panelRect;
    panel.GetWindowRect(&panelRect);
    EXPECT_EQ(panelRect.Size(), client.Size()); // the panel fills the client area

    // Kept as the reference picture: after floating and docking again the frame has to render the
    // same pixels.
    const QImage first = RenderWindowToImage(frame->m_hWnd);
    ASSERT_FALSE(first.isNull());
    const CRect place = BarInFrameClient();
    const QColor highlight(GetRValue(GetSysColor(COLOR_BTNHIGHLIGHT)),
                           GetGValue(GetSysColor(COLOR_BTNHIGHLIGHT)),
                           GetBValue(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(first.pixelColor(place.left + 10, place.top + 50), highlight);  // a grip line
    // A rectangle's bottom is exclusive, so bottom - 6 is the first of the edge's six rows.
    EXPECT_EQ(first.pixelColor(place.left + 5, place.bottom - 6), highlight); // the edge's top

    // The float button floats it in a tool window the size of the panel, without a grip area.
    NcClick(HitTest(bar.GetFloatRect().CenterPoint()));
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_EQ(DockBarId(), AFX_IDW_DOCKBAR_FLOAT);
    // The floating bar sits two levels down: its parent is the floating dock bar, and that one's
    // parent is the mini frame.
    CWnd* miniFrame = bar.GetParent()->GetParent();
    ASSERT_NE(miniFrame, nullptr);
    EXPECT_NE(miniFrame->GetExStyle() & WS_EX_TOOLWINDOW, 0u);
    EXPECT_EQ(miniFrame->GetStyle() & WS_CHILD, 0u);
    bar.GetClientRect(&client);
    EXPECT_EQ(client.Size(), panelSize);
    EXPECT_TRUE(bar.GetEdgeRect().IsRectEmpty());
    EXPECT_EQ(HitTest(CPoint(10, 10)), HTCLIENT); // no grip area: default answers
    const QImage floating = RenderWindowToImage(miniFrame->m_hWnd);
    ASSERT_FALSE(floating.isNull());
    EXPECT_EQ(floating.size(), QSize(panelSize.cx, panelSize.cy));
    EXPECT_NE(floating.pixelColor(10, 50), highlight); // the panel, no grip line
    const QImage frameWithout = RenderWindowToImage(frame->m_hWnd);
    EXPECT_NE(frameWithout, first);

    // A double-click on the floating bar docks it where it was, with the same layout.
    bar.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    ASSERT_FALSE(bar.IsFloating());
    EXPECT_EQ(DockBarId(), AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(BarWindowRect().Size(), docked.Size());
    EXPECT_EQ(RenderWindowToImage(frame->m_hWnd), first);
}

TEST_F(CoolDialogBarTest, HitTestsNameTheButtonsGripAndEdgeAndCloseHidesTheBar)
{
    EXPECT_EQ(HitTest(bar.GetCloseRect().CenterPoint()), HTSYSMENU);
    EXPECT_EQ(HitTest(bar.GetFloatRect().CenterPoint()), HTMINBUTTON);
    EXPECT_EQ(HitTest(bar.GetGripRect().CenterPoint()), HTCAPTION);
    EXPECT_EQ(HitTest(bar.GetEdgeRect().CenterPoint()), HTSIZE);
    // The low word of lParam is the hit code. A nonzero result says that the bar chose the cursor
    // itself, which stops the default handling.
    EXPECT_TRUE(bar.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(bar.m_hWnd),
                                MAKELPARAM(HTSIZE, WM_MOUSEMOVE)));

    NcClick(HTSYSMENU);
    // Closing hides the window and keeps it alive, so its style can still be read.
    EXPECT_EQ(bar.GetStyle() & WS_VISIBLE, 0u);
    CRect top;
    frame->GetDockBar(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&top);
    EXPECT_EQ(top.Height(), 0); // the frame gave the room back
}

TEST_F(CoolDialogBarTest, TheEdgeResizesWithinItsLimitsAndALostCaptureKeepsTheSize)
{
    // Read before the first drag, as the base for the height expected after it.
    const LONG height = bar.GetHorizontalSize().cy;
    const CRect edge = bar.GetEdgeRect();
    CRect client;
    bar.GetClientRect(&client);
    // Client coordinates of a point on the edge moved by dy.
    auto edgeAt = [&](int dy) {
        CPoint point = edge.CenterPoint();
        point.Offset(-20, -3 + dy); // window to client: grip area 20, border 3
        // Each coordinate is packed into 16 bits. The largest move used here, -5000, still fits as
        // a signed value.
        return MAKELPARAM(point.x, point.y);
    };

    NcClick(HTSIZE);
    ASSERT_TRUE(bar.IsTracking());
    // Between press and release the bar gets plain client messages, as it would while it holds the
    // mouse capture.
    bar.SendMessage(WM_MOUSEMOVE, kLeftButton, edgeAt(40));
    bar.SendMessage(WM_LBUTTONUP, 0, edgeAt(40));
    EXPECT_FALSE(bar.IsTracking());
    EXPECT_EQ(bar.GetHorizontalSize().cy, height + 40);
    EXPECT_EQ(BarWindowRect().Height(), height + 40);

    NcClick(HTSIZE);
    // The points stay relative to the edge's first place, not to where the last drag left it.
    // Moving up by 5000 asks for a height far below zero, so the result has to stop at
    // kMinimumExtent.
    bar.SendMessage(WM_MOUSEMOVE, kLeftButton, edgeAt(-5000));
    bar.SendMessage(WM_LBUTTONUP, 0, edgeAt(-5000));
    EXPECT_EQ(bar.GetHorizontalSize().cy, CCoolDialogBar::kMinimumExtent);

    NcClick(HTSIZE);
    // This drag is never released by a button-up. Losing the capture has to end it and drop the 60
    // pixels.
    bar.SendMessage(WM_MOUSEMOVE, kLeftButton, edgeAt(60));
    ::SetCapture(frame->m_hWnd); // another window takes the mouse
    EXPECT_FALSE(bar.IsTracking());
    EXPECT_EQ(bar.GetHorizontalSize().cy, CCoolDialogBar::kMinimumExtent);
    ::ReleaseCapture();
}

TEST_F(CoolDialogBarTest, DockedLeftItsEdgeIsOnTheRightAndTheGripOnTop)
{
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    ASSERT_EQ(DockBarId(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(bar.IsHorz());
    const CRect window = BarWindowRect();
    EXPECT_EQ(window.Width(), bar.GetVerticalSize().cx);
    CRect client;
    bar.GetClientRect(&client);
    // The margins turn with the bar: 3 on the left and 6 for the edge on the right, then 20 for
    // the grip area on top and 3 below.
    EXPECT_EQ(client.Width(), window.Width() - 3 - 6);
    EXPECT_EQ(client.Height(), window.Height() - 20 - 3);
    EXPECT_EQ(bar.GetEdgeRect(), CRect(window.Width() - 6, 0, window.Width(), window.Height()));
    // At y = 10 the point is halfway down the 20 pixel grip area.
    EXPECT_EQ(HitTest(CPoint(window.Width() / 2 - 30, 10)), HTCAPTION);
}

TEST_F(CoolDialogBarTest, DraggingTheGripIntoTheFrameFloatsTheBarThere)
{
    const CRect start = BarWindowRect();
    // The mouse moves 200 right and 150 down from the grip and is let go.
    const CPoint grip(start.left + 10, start.top + 60);
    CPoint to(grip.x + 200, grip.y + 150);
    // WM_MOUSEMOVE and WM_LBUTTONUP carry client coordinates, while the press below carries screen
    // coordinates, so only the target is converted.
    bar.ScreenToClient(&to);
    // The move and the release are queued before the press is sent, because the press does not
    // return until the drag is over. It takes both messages from the queue while it runs; posted
    // afterwards, they would come too late to end the drag.
    PostMessageA(bar.m_hWnd, WM_MOUSEMOVE, kLeftButton, MAKELPARAM(to.x, to.y));
    PostMessageA(bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    bar.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grip.x, grip.y));
    ASSERT_TRUE(bar.IsFloating());
    CRect miniFrame;
    bar.GetParent()->GetParent()->GetWindowRect(&miniFrame);
    // The window moves by the same 200 and 150 as the mouse, so the grip stays 10 and 60 pixels
    // from the corner under the pointer.
    EXPECT_EQ(miniFrame.TopLeft(), CPoint(start.left + 200, start.top + 150));
}

} // namespace
