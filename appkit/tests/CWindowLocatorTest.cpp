/*
 * Checks that CWindowLocator moves each edge of a child window by a share of its parent's change
 * in size, the share given in 256ths. The tests resize a real parent, let the locator move the
 * child and compare the result with a separate calculation. Further tests cover a missing or
 * destroyed window, the scoped update lock and the styles of the plain frame.
 */
#include "appkit/CWindowLocator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "appkit/CPlainFrame.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"

namespace {

// A popup parent (its client area is the whole window) with one child in it.
class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static, so the class is registered once per process: registering the same name again
        // would fail.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &DefWindowProcA;
            wc.lpszClassName = "KtLocatorTestWindow";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "KtLocatorTestWindow", "", WS_POPUP, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        child = CreateWindowExA(0, "KtLocatorTestWindow", "", WS_CHILD | WS_VISIBLE, 10, 20, 100,
                                40, parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent && child);
        panel = CWnd::FromHandle(child);
    }
    void TearDown() override
    {
        // A test may have destroyed the parent already.
        if (IsWindow(parent))
            DestroyWindow(parent);
    }
    RECT ChildInParent()
    {
        RECT rect;
        GetWindowRect(child, &rect);
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        ScreenToClient(parent, &corners[0]);
        ScreenToClient(parent, &corners[1]);
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    // The edge's place, computed independently: floor of each share on its own.
    static LONG Edge(LONG edge, LONG was, LONG now, int anchor)
    {
        // Each product is floored before subtracting. From 301 to 302 at 128, this gives 151 - 150
        // = 1, while flooring the difference of 0.5 would give 0.
        return edge + static_cast<LONG>(std::floor(now * anchor / 256.0)) -
               static_cast<LONG>(std::floor(was * anchor / 256.0));
    }
    HWND parent = nullptr, child = nullptr;
    CWnd* panel = nullptr;
};

TEST_F(LocatorTest, MovesEachEdgeByItsShareOfTheParentsGrowth)
{
    struct SCase {
        int left, right, top, bottom;
        int width, height;
    };
    // The cases cover growing, shrinking and an unchanged parent. In the 120 by 90 case, all edges
    // follow in full, so the left edge ends at 10 - 180 = -170, outside the parent.
    const SCase cases[] = {
        {0, 256, 0, 256, 400, 260}, {256, 256, 0, 256, 400, 260},  {128, 100, 128, 100, 400, 300},
        {0, 256, 0, 256, 250, 190}, {256, 256, 256, 256, 120, 90}, {100, 100, 100, 100, 300, 200},
    };
    for (const SCase& c : cases) {
        // Both windows go back to their starting places before SetWindow, since the expected
        // values are counted from the layout the locator finds there.
        MoveWindow(parent, 0, 0, 300, 200, FALSE);
        MoveWindow(child, 10, 20, 100, 40, FALSE);
        CWindowLocator locator;
        locator.SetLeft(c.left);
        locator.SetRight(c.right);
        locator.SetTop(c.top);
        locator.SetBottom(c.bottom);
        locator.SetWindow(panel);
        MoveWindow(parent, 0, 0, c.width, c.height, TRUE);
        locator.Move();
        const RECT placed = ChildInParent();
        EXPECT_EQ(placed.left, Edge(10, 300, c.width, c.left)) << c.left;
        EXPECT_EQ(placed.right, Edge(110, 300, c.width, c.right)) << c.right;
        EXPECT_EQ(placed.top, Edge(20, 200, c.height, c.top)) << c.top;
        EXPECT_EQ(placed.bottom, Edge(60, 200, c.height, c.bottom)) << c.bottom;
    }
    // The worked example: 300 to 400 wide moves a 128 edge by 50 and a 100 edge by 39.
    MoveWindow(parent, 0, 0, 300, 200, FALSE);
    MoveWindow(child, 10, 20, 100, 40, FALSE);
    CWindowLocator locator;
    locator.SetLeft(128);
    locator.SetWindow(panel);
    // The parent itself keeps its size here; the new size is only passed in. The left edge gets
    // 200 - 150 = 50, so 10 becomes 60. The right share was not set and acts as 100: 156 - 117 =
    // 39, so 110 becomes 149.
    const RECT placed = locator.Locate(400, 200);
    EXPECT_EQ(placed.left, 60);
    EXPECT_EQ(placed.right, 149);
}

TEST_F(LocatorTest, NothingHappensWithoutAWindowOrParent)
{
    CWindowLocator none;
    none.Move(); // no window set
    CWindowLocator locator;
    locator.SetRight(256);
    locator.SetWindow(panel);
    DestroyWindow(parent); // takes the child with it
    // The locator still holds the panel, but its window no longer exists.
    locator.Move();
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(LocatorTest, WindowUpdateLocksForTheScope)
{
    {
        StWindowUpdate lock(panel);
        EXPECT_EQ(GetLockedWindow(), child);
        {
            StWindowUpdate nothing(nullptr);
        }
        EXPECT_EQ(GetLockedWindow(), child); // a null scope unlocks nothing
    }
    EXPECT_EQ(GetLockedWindow(), nullptr);
}

TEST(PlainFrameTest, HasNoBorderOrClientEdge)
{
    auto* frame = new CPlainFrame;
    // Asks for the border and the client edge on purpose, so their absence below shows that the
    // frame strips them. WS_CLIPCHILDREN is not asked for, so the frame must add it.
    ASSERT_TRUE(frame->Create(nullptr, "Plain", WS_OVERLAPPEDWINDOW | WS_BORDER,
                              CFrameWnd::rectDefault, nullptr, nullptr, WS_EX_CLIENTEDGE));
    const LONG style = GetWindowLongA(frame->m_hWnd, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(frame->m_hWnd, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    EXPECT_FALSE(style & WS_BORDER);
    EXPECT_FALSE(exStyle & WS_EX_CLIENTEDGE);
    frame->DestroyWindow(); // frees itself
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

} // namespace
