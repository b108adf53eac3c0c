/*
 * Stacks two expandable panels under a manager and checks their heights, captions and visibility
 * as they open and close. The child panels supply a summary and a flag that says whether it is
 * good; a collapsed panel shows the summaries after its title, an expanded one the title alone.
 * The single test runs as a sequence, each step building on the state left by the one before.
 */
#include "appkit/CExpandPanel.h"

#include <gtest/gtest.h>

#include <memory>

#include "appkit/UWindowsUtils.h"
#include "appkit/tests/data/AppkitTestIds.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "testsupport/QtTestApp.h"

namespace {

class CSummaryPanel : public CPanel {
public:
    explicit CSummaryPanel(const char* summary) : CPanel(IDD_TEST_PANEL, nullptr), mSummary(summary)
    {}
    CString GetDetailedText(bool& ok) override
    {
        // ok passes through the children in turn and is only ever lowered here, so one bad summary
        // is not covered up by a good one after it.
        ok = ok && good;
        return mSummary;
    }
    bool good = true;

private:
    CString mSummary;
};

TEST(ExpandPanelTest, AStackKeepsAtMostOnePanelExpanded)
{
    kttest::EnsureQtApp();
    auto* window = new CFrameWnd;
    ASSERT_TRUE(window->Create(nullptr, "Settings", WS_POPUP, CRect(0, 0, 500, 300)));
    CExpandPanel first, second;
    CSummaryPanel a("AVI"), b("25 fps"), c("MP3");
    ASSERT_TRUE(first.CreateInWindow(window));
    ASSERT_TRUE(second.CreateInWindow(window));
    ASSERT_TRUE(a.CreateInWindow(&first));
    ASSERT_TRUE(b.CreateInWindow(&first));
    ASSERT_TRUE(c.CreateInWindow(&second));
    first.SetText("Video");
    second.SetText("Audio");
    first.AddChildPanel(&a);
    first.AddChildPanel(&b);
    second.AddChildPanel(&c);
    CPanelManager manager;
    manager.SetParent(window);
    manager.AddPanel(&first);
    manager.AddPanel(&second);
    manager.Arrange();

    const int top = first.GetChildrenTop();
    ASSERT_GT(top, 0);
    CRect place;
    UWindowsUtils::GetInParentRect(&first, &place);
    EXPECT_EQ(place.Height(), top); // collapsed
    CString caption;
    first.GetCaption().GetWindowText(caption);
    EXPECT_STREQ(caption, "Video AVI, 25 fps");

    first.Expand();
    EXPECT_TRUE(first.IsExpanded());
    EXPECT_FALSE(second.IsExpanded());
    const int childHeight = a.GetNativeRect().Height();
    UWindowsUtils::GetInParentRect(&first, &place);
    // With a caption of 20 and children 100 high, say, this is 20 + 100 + 3 + 100 + 4 = 227, and
    // the client height checked below is 227 + 2 + 20 = 249.
    EXPECT_EQ(place.Height(),
              top + childHeight + 3 + childHeight + 4); // two children, the gap, indent y
    first.GetCaption().GetWindowText(caption);
    EXPECT_STREQ(caption, "Video");
    CRect client;
    window->GetClientRect(&client);
    EXPECT_EQ(client.Height(), place.Height() + 2 + top); // sized to the stack

    second.Expand();
    EXPECT_FALSE(first.IsExpanded());
    EXPECT_TRUE(second.IsExpanded());
    second.Collaps();
    EXPECT_FALSE(second.IsExpanded());

    // A child's summary that is not good turns the collapsed caption red.
    b.good = false;
    // Changing the flag does not redraw anything; ShowText asks the children again. first is
    // collapsed here, since expanding second closed it.
    first.ShowText();
    EXPECT_EQ(first.GetCaption().GetTextColor(), RGB(255, 0, 0));
    // Disabling every child of a panel hides it from the stack.
    c.SetEnable(false);
    // c is the only child of second, so disabling it disables the whole panel.
    EXPECT_FALSE(second.IsEnabled());
    EXPECT_FALSE(GetWindowLongA(second.m_hWnd, GWL_STYLE) & WS_VISIBLE);
    window->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

} // namespace
