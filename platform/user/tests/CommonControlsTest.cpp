// Trackbar, tab control and tool tips.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/user/CommonControls.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// Shared log of what the owner window heard, in order of arrival. OwnerProc is a plain function
// with no object behind it, so the log and the switches below are globals that the tests set and
// read.
std::vector<std::pair<UINT, WPARAM>> gSeen; // message or WM_NOTIFY code, wParam
bool gVetoTab = false;
int gAsked = 0;
// SetUp leaves this value alone, so a test that checks the shown text sets it before it relays the
// mouse.
std::string gAnswer = "first";
UINT gDestroyTipOn = 0;        // a WM_NOTIFY code on which the owner destroys the tool tip
bool gFillWholeSzText = false; // the owner answers in szText, all 80 bytes of it

// Plays the program that owns the controls. It logs each WM_HSCROLL and WM_NOTIFY, then answers as
// the globals direct: destroy the sender, fill szText, veto a tab change or hand out gAnswer. The
// order of the branches matters, because the first match returns.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HSCROLL:
        gSeen.emplace_back(WM_HSCROLL, wParam);
        return 0;
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        // Logged before any branch returns, so vetoed requests and the notification that destroys
        // the tool tip are counted too.
        gSeen.emplace_back(nm->code, wParam);
        if (gDestroyTipOn != 0 && nm->code == gDestroyTipOn) {
            // The sender is still inside its own send here, so its window is gone by the time this
            // call returns to it.
            DestroyWindow(nm->hwndFrom);
            return 0;
        }
        // Has to stand before the general TTN_NEEDTEXTA branch, which would otherwise answer with
        // gAnswer.
        if (nm->code == TTN_NEEDTEXTA && gFillWholeSzText) {
            ++gAsked;
            auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
            // With no pointer given, szText is the only place that holds the answer.
            tip->lpszText = nullptr;
            std::memset(tip->szText, 'x', sizeof tip->szText);
            // hinst follows szText in the structure, so a reader that ran past the 80 bytes would
            // pick up 'A's instead of a zero, and the text comparison in the test would fail.
            tip->hinst = reinterpret_cast<HINSTANCE>(
                static_cast<intptr_t>(0x4141414141414141)); // 'A's after it
            return 0;
        }
        // A nonzero result to TCN_SELCHANGING refuses the change and zero allows it.
        if (nm->code == TCN_SELCHANGING)
            return gVetoTab ? 1 : 0;
        if (nm->code == TTN_NEEDTEXTA) {
            ++gAsked;
            auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
            // Points into the global string rather than a local one, so the text is still there
            // after this procedure has returned.
            tip->lpszText = gAnswer.data();
        }
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Gives each test a fresh, hidden owner window and cleared globals. Controls that a test leaves
// behind go when TearDown destroys the owner, since Windows destroys child and owned windows with
// it.
class CommonControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests share one process, so whatever an earlier test left in the globals has to go
        // before the new owner gets its first message.
        gSeen.clear();
        gVetoTab = false;
        gAsked = 0;
        gDestroyTipOn = 0;
        gFillWholeSzText = false;
        owner = CreateWindowExA(0, kttest::ClassFor(&OwnerProc), "", WS_POPUP, 0, 0, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(owner); }
    // Counts log entries by their first value. WM_HSCROLL and the WM_NOTIFY codes used here share
    // that field without clashing, because the notification codes are negative numbers stored as
    // very large unsigned ones.
    int Count(UINT code) const
    {
        return static_cast<int>(
            std::count_if(gSeen.begin(), gSeen.end(), [&](auto& s) { return s.first == code; }));
    }
    HWND owner = nullptr;
};

} // namespace

TEST_F(CommonControlsTest, TrackbarRedrawsOnlyWhenAskedAndEndsADragOnce)
{
    HWND bar =
        CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_NOTICKS | TBS_BOTH, 0,
                        0, 216, 24, owner, reinterpret_cast<HMENU>(1017), nullptr, nullptr);
    // Clears the area left invalid by creation, so that the update checks below see only what the
    // trackbar messages invalidate.
    ValidateRect(bar, nullptr);
    // FALSE in wParam asks for no redraw; the range is packed as minimum 0 in the low word and
    // maximum 1000 in the high word.
    SendMessageA(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 1000));
    EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE));
    SendMessageA(bar, TBM_SETPOS, TRUE, 250);
    EXPECT_TRUE(GetUpdateRect(bar, nullptr, FALSE));
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 250);
    SendMessageA(bar, TBM_SETPOS, TRUE, 5000);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 1000); // kept in the range

    // The thumb's travel is the width less one inset at each end. It is even whatever the inset,
    // so x lies exactly half way along it.
    const int length = 216 - 2 * kTrackbarInset;
    const int x = kTrackbarInset + length / 2;
    SendMessageA(bar, WM_LBUTTONDOWN, 1, MAKELPARAM(x, 12));
    // The pixel offset is scaled to the range and rounded to the nearest position: with an offset
    // of length / 2 the result is 500.
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0),
              (1000 * (x - kTrackbarInset) + length / 2) / length);
    SendMessageA(bar, WM_MOUSEMOVE, 1, MAKELPARAM(kTrackbarInset, 12));
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 0);
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(kTrackbarInset, 12));
    EXPECT_EQ(Count(NM_RELEASEDCAPTURE), 1);
    // Stops the test before front() and size() - 2 are used on a log that is too short.
    ASSERT_GE(gSeen.size(), 3u);
    EXPECT_EQ(LOWORD(gSeen.front().second), TB_THUMBTRACK);
    EXPECT_EQ(gSeen.back().first, NM_RELEASEDCAPTURE);
    // The end of the drag is reported as TB_ENDTRACK first and the released capture last.
    EXPECT_EQ(LOWORD(gSeen[gSeen.size() - 2].second), TB_ENDTRACK);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CommonControlsTest, TabControlAdjustsRectsAndAsksBeforeChanging)
{
    HWND tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 0, 0, 280, 180, owner,
                                reinterpret_cast<HMENU>(7), nullptr, nullptr);
    for (const char* title : {"Video", "Audio"}) {
        // Only TCIF_TEXT is set in the mask, so the title is the one member that counts. The cast
        // is needed because the structure holds a non-const pointer.
        TCITEMA item{TCIF_TEXT, 0, 0, const_cast<char*>(title), 0, -1, 0};
        // Using the current count as the index appends: "Video" goes to 0 and "Audio" to 1.
        SendMessageA(tabs, TCM_INSERTITEMA, SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0),
                     reinterpret_cast<LPARAM>(&item));
    }
    // The first tab inserted becomes the selected one without any TCM_SETCURSEL.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    RECT r{0, 0, 280, 180};
    // FALSE turns the control's rectangle into the area left for the page, below the tab row and
    // inside the frame. TRUE, further down, goes the other way and must give back the starting
    // rectangle.
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, kTabFrame);
    EXPECT_EQ(r.top, kTabRowHeight + kTabFrame);
    EXPECT_EQ(r.right, 280 - kTabFrame);
    EXPECT_EQ(r.bottom, 180 - kTabFrame);
    SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    EXPECT_TRUE(EqualRect(&r, std::array<RECT, 1>{RECT{0, 0, 280, 180}}.data()));

    RECT second;
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    const LPARAM centre =
        MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2);
    gVetoTab = true;
    SendMessageA(tabs, WM_LBUTTONDOWN, 1, centre);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    gVetoTab = false;
    SendMessageA(tabs, WM_LBUTTONDOWN, 1, centre);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
    // Both clicks asked, but only the allowed one reported a change. The counts also show that
    // inserting the tabs sent neither notification.
    EXPECT_EQ(Count(TCN_SELCHANGING), 2);
    EXPECT_EQ(Count(TCN_SELCHANGE), 1);
}

TEST_F(CommonControlsTest, CallbackTipAsksForItsTextEachTimeItShows)
{
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, owner, nullptr,
                               nullptr, nullptr);
    // With no flags set, 1 is a plain tool id and the rectangle is the hot area in the owner's
    // client coordinates. The tool tip does not watch the owner by itself, so the test relays the
    // mouse messages.
    TOOLINFOA tool{sizeof(TOOLINFOA),   0, owner,  1, RECT{0, 0, 50, 50}, nullptr,
                   LPSTR_TEXTCALLBACKA, 0, nullptr};
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 400);
    auto relay = [&](int x, int y) {
        MSG msg{owner, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {x, y}};
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    };
    gAnswer = "first";
    relay(10, 10);
    EXPECT_EQ(gAsked, 1);
    EXPECT_EQ(ShownToolTipText(tip), "first");
    relay(20, 20); // the same tip still shows: not asked again
    EXPECT_EQ(gAsked, 1);
    // Outside the 50 by 50 tool, so the tip goes and its shown text becomes empty.
    relay(100, 100);
    EXPECT_EQ(ShownToolTipText(tip), "");
    // Changed while no tip shows; seeing "second" next proves that the earlier answer was not
    // kept.
    gAnswer = "second";
    relay(10, 10);
    EXPECT_EQ(gAsked, 2);
    EXPECT_EQ(ShownToolTipText(tip), "second");

    char fixed[] = "fixed text";
    tool.lpszText = fixed;
    // Replaces the callback with fixed text while the tip is up, and the shown text must follow at
    // once.
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(ShownToolTipText(tip), "fixed text");
    SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
    EXPECT_EQ(ShownToolTipText(tip), "");
    DestroyWindow(tip);
}

// The owner may destroy the tool tip while it answers for the tip's text or hears that a tip
// went: the tool tip then touches nothing of itself.
TEST_F(CommonControlsTest, ToolTipDestroyedByItsOwnerWhileATipChangesIsSafe)
{
    // One mouse move from the first tool to the second raises both notifications, so the same
    // steps serve for either code.
    for (const UINT code : {TTN_NEEDTEXTA, TTN_POP}) {
        SCOPED_TRACE(code == TTN_POP ? "TTN_POP" : "TTN_NEEDTEXTA");
        gSeen.clear();
        // The previous round left its code here, which would destroy the new tool tip during its
        // setup.
        gDestroyTipOn = 0;
        HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, owner, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(tip, nullptr);
        TOOLINFOA first{sizeof(TOOLINFOA),   0, owner,  1, RECT{0, 0, 50, 50}, nullptr,
                        LPSTR_TEXTCALLBACKA, 0, nullptr};
        TOOLINFOA second{sizeof(TOOLINFOA),   0, owner,  2, RECT{50, 0, 100, 50}, nullptr,
                         LPSTR_TEXTCALLBACKA, 0, nullptr};
        ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&first)));
        ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&second)));
        auto relay = [&](int x, int y) {
            MSG msg{owner, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {x, y}};
            SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
        };
        gAnswer = "first";
        relay(10, 10);
        ASSERT_EQ(ShownToolTipText(tip), "first");
        // Drops what the first tip logged, so that the count below covers only the second relay.
        gSeen.clear();
        gDestroyTipOn = code;
        relay(60, 10); // to the second tool: the first tip pops, the second asks for its text
        EXPECT_FALSE(IsWindow(tip));
        EXPECT_EQ(Count(code), 1);
        if (IsWindow(tip))
            DestroyWindow(tip);
    }
}

// The owner may write a tip of the whole 80 bytes of szText, with no zero after it.
TEST_F(CommonControlsTest, TipTextInAFullSzTextEndsWithTheBuffer)
{
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, owner, nullptr,
                               nullptr, nullptr);
    TOOLINFOA tool{sizeof(TOOLINFOA),   0, owner,  1, RECT{0, 0, 50, 50}, nullptr,
                   LPSTR_TEXTCALLBACKA, 0, nullptr};
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    gFillWholeSzText = true;
    MSG msg{owner, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), 0, {10, 10}};
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    EXPECT_EQ(gAsked, 1);
    // The expected length comes from the field itself: 80 'x' characters and none of the 'A's that
    // follow.
    EXPECT_EQ(ShownToolTipText(tip), std::string(sizeof(TOOLTIPTEXTA{}.szText), 'x'));
    DestroyWindow(tip);
}
