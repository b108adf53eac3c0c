// Status bar and toolbar.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/user/Bars.h"
#include "platform/user/GdiObjects.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// Drives a status bar, a toolbar and a rebar with window messages and checks the rectangles,
// commands, tips and pixels that result. The bars sit under a frame window whose procedure stores
// what reaches it in two global lists, and SetUp empties both lists so that each test counts from
// zero. SendMessageA returns only after the message is handled, so a test can read the lists
// straight after sending.
std::vector<WPARAM> gCommands;
std::vector<UINT_PTR> gTipIds;

// Keeps the whole WPARAM of a command, so the tests take its LOWORD to get the button's id. Other
// messages fall through to DefWindowProcA.
LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        gCommands.push_back(wParam);
        return 0;
    }
    if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        // Only tip requests are recorded; other notifications are answered with 0 and leave no
        // trace.
        if (nm->code == TTN_NEEDTEXTA) {
            gTipIds.push_back(nm->idFrom);
            auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
            // The text goes into the notification's own buffer, where the sender finds it on
            // return. Id 100 gives "Tip 100".
            std::snprintf(tip->szText, sizeof(tip->szText), "Tip %u",
                          static_cast<unsigned>(nm->idFrom));
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class BarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCommands.clear();
        gTipIds.clear();
        // A popup without border or caption has a client area as large as its window, so the
        // expected positions can use 300 and 200 directly.
        frame = CreateWindowExA(0, kttest::ClassFor(&FrameProc), "", WS_POPUP, 0, 0, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    }
    // Destroying the frame also destroys its child windows, so the tests leave their bars alone.
    void TearDown() override { DestroyWindow(frame); }
    HWND frame = nullptr;
};

} // namespace

TEST_F(BarsTest, StatusBarKeepsToTheBottomWithItsPanes)
{
    // Created with no size at all: the place and extent checked below come from the bar itself.
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
                               0, 0, 0, frame, reinterpret_cast<HMENU>(0xE801), nullptr, nullptr);
    RECT r;
    GetWindowRect(bar, &r);
    // GetWindowRect gives screen coordinates, while the expected top is measured in the frame's
    // client area.
    POINT corner{r.left, r.top};
    ScreenToClient(frame, &corner);
    EXPECT_EQ(corner.y, 200 - kStatusBarHeight);
    EXPECT_EQ(r.right - r.left, 300);
    // Right edges of the panes; -1 lets the last pane run to the end of the bar.
    const int rights[] = {100, -1};
    ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights)));
    SendMessageA(bar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("Ready"));
    char text[16];
    // The low word of the result is the text's length, the high word its drawing style.
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(
                  SendMessageA(bar, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text)))),
              5);
    EXPECT_STREQ(text, "Ready");
    RECT pane;
    SendMessageA(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&pane));
    EXPECT_EQ(pane.right, 100);

    MoveWindow(frame, 0, 0, 400, 250, FALSE);
    SendMessageA(bar, WM_SIZE, 0, 0); // as the frame passes its WM_SIZE on
    GetWindowRect(bar, &r);
    corner = POINT{r.left, r.top};
    ScreenToClient(frame, &corner);
    EXPECT_EQ(corner.y, 250 - kStatusBarHeight);
    EXPECT_EQ(r.right - r.left, 400);
}

TEST_F(BarsTest, ToolbarButtonsCommandCheckAskForTipsAndShowTheirImages)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    // A strip of two 16 x 15 images: red, then blue.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP strip = CreateCompatibleBitmap(dc, 32, 15);
    HGDIOBJ old = SelectObject(dc, strip);
    const COLORREF colors[2] = {RGB(255, 0, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 2; ++i) {
        // Image i covers x from 16 * i up to but not including 16 * i + 16, so the second starts
        // at 16.
        RECT r{i * 16, 0, i * 16 + 16, 15};
        HBRUSH b = CreateSolidBrush(colors[i]);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // The bitmap has to leave the DC before the DC is deleted and before the toolbar gets it.
    SelectObject(dc, old);
    DeleteDC(dc);

    HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                                   WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, 0, 0, 0,
                                   0, frame, reinterpret_cast<HMENU>(130), nullptr, nullptr);
    // The structure size must be told before any buttons are added.
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // With a null instance the second field is a bitmap handle, not a resource id. The result 0 is
    // the index of the first image added.
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
    EXPECT_EQ(SendMessageA(toolbar, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&add)), 0);
    // Each entry starts with its image index and command id. The separator takes a position too,
    // so the check button with the blue image is item 2.
    TBBUTTON buttons[3] = {{0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
                           {0, 0, 0, BTNS_SEP, {}, 0, 0},
                           {1, 101, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0}};
    SendMessageA(toolbar, TB_ADDBUTTONSA, 3, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(toolbar, TB_AUTOSIZE, 0, 0);
    RECT client;
    GetClientRect(toolbar, &client);
    const LRESULT size = SendMessageA(toolbar, TB_GETBUTTONSIZE, 0, 0);
    EXPECT_EQ(client.bottom, HIWORD(static_cast<uintptr_t>(size)) + 2 * kToolbarMargin);
    EXPECT_EQ(client.right, 300);

    RECT second;
    // TB_GETITEMRECT takes a position, not a command id. Before item 2 come the margin, one button
    // and the separator.
    ASSERT_TRUE(SendMessageA(toolbar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&second)));
    EXPECT_EQ(second.left,
              kToolbarMargin + LOWORD(static_cast<uintptr_t>(size)) + kToolbarSeparatorWidth);
    const LPARAM at =
        MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2);
    // A full click on the check button both sends its command and turns its check on.
    SendMessageA(toolbar, WM_LBUTTONDOWN, 1, at);
    SendMessageA(toolbar, WM_LBUTTONUP, 0, at);
    ASSERT_EQ(gCommands.size(), 1u);
    EXPECT_EQ(LOWORD(gCommands[0]), 101);
    EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONCHECKED, 101, 0));

    // This message names the button by command id 100, while the rectangle below is asked for by
    // position 0.
    SendMessageA(toolbar, TB_ENABLEBUTTON, 100, FALSE);
    RECT first;
    SendMessageA(toolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    const LPARAM atFirst =
        MAKELPARAM((first.left + first.right) / 2, (first.top + first.bottom) / 2);
    SendMessageA(toolbar, WM_LBUTTONDOWN, 1, atFirst);
    SendMessageA(toolbar, WM_LBUTTONUP, 0, atFirst);
    EXPECT_EQ(gCommands.size(), 1u); // a disabled button does nothing

    SendMessageA(toolbar, WM_MOUSEMOVE, 0, atFirst);
    // The button is still disabled here, and its tip is asked for all the same.
    EXPECT_EQ(gTipIds, std::vector<UINT_PTR>{100});
    EXPECT_EQ(ShownToolbarTipText(toolbar), "Tip 100");
    // Moving to the other button and back asks twice more: ids 100, 101, 100 make three.
    SendMessageA(toolbar, WM_MOUSEMOVE, 0, at);
    SendMessageA(toolbar, WM_MOUSEMOVE, 0, atFirst);
    EXPECT_EQ(gTipIds.size(), 3u); // asked again each time a tip shows

    // Enabled again before rendering, since the pixel check expects the image's plain red.
    SendMessageA(toolbar, TB_ENABLEBUTTON, 100, TRUE);
    const QImage shot = RenderWindowToImage(toolbar);
    EXPECT_EQ(shot.pixelColor((first.left + first.right) / 2, (first.top + first.bottom) / 2),
              ToQColor(colors[0]));
    EXPECT_EQ(
        shot.pixelColor((second.left + second.right) / 2 + 1, (second.top + second.bottom) / 2 + 1),
        ToQColor(colors[1])); // checked: drawn pressed in, one pixel down and right
    // Deleted only after the rendering, because the toolbar was handed this bitmap's handle.
    DeleteObject(strip);
}

TEST_F(BarsTest, RebarHoldsTheToolbarInABandAndPassesItsCommandsOn)
{
    HWND rebar = CreateWindowExA(0, REBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | RBS_BANDBORDERS, 0,
                                 0, 0, 0, frame, reinterpret_cast<HMENU>(0xE804), nullptr, nullptr);
    // The two CCS styles stop the toolbar from sizing and aligning itself to its parent, which
    // leaves its placement to the band.
    HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                                   WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 0,
                                   100, 26, rebar, reinterpret_cast<HMENU>(130), nullptr, nullptr);
    TBBUTTON button{-1, 200, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
    SendMessageA(toolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
    REBARBANDINFOA band{};
    band.cbSize = sizeof(band);
    // The mask says which band fields are filled in; a field without its flag would be ignored.
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE;
    band.fStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP;
    band.hwndChild = toolbar;
    band.cxMinChild = 100;
    band.cyMinChild = 26;
    // Index -1 appends the band at the end.
    ASSERT_TRUE(SendMessageA(rebar, RB_INSERTBANDA, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(&band)));
    EXPECT_EQ(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(rebar, RB_GETBARHEIGHT, 0, 0), 26 + 2 * kRebarBorder);
    RECT r;
    GetWindowRect(rebar, &r);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 26 + 2 * kRebarBorder);
    RECT tool;
    GetWindowRect(toolbar, &tool);
    // The gripper and the border come before the child, so the toolbar starts that far to the
    // right.
    EXPECT_EQ(tool.left - r.left, kRebarGripper + kRebarBorder);
    RECT item;
    SendMessageA(toolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageA(toolbar, WM_LBUTTONDOWN, 1, at);
    SendMessageA(toolbar, WM_LBUTTONUP, 0, at);
    ASSERT_EQ(gCommands.size(), 1u); // reached the frame through the rebar
    EXPECT_EQ(LOWORD(gCommands[0]), 200);
}
