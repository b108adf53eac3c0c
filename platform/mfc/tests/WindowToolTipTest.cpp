/*
 * Checks how a frame window serves tips for its child controls through a single tool tip window.
 * Hand-built mouse messages go to the window's filter, which registers the child under the mouse
 * as the tool, and the tip's text is then requested from the window by control id. The test
 * follows the tool count as the mouse moves from one button to the next and then to empty space.
 * It ends by checking that the tool tip window goes when tips are turned off or the owner is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/mfc/CControls.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/tests/MfcTestSupport.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Styles.h"

namespace {

constexpr UINT kButtonId = 301;
constexpr UINT kSecondId = 302;

// A window whose children get their tips through the window's own tool tip.
class CTipWindow : public CFrameWnd {
public:
    // Makes the inherited handle readable for the test, which sends messages to the tool tip
    // directly.
    HWND ToolTip() const { return m_hWndToolTip; }
    UINT askedId = 0;
    int asked = 0;

protected:
    BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result)
    {
        auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(header);
        askedId = id;
        ++asked;
        text = "Tip of " + std::to_string(id);
        tip->lpszText = text.data();
        *result = 0;
        return TRUE;
    }
    // A member and not a local, because the tool tip gets only a pointer to it and reads the text
    // after the handler has returned.
    std::string text;
    DECLARE_MESSAGE_MAP()
};

// The range covers every 16-bit control id, so one handler answers for both buttons.
BEGIN_MESSAGE_MAP(CTipWindow, CFrameWnd)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

MSG MouseMoveAt(CWnd& target, int x, int y)
{
    // The message is filled in by hand and never posted. Its lParam holds client coordinates of
    // the target, while pt holds the same point on the screen.
    MSG msg{};
    msg.hwnd = target.m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(x, y);
    POINT screen{x, y};
    ::ClientToScreen(target.m_hWnd, &screen);
    msg.pt = screen;
    return msg;
}

TEST(WindowToolTipTest, TheChildUnderTheMouseBecomesTheToolAndItsTextIsAskedById)
{
    kttest::EnsureMfcQtApp();
    // The frame deletes itself with its window, so this pointer must not be used after
    // DestroyWindow below.
    auto* window = new CTipWindow;
    ASSERT_TRUE(window->Create(nullptr, "Tips", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    window->ShowWindow(SW_SHOW);
    CButton button, second;
    ASSERT_TRUE(
        button.Create("Go", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), window, kButtonId));
    ASSERT_TRUE(
        second.Create("Stop", WS_CHILD | WS_VISIBLE, CRect(110, 10, 190, 40), window, kSecondId));
    EXPECT_FALSE(window->IsToolTipsEnabled());
    ASSERT_TRUE(window->EnableToolTips(TRUE));
    ASSERT_NE(window->ToolTip(), nullptr);

    TOOLINFOA info{};
    // The point lies inside the first button, which spans 10 to 90 across and 10 to 40 down. The
    // result is the control's id, while uId carries its handle.
    EXPECT_EQ(window->OnToolHitTest(CPoint(20, 20), &info), static_cast<INT_PTR>(kButtonId));
    EXPECT_EQ(info.uId, reinterpret_cast<UINT_PTR>(button.m_hWnd));
    EXPECT_TRUE(info.uFlags & TTF_IDISHWND);
    // Both buttons end at 40 down, so this point hits neither; the info pointer may be null.
    EXPECT_EQ(window->OnToolHitTest(CPoint(100, 100), nullptr), -1);

    MSG over = MouseMoveAt(button, 5, 5);
    window->FilterToolTipMessage(&over);
    EXPECT_EQ(::SendMessageA(window->ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    char text[80] = {0};
    TOOLINFOA tool{};
    // The tool is looked up by owner and uId, so these must match what the window registered: the
    // child's handle, flagged as such.
    tool.cbSize = sizeof tool;
    tool.hwnd = window->m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(button.m_hWnd);
    tool.uFlags = TTF_IDISHWND;
    tool.lpszText = text;
    ::SendMessageA(window->ToolTip(), TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "Tip of 301");
    EXPECT_EQ(window->askedId, kButtonId); // the control's id, not its handle

    MSG again = MouseMoveAt(button, 6, 6); // the same tool: kept
    window->FilterToolTipMessage(&again);
    EXPECT_EQ(::SendMessageA(window->ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    MSG next = MouseMoveAt(second, 5, 5); // another tool replaces it
    window->FilterToolTipMessage(&next);
    EXPECT_EQ(::SendMessageA(window->ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    MSG empty = MouseMoveAt(*window, 250, 150); // nothing under the mouse: no tool
    window->FilterToolTipMessage(&empty);
    EXPECT_EQ(::SendMessageA(window->ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 0);

    const HWND tip = window->ToolTip();
    window->EnableToolTips(FALSE);
    EXPECT_FALSE(::IsWindow(tip));
    EXPECT_FALSE(window->IsToolTipsEnabled());
    ASSERT_TRUE(window->EnableToolTips(TRUE));
    // Kept in a local because the frame is already gone when the handle is checked.
    const HWND again2 = window->ToolTip();
    window->DestroyWindow(); // the tool tip goes with its window
    EXPECT_FALSE(::IsWindow(again2));
}

} // namespace
