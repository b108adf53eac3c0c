/*
 * Drives small buttons, a label and a combo box through a fixture that gives each test a live
 * frame window as parent. The tests call a control or send it the message Windows would send, then
 * read back its state, its icon or a painted pixel. Only the flasher test waits for a real timer;
 * the blink test sends its ticks by hand. The owner-drawn controls paint into memory bitmaps, so
 * their colours can be read without a screen.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "appkit/CIconButtonFlasher.h"
#include "appkit/CTooltipButton.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/Gdi.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Resources.h"
#include "platform/user/Styles.h"
#include "testsupport/QtTestApp.h"

namespace {

class SmallControlsTest : public ::testing::Test {
protected:
    // Takes queued messages off without dispatching them, so a leftover from an earlier test
    // cannot reach the windows of this one.
    static void Flush()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    void SetUp() override
    {
        kttest::EnsureQtApp();
        Flush();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
    }
    void TearDown() override
    {
        // The frame goes first, while it is still the main window; the flush comes last so that it
        // also drops what the destruction has posted.
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        Flush();
    }
    CWinApp app;
    CFrameWnd* frame = nullptr;
};

// Asks the button itself for its image, so the tests compare what the control holds and not what
// the flasher reports.
HICON ShownOn(CButton& button)
{
    return reinterpret_cast<HICON>(button.SendMessage(BM_GETIMAGE, IMAGE_ICON, 0));
}

TEST_F(SmallControlsTest, FlasherAlternatesTheIconsAndStopsOnTheFirst)
{
    CButton button;
    ASSERT_TRUE(
        button.Create("", WS_CHILD | WS_VISIBLE | BS_ICON, CRect(0, 0, 30, 30), frame, 300));
    CIconButtonFlasher flasher;
    flasher.SetIcons(32512, 32515); // system icons, found when no module holds the ids
    const HICON first = LoadIconA(nullptr, IDI_APPLICATION);
    const HICON second = LoadIconA(nullptr, IDI_WARNING);
    ASSERT_NE(first, nullptr);
    // With two equal icons the checks below could not tell one flash from none.
    ASSERT_NE(first, second);
    EXPECT_EQ(flasher.GetShownIcon(), first);
    flasher.SetButton(&button);
    EXPECT_EQ(ShownOn(button), first);
    flasher.Flash();
    EXPECT_EQ(ShownOn(button), second);
    flasher.Flash();
    EXPECT_EQ(ShownOn(button), first);

    // The button shows the first icon here, so the second can appear only through a timer tick.
    flasher.Activate(true);
    // The deadline bounds the loop: if no tick comes within ten seconds the loop ends anyway, and
    // the check after it fails instead of hanging the run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    RunModalLoop(
        [&] { return ShownOn(button) == second || std::chrono::steady_clock::now() >= end; });
    EXPECT_EQ(ShownOn(button), second); // the timer flashed it
    // Stopped while the second icon is up, the flasher must put the first one back.
    flasher.Activate(false);
    EXPECT_EQ(ShownOn(button), first);
}

TEST_F(SmallControlsTest, TooltipButtonKeepsOneToolAndIgnoresANullText)
{
    CTooltipButton button;
    ASSERT_TRUE(button.Create("Go", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 24), frame, 301));
    // A null text before any other must not even create the tooltip window.
    button.SetTooltipText(nullptr);
    EXPECT_EQ(button.GetToolTip().m_hWnd, nullptr);
    button.SetTooltipText("Start the conversion");
    ASSERT_NE(button.GetToolTip().m_hWnd, nullptr);
    EXPECT_EQ(button.GetToolTip().GetToolCount(), 1);
    // A second text goes to the tool already there: the count stays 1 where a plain add would make
    // it 2.
    button.MakeTooltip("Start all conversions");
    EXPECT_EQ(button.GetToolTip().GetToolCount(), 1);
    button.ActivateTooltip(false);
    // A mouse move made by hand. The false result lets the message go on to normal dispatch, so
    // the button still gets its mouse input.
    MSG move{button.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(button.PreTranslateMessage(&move)); // relayed, not consumed
}

} // namespace

#include "appkit/CColorStatic.h"

namespace {

TEST_F(SmallControlsTest, ColorStaticBlinksAndNotifiesOnEveryTickWithAPhaseUp)
{
    CColorStatic label;
    ASSERT_TRUE(label.Create("Recording", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 16), frame, 310));
    constexpr UINT kNotify = 1024 + 7;
    label.EnableNotify(frame, kNotify);
    label.SetBlinkTextColors(RGB(255, 0, 0), RGB(0, 0, 255));
    label.SetBlinkBkColors(RGB(0, 0, 0), RGB(255, 255, 255));
    // Both blinks get the same arguments and share one timer, so the text and the background
    // change phase on the same tick.
    label.StartTextBlink(1, 300);
    label.StartBkBlink(1, 300);
    ASSERT_NE(label.GetTimerId(), 0u);
    int notices = 0;
    for (int tick = 1; tick <= 6; ++tick) {
        // Ticks are sent directly, so the result does not depend on the clock.
        label.SendMessage(WM_TIMER, label.GetTimerId(), 0);
        MSG msg;
        // The filter takes only the notice for the frame. A real WM_TIMER stays in the queue
        // undispatched and cannot add a tick to the count.
        while (PeekMessageA(&msg, frame->m_hWnd, kNotify, kNotify, PM_REMOVE)) {
            ++notices;
            EXPECT_EQ(msg.wParam, 310u);
        }
        // Ticks 1 to 6 give the totals 1, 1, 2, 2, 3, 3: one notice when the phases go up, none
        // when they go down, and one rather than two although both blink.
        EXPECT_EQ(notices, (tick + 1) / 2) << tick; // together, both phases rise on odd ticks
        EXPECT_EQ(label.GetDrawTextColor(), tick % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0));
    }
    // Six ticks have brought the phase back to 0, so a seventh one counted by mistake would show
    // as 1.
    label.SendMessage(WM_TIMER, 99, 0); // another timer: not a blink tick
    EXPECT_EQ(label.GetTextPhase(), 0);

    // Stopping the text stops the one timer, the background keeps its mode.
    label.StartTextBlink(0, 0);
    EXPECT_EQ(label.GetTimerId(), 0u);
    EXPECT_EQ(label.GetDrawBkColor(), RGB(0, 0, 0));
    EXPECT_EQ(label.GetDrawTextColor(), label.GetTextColor());

    // A colour of its own comes first, so that the reset to the system colour by -1 is a visible
    // change.
    label.SetTextColor(RGB(1, 2, 3));
    label.SetTextColor(static_cast<COLORREF>(-1));
    EXPECT_EQ(label.GetTextColor(), GetSysColor(COLOR_BTNTEXT));
    label.SetBkColor(static_cast<COLORREF>(-1));
    EXPECT_EQ(label.GetBkColor(), GetSysColor(COLOR_BTNFACE));
    // 0, 1 and 2 are speed codes for 2000, 1000 and 500 ms, while 300 is taken as the period
    // itself.
    EXPECT_EQ(CColorStatic::PeriodOf(0), 2000u);
    EXPECT_EQ(CColorStatic::PeriodOf(1), 1000u);
    EXPECT_EQ(CColorStatic::PeriodOf(2), 500u);
    EXPECT_EQ(CColorStatic::PeriodOf(300), 300u);
}

} // namespace

#include "appkit/CDrawComboBox.h"
#include "platform/mfc/CDC.h"

namespace {

TEST_F(SmallControlsTest, DrawComboPaintsItemBackgrounds)
{
    CDrawComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 120, 100), frame, 320));
    // The caller asked only for a drop-down list; the control adds owner drawing and string
    // storage on its own.
    EXPECT_TRUE(GetWindowLongA(combo.m_hWnd, GWL_STYLE) & CBS_OWNERDRAWFIXED);
    EXPECT_TRUE(GetWindowLongA(combo.m_hWnd, GWL_STYLE) & CBS_HASSTRINGS);
    HDC screen = GetDC(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(CDC::FromHandle(screen)));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(CDC::FromHandle(screen), 40, 40));
    CBitmap* old = dc.SelectObject(&bitmap);
    // The selected state is drawn first on the same bitmap, so an unselected pass that painted
    // nothing would leave the dark blue behind and fail.
    for (const bool selected : {true, false}) {
        DRAWITEMSTRUCT item{};
        item.hDC = dc.m_hDC;
        item.rcItem = RECT{0, 0, 20, 10};
        item.itemState = selected ? ODS_SELECTED : 0;
        combo.DrawItem(&item);
        EXPECT_EQ(dc.GetPixel(5, 5), selected ? RGB(0, 0, 128) : RGB(255, 255, 255));
        EXPECT_EQ(::GetTextColor(dc.m_hDC), selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
    // The bitmap must leave the context before it is destroyed, because GDI does not delete a
    // bitmap that is still selected.
    dc.SelectObject(old);
    ReleaseDC(nullptr, screen);
}

} // namespace

#include "appkit/CBitmapCheckBox.h"
#include "appkit/tests/data/AppkitTestIds.h"

namespace {

TEST_F(SmallControlsTest, BitmapCheckBoxTogglesAndDrawsTheCheckedBitmap)
{
    CBitmapCheckBox box;
    ASSERT_TRUE(box.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 13, 13), frame, 330));
    // No button type was passed to Create, so the owner-draw type comes from the control.
    EXPECT_EQ(GetWindowLongA(box.m_hWnd, GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_OWNERDRAW));
    ASSERT_TRUE(box.LoadBitmaps(IDB_TEST_SPLASH));
    HDC screen = GetDC(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(CDC::FromHandle(screen)));
    CBitmap target;
    ASSERT_TRUE(target.CreateCompatibleBitmap(CDC::FromHandle(screen), 20, 20));
    CBitmap* old = dc.SelectObject(&target);
    // Draws the box in its current state and samples one pixel inside it, enough to tell the
    // single-coloured test bitmaps apart.
    auto drawn = [&] {
        DRAWITEMSTRUCT item{};
        item.hDC = dc.m_hDC;
        item.rcItem = RECT{0, 0, 13, 13};
        box.DrawItem(&item);
        return dc.GetPixel(4, 4);
    };
    const COLORREF normal = RGB(255, 128, 0); // the splash test bitmap
    const COLORREF checkedColor = RGB(0, 0, 255);
    EXPECT_EQ(drawn(), normal);
    box.SetCheck(1);
    EXPECT_EQ(drawn(), normal); // no checked bitmap yet: the normal one
    ASSERT_TRUE(box.LoadCheckedBitmap(IDB_TEST_CHECKED));
    EXPECT_EQ(drawn(), checkedColor);
    EXPECT_FALSE(box.LoadCheckedBitmap(19999u));
    // A button-up alone toggles the box, with no button-down before it: checked 1 becomes 0, and
    // the next one makes it 1 again.
    box.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(box.GetCheck(), 0);
    box.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(box.GetCheck(), 1);
    dc.SelectObject(old);
    ReleaseDC(nullptr, screen);
}

} // namespace
