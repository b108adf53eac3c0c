// Pointing at the screen: the cursor scopes, the desktop dialog marking a rectangle, the desktop
// drag and the window picker finding a window of another X11 client, on an Xvfb screen of the
// test's own (skipped, saying why, where Xvfb is missing) and without any display.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <memory>
#include <string>

#include "appkit/CDesktopDialog.h"
#include "appkit/CDesktopDrag.h"
#include "appkit/CWindowPicker.h"
#include "appkit/StCursorScopes.h"
#include "core/CListener.h"
#include "platform/user/Gdi.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/WindowImage.h"
#include "platform/user/WindowFunctions.h"
#include "sysutil/CDragIndicator.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/XvfbServer.h"

using namespace kttest;

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// Sends one mouse message straight to the window. SendMessageA returns only after the window has
// handled it, so a caller can check the effect on the next line. A release carries no button flag,
// because the button is already up by then.
void Mouse(HWND window, UINT message, int x, int y)
{
    SendMessageA(window, message, message == WM_LBUTTONUP ? 0 : 0x0001 /* the left button held */,
                 MAKELPARAM(x, y));
}

struct SPoint {
    int x, y;
};

// Runs the desktop dialog, working it with the mouse at the points (client coordinates, which
// are the screen's: the dialog covers it from its origin); pressAt null releases without a press.
struct SDesktopRun {
    INT_PTR result = 0;
    unsigned short x = 0, y = 0, width = 0, height = 0;
    bool bandWhileDragging = false;
    SXRect band;
    // Starts as true, the value that means a band was left behind. It is measured only when a
    // client is given, so without one it says nothing.
    bool bandAfter = true;
};

// Opens the dialog modally and plays the whole drag from inside DoModal, where the answerer is
// called with the dialog's window. The client, if given, looks for the band on the screen as
// another program would.
SDesktopRun RunDesktopDialog(const SPoint* pressAt, SPoint moveTo, SPoint releaseAt,
                             CXClient* client)
{
    SDesktopRun run;
    CDesktopDialog dialog;
    // The result pointer is left alone, so what DoModal returns is the outcome of the dialog's own
    // handling of the release.
    CScopedModalAnswerer answer([&](CModalRequest& request, INT_PTR*) {
        if (request.kind != EModalKind::DialogBox)
            return false;
        if (pressAt != nullptr)
            Mouse(request.dialog, WM_LBUTTONDOWN, pressAt->x, pressAt->y);
        Mouse(request.dialog, WM_MOUSEMOVE, moveTo.x, moveTo.y);
        // Has to be asked between the move and the release, the only time at which a band is
        // expected.
        if (client != nullptr)
            run.bandWhileDragging = client->FramelessBounds(&run.band);
        Mouse(request.dialog, WM_LBUTTONUP, releaseAt.x, releaseAt.y);
        return true;
    });
    run.result = dialog.DoModal();
    if (client != nullptr) {
        SXRect after;
        run.bandAfter = client->FramelessBounds(&after);
    }
    // The dialog object outlives its window, so the marked rectangle can still be read after
    // DoModal.
    run.x = dialog.GetX();
    run.y = dialog.GetY();
    run.width = dialog.GetWidth();
    run.height = dialog.GetHeight();
    return run;
}

// Counts the picks and keeps the sender passed as data1, so a test can tell which picker announced
// them. Other messages go on to the base class.
class CPickRecorder : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        if (message != msgWindowPicked)
            return CListener::ListenToMessage(message, data1, data2);
        ++picks;
        picker = data1;
        EXPECT_EQ(data2, nullptr);
        return true;
    }
    int picks = 0;
    const void* picker = nullptr;
};

// A picker window at the screen's origin, so its client points are screen points.
std::unique_ptr<CWindowPicker> MakePicker()
{
    auto picker = std::make_unique<CWindowPicker>();
    // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(picker->CreateEx(0, nullptr, "Finder", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr));
    return picker;
}

// Gives each test a screen of its own and a second X11 connection that plays the other program.
// TearDown also runs after a skip or a failed SetUp, when either pointer may still be null;
// resetting a null pointer does nothing.
class DesktopXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureQtApp());
        if (!HaveXvfb())
            GTEST_SKIP() << "Xvfb is not installed; pointing at the screen needs an X11 screen.";
        xvfb = std::make_unique<StXvfb>(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(xvfb->Running());
        client = std::make_unique<CXClient>();
        ASSERT_TRUE(client->Connected());
    }
    void TearDown() override
    {
        // The client goes first, while the server it is connected to is still running.
        client.reset();
        xvfb.reset();
    }
    std::unique_ptr<StXvfb> xvfb;
    std::unique_ptr<CXClient> client;
};

} // namespace

// Each scope must put back the cursor it found, not a fixed default: leaving the innermost one
// brings back the sizing cursor, and only leaving the outermost brings back the arrow.
TEST(CursorScopeTest, NestedScopesRestoreInReverseOrder)
{
    ASSERT_TRUE(EnsureQtApp());
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(arrow);
    {
        StWaitCursor outer;
        const HCURSOR wait = GetCursor();
        EXPECT_EQ(wait, LoadCursorA(nullptr, IDC_WAIT));
        {
            StSelectCursor inner;
            EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEALL));
            {
                StWaitCursor innermost;
                EXPECT_EQ(GetCursor(), wait);
            }
            EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_SIZEALL));
        }
        EXPECT_EQ(GetCursor(), wait);
    }
    EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(DesktopXvfbTest, ADragMarksTheRectangleWhicheverWayItGoes)
{
    const SPoint lowerRight{200, 150};
    // The press at (200, 150) and the release at (40, 30) are opposite corners. The smaller
    // coordinates become the origin, 40 and 30, and the differences the size, 160 by 120.
    const SDesktopRun up = RunDesktopDialog(&lowerRight, {120, 90}, {40, 30}, client.get());
    EXPECT_EQ(up.result, IDOK);
    EXPECT_EQ(up.x, 40);
    EXPECT_EQ(up.y, 30);
    EXPECT_EQ(up.width, 160);
    EXPECT_EQ(up.height, 120);
    // The rubber band was on the screen during the drag and is gone after it.
    ASSERT_TRUE(up.bandWhileDragging);
    // The band was measured after the move to (120, 90) and before the release, so it runs from
    // there to the press at (200, 150).
    EXPECT_EQ(up.band.left, 120);
    EXPECT_EQ(up.band.top, 90);
    EXPECT_EQ(up.band.right, 200);
    EXPECT_EQ(up.band.bottom, 150);
    EXPECT_FALSE(up.bandAfter);

    const SPoint upperLeft{40, 30};
    // The same two corners in the opposite order must give the same rectangle. No client is
    // passed, so the band is not looked at this time.
    const SDesktopRun down = RunDesktopDialog(&upperLeft, {100, 100}, {200, 150}, nullptr);
    EXPECT_EQ(down.x, up.x);
    EXPECT_EQ(down.y, up.y);
    EXPECT_EQ(down.width, up.width);
    EXPECT_EQ(down.height, up.height);
}

TEST_F(DesktopXvfbTest, TheDialogShowsTheScreenAsItWasWhenItOpened)
{
    // A white window of another program on the black screen.
    const unsigned long window = client->MakeWindow(100, 60, 80, 50, "Shown");
    QImage shown;
    CDesktopDialog dialog;
    CScopedModalAnswerer answer([&](CModalRequest& request, INT_PTR*) {
        if (request.kind != EModalKind::DialogBox)
            return false;
        // What is on the screen now does not matter: the dialog shows its still.
        client->DestroyWindow(window);
        // Draws the dialog only after the other window is gone, so white pixels can only come from
        // a picture taken earlier.
        shown = RenderWindowToImage(request.dialog);
        // A release without a press is enough to end the dialog.
        Mouse(request.dialog, WM_LBUTTONUP, 0, 0);
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Fatal, because the pixel checks below need an image of the full size.
    ASSERT_EQ(shown.width(), kScreenWidth);
    ASSERT_EQ(shown.height(), kScreenHeight);
    // The window covers x from 100 to 179 and y from 60 to 109. The points tested are its middle,
    // its first pixel, the pixel just left of it, the one just below it and one far away.
    EXPECT_EQ(shown.pixelColor(140, 85), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(100, 60), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(99, 85), QColor(0, 0, 0));
    EXPECT_EQ(shown.pixelColor(140, 110), QColor(0, 0, 0));
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(0, 0, 0));
}

TEST_F(DesktopXvfbTest, AReleaseWithoutAPressGivesTheWholeScreen)
{
    // Neither the move to (60, 60) nor the release at (80, 70) counts without a press: the result
    // is the full 320 by 240, and no band appears.
    const SDesktopRun run = RunDesktopDialog(nullptr, {60, 60}, {80, 70}, client.get());
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(run.x, 0);
    EXPECT_EQ(run.y, 0);
    EXPECT_EQ(run.width, kScreenWidth);
    EXPECT_EQ(run.height, kScreenHeight);
    EXPECT_FALSE(run.bandWhileDragging);
}

TEST_F(DesktopXvfbTest, TheDesktopDragDrawsWhileTheButtonIsHeld)
{
    CDesktopDrag drag;
    ASSERT_TRUE(drag.CreateEx(0, nullptr, "Drag", WS_POPUP, 0, 0, kScreenWidth, kScreenHeight,
                              nullptr, nullptr));
    // Before tracking a press starts nothing.
    Mouse(drag.m_hWnd, WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(drag.GetIndicator(), nullptr);
    drag.StartTracking();
    // Tracking takes the mouse capture at once, before any button is pressed.
    EXPECT_EQ(GetCapture(), drag.m_hWnd);
    Mouse(drag.m_hWnd, WM_LBUTTONDOWN, 10, 20);
    Mouse(drag.m_hWnd, WM_MOUSEMOVE, 90, 70);
    // Fatal, as the next line uses the pointer.
    ASSERT_NE(drag.GetIndicator(), nullptr);
    EXPECT_TRUE(drag.GetIndicator()->IsDrawn());
    SXRect band;
    ASSERT_TRUE(client->FramelessBounds(&band));
    // The left edge comes from the press at x = 10 and the bottom edge from the move to y = 70, so
    // both ends of the drag are checked.
    EXPECT_EQ(band.left, 10);
    EXPECT_EQ(band.bottom, 70);
    Mouse(drag.m_hWnd, WM_LBUTTONUP, 95, 75);
    // The release ends everything together: the indicator, the tracking, the capture and the band
    // on the screen.
    EXPECT_EQ(drag.GetIndicator(), nullptr);
    EXPECT_FALSE(drag.IsTracking());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(client->FramelessBounds(&band));
    drag.DestroyWindow();
}

TEST_F(DesktopXvfbTest, TheFinderPicksAnotherProgramsWindowAndOutlinesIt)
{
    const unsigned long target = client->MakeWindow(50, 40, 100, 80, "Target");
    ASSERT_NE(target, 0u);
    std::unique_ptr<CWindowPicker> picker = MakePicker();
    CPickRecorder recorder;
    picker->AddListener(&recorder);
    // The finder's own icon and cursor come from the framework library's resources.
    ASSERT_NE(picker->GetFinderIcon(), nullptr);
    ASSERT_NE(picker->GetFinderCursor(), nullptr);
    // Sets a known cursor first, so that its return after the pick can be checked.
    const HCURSOR before = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(before);
    Mouse(picker->m_hWnd, WM_LBUTTONDOWN, 5, 5);
    EXPECT_TRUE(picker->IsTracking());
    EXPECT_EQ(GetCapture(), picker->m_hWnd);
    EXPECT_EQ(GetCursor(), picker->GetFinderCursor());
    // This point lies inside the target and outside the picker's own 40 by 40 area.
    Mouse(picker->m_hWnd, WM_MOUSEMOVE, 100, 80);
    SXRect outline;
    ASSERT_TRUE(client->FramelessBounds(&outline));
    // The outline follows the target's whole frame and not the mouse: 50 + 100 = 150 across and 40
    // + 80 = 120 down.
    EXPECT_EQ(outline.left, 50);
    EXPECT_EQ(outline.top, 40);
    EXPECT_EQ(outline.right, 150);
    EXPECT_EQ(outline.bottom, 120);
    Mouse(picker->m_hWnd, WM_LBUTTONUP, 100, 80);
    EXPECT_EQ(recorder.picks, 1);
    EXPECT_EQ(recorder.picker, picker.get());
    EXPECT_FALSE(picker->IsTracking());
    EXPECT_EQ(GetCursor(), before);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(client->FramelessBounds(&outline));

    // The handle stands for a window of another program, yet the ordinary calls for its rectangle,
    // title and state must work on it.
    const HWND picked = picker->GetWindow();
    ASSERT_NE(picked, nullptr);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(picked, &rect));
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.right, 150);
    EXPECT_EQ(rect.bottom, 120);
    char title[64] = {};
    GetWindowTextA(picked, title, sizeof(title));
    EXPECT_STREQ(title, "Target");
    EXPECT_FALSE(IsZoomed(picked));
    picker->DestroyWindow();
}

TEST_F(DesktopXvfbTest, AWindowThatWentSincePickingIsNotHandedOut)
{
    const unsigned long target = client->MakeWindow(20, 20, 60, 60, "Short-lived");
    std::unique_ptr<CWindowPicker> picker = MakePicker();
    Mouse(picker->m_hWnd, WM_LBUTTONDOWN, 5, 5);
    // The pick is made by the release alone; no move comes before it.
    Mouse(picker->m_hWnd, WM_LBUTTONUP, 50, 50);
    const HWND picked = picker->GetWindow();
    ASSERT_NE(picked, nullptr);
    client->DestroyWindow(target);
    // The picker does not go on giving out the handle it found. The answer can turn null between
    // two calls without a new pick, so a caller has to check it each time.
    EXPECT_EQ(picker->GetWindow(), nullptr);
    EXPECT_FALSE(IsWindow(picked));
    picker->DestroyWindow();
}

TEST_F(DesktopXvfbTest, AMaximisedWindowIsPickedWithoutAnOutline)
{
    client->MakeWindow(10, 10, 50, 50, "Small");
    // Made after the small window and as large as the screen, so it lies over it.
    const unsigned long big = client->MakeWindow(0, 0, kScreenWidth, kScreenHeight, "Big");
    client->SetMaximised(big);
    std::unique_ptr<CWindowPicker> picker = MakePicker();
    Mouse(picker->m_hWnd, WM_LBUTTONDOWN, 5, 5);
    SXRect outline;
    // Visits x = 20, 60 and so on up to 260, all at y = 100. At each stop the indicator must exist
    // but stay undrawn.
    for (int x = 20; x < 300; x += 40) {
        Mouse(picker->m_hWnd, WM_MOUSEMOVE, x, 100);
        EXPECT_FALSE(client->FramelessBounds(&outline)) << x;
        ASSERT_NE(picker->GetIndicator(), nullptr);
        EXPECT_FALSE(picker->GetIndicator()->IsDrawn());
    }
    // The point (30, 30) also falls within the small window and the picker's own area, yet the
    // large window has to be the one picked.
    Mouse(picker->m_hWnd, WM_LBUTTONUP, 30, 30);
    const HWND picked = picker->GetWindow();
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(IsZoomed(picked));
    char title[16] = {};
    GetWindowTextA(picked, title, sizeof(title));
    EXPECT_STREQ(title, "Big");
    picker->DestroyWindow();
}

TEST(DesktopNoDisplayTest, WithoutADisplayNothingIsPicked)
{
    ASSERT_TRUE(EnsureQtApp());
    StNoDisplay noDisplay;
    std::unique_ptr<CWindowPicker> picker = MakePicker();
    CPickRecorder recorder;
    picker->AddListener(&recorder);
    Mouse(picker->m_hWnd, WM_LBUTTONDOWN, 5, 5);
    Mouse(picker->m_hWnd, WM_LBUTTONUP, 20, 20);
    // The pick is announced even though nothing was found, so a listener must be ready for
    // GetWindow to give null.
    EXPECT_EQ(recorder.picks, 1);
    EXPECT_EQ(picker->GetWindow(), nullptr);
    picker->DestroyWindow();
}
