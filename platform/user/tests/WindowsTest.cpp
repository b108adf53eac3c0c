// Window creation and destruction order, attributes, subclassing, geometry, text,
// visibility, focus, painting and the update lock.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/user/Gdi.h"
#include "platform/win32/HResult.h"
#include "platform/user/WindowObject.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// Messages of all windows whose class uses RecordingProc, in order of arrival. Tests clear it
// right before the step they examine, so that earlier creations don't count.
std::vector<kttest::SeenMessage> gSeen;
// What RecordingProc returns for WM_CREATE: 0 lets the creation go on, -1 makes it fail. A test
// that changes it must put 0 back, as the other tests share it.
int gCreateAnswer = 0;

// Records before it answers, so a window whose creation is refused still leaves its trace.
// WM_CREATE is answered here and doesn't reach DefWindowProcA.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    gSeen.push_back({hwnd, message, wParam, lParam});
    if (message == WM_CREATE)
        return gCreateAnswer;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* Recording() { return kttest::ClassFor(&RecordingProc); }

// Filters gSeen down to the given kinds and keeps the order of arrival, so a test can compare
// sequences without naming the other messages a window gets in between.
std::vector<std::pair<HWND, UINT>> Only(std::initializer_list<UINT> kinds)
{
    std::vector<std::pair<HWND, UINT>> out;
    for (const auto& m : gSeen)
        for (UINT k : kinds)
            if (m.message == k)
                out.emplace_back(m.hwnd, m.message);
    return out;
}

} // namespace

TEST(Windows, CreationSendsNcCreateCreateSizeAndMoveInOrder)
{
    gSeen.clear();
    gCreateAnswer = 0;
    HWND hwnd = CreateWindowExA(0, Recording(), "title", WS_POPUP, 10, 20, 100, 50, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto seen = Only({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].second, WM_NCCREATE);
    EXPECT_EQ(seen[1].second, WM_CREATE);
    EXPECT_EQ(seen[2].second, WM_SIZE);
    EXPECT_EQ(seen[3].second, WM_MOVE);
    char text[16];
    // The count leaves out the terminator: "title" gives 5.
    EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof(text)), 5);
    EXPECT_STREQ(text, "title");
    DestroyWindow(hwnd);
}

TEST(Windows, CreateAnsweringMinusOneFailsAndCleansUp)
{
    gSeen.clear();
    gCreateAnswer = -1;
    HWND hwnd = CreateWindowExA(0, Recording(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    // Reset before the first check, since a failing ASSERT leaves the test at once and would make
    // window creation fail in later tests too.
    gCreateAnswer = 0;
    EXPECT_EQ(hwnd, nullptr);
    // The caller got no handle back, so the dead window's handle is taken from its recorded
    // WM_NCDESTROY.
    auto seen = Only({WM_NCDESTROY});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(IsWindow(seen[0].first));
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(Windows, DestroyReachesParentFirstAndFinishesChildrenBeforeItsNcDestroy)
{
    HWND parent = CreateWindowExA(0, Recording(), "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND a = CreateWindowExA(0, Recording(), "", WS_CHILD, 0, 0, 10, 10, parent,
                             reinterpret_cast<HMENU>(1), nullptr, nullptr);
    HWND b = CreateWindowExA(0, Recording(), "", WS_CHILD, 0, 0, 10, 10, parent,
                             reinterpret_cast<HMENU>(2), nullptr, nullptr);
    // Without WS_CHILD the same parameter names an owner instead of a parent, so this window isn't
    // a child of parent but still goes away with it.
    HWND owned = CreateWindowExA(0, Recording(), "", WS_POPUP, 0, 0, 10, 10, parent, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(GetParent(owned), parent); // the owner of a popup
    gSeen.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    const auto seen = Only({WM_DESTROY, WM_NCDESTROY});
    // The owned popup is finished completely before the parent hears WM_DESTROY. Then a and b each
    // finish in creation order, and the parent's WM_NCDESTROY comes last, so a parent may still
    // use its own data while its children go.
    const std::vector<std::pair<HWND, UINT>> expected{
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {parent, WM_DESTROY}, {a, WM_DESTROY},
        {a, WM_NCDESTROY},   {b, WM_DESTROY},       {b, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
    EXPECT_EQ(seen, expected);
    for (HWND h : {parent, a, b, owned})
        EXPECT_FALSE(IsWindow(h));
}

namespace {
// The procedure that SubclassProc replaced. SubclassProc forwards each message through it, so it
// must be set before the subclassed window gets its next message.
WNDPROC gOriginal = nullptr;
int gSubclassSaw = 0;
// Adds 1000 to the original's answer for WM_APP + 1. BaseProc answers 7, so 1007 proves that both
// procedures ran, while 7 alone means the subclass is out of the chain.
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 1) {
        ++gSubclassSaw;
        return CallWindowProcA(gOriginal, hwnd, message, wParam, lParam) + 1000;
    }
    return CallWindowProcA(gOriginal, hwnd, message, wParam, lParam);
}
LRESULT BaseProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_APP + 1 ? 7 : DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

TEST(Windows, SubclassingThroughTheProcedureSlot)
{
    // HWND_MESSAGE makes a message-only window, which is enough here because the test just sends
    // messages and needs neither size nor visibility.
    HWND hwnd = CreateWindowExA(0, kttest::ClassFor(&BaseProc), "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, nullptr, nullptr);
    gOriginal = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    EXPECT_EQ(gOriginal, &BaseProc);
    EXPECT_EQ(SendMessageA(hwnd, WM_APP + 1, 0, 0), 1007);
    EXPECT_EQ(gSubclassSaw, 1);
    // Putting the old procedure back takes the subclass out again, so the next send must give the
    // plain 7.
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gOriginal));
    EXPECT_EQ(SendMessageA(hwnd, WM_APP + 1, 0, 0), 7);
    DestroyWindow(hwnd);
}

TEST(Windows, LongsIdsAndRelations)
{
    HWND parent = CreateWindowExA(0, Recording(), "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND child = CreateWindowExA(WS_EX_CLIENTEDGE, Recording(), "", WS_CHILD | WS_TABSTOP, 0, 0, 10,
                                 10, parent, reinterpret_cast<HMENU>(1234), nullptr, nullptr);
    EXPECT_EQ(GetDlgItem(parent, 1234), child);
    EXPECT_EQ(GetDlgItem(parent, 99), nullptr);
    EXPECT_EQ(GetDlgCtrlID(child), 1234);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetAncestor(child, GA_ROOT), parent);
    // The call returns a signed, pointer-sized value while styles are unsigned 32-bit flags; the
    // cast makes the two comparable.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE)), WS_CHILD | WS_TABSTOP);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(child, GWL_EXSTYLE)), WS_EX_CLIENTEDGE);
    int data = 0;
    SetWindowLongPtrA(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&data));
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&data));
    // The value needs 37 bits, so reading it back whole shows that the slot keeps more than a
    // 32-bit half.
    SetWindowLongPtrA(child, 8, 0x1234567890LL); // the class's extra bytes
    EXPECT_EQ(GetWindowLongPtrA(child, 8), 0x1234567890LL);
    EXPECT_EQ(GetWindowLongPtrA(child, 64), 0); // past the extra bytes
    // The id given at creation through the menu parameter is the one changed here, so GetDlgCtrlID
    // must follow.
    SetWindowLongPtrA(child, GWL_ID, 77);
    EXPECT_EQ(GetDlgCtrlID(child), 77);
    DestroyWindow(parent);
}

TEST(Windows, GeometryFollowsTheFrameOfTheStyle)
{
    HWND top = CreateWindowExA(0, Recording(), "", WS_POPUP | WS_CAPTION, 100, 50, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, Recording(), "", WS_CHILD | WS_BORDER, 10, 20, 60, 40, top,
                                 nullptr, nullptr, nullptr);
    // The expected numbers are built from the system metrics, not written out, so the test holds
    // for whatever frame sizes the platform reports.
    const int edge = GetSystemMetrics(SM_CXDLGFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    const int border = GetSystemMetrics(SM_CXBORDER);
    RECT r;
    GetClientRect(top, &r);
    // The frame takes an edge on each side, and the caption comes off the height alone. With an
    // edge of 3 and a caption of 18, a 300 by 200 window would have a client area of 294 by 176.
    EXPECT_EQ(r.right, 300 - 2 * edge);
    EXPECT_EQ(r.bottom, 200 - 2 * edge - caption);
    GetWindowRect(child, &r);
    // A child's position counts from its parent's client area, which starts at 100 + edge across
    // and 50 + edge + caption down on the screen.
    EXPECT_EQ(r.left, 100 + edge + 10);
    EXPECT_EQ(r.top, 50 + edge + caption + 20);
    POINT p{0, 0};
    // The child's client area begins inside its own border, so its origin lies one border beyond
    // the corner of its window rectangle.
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, r.left + border);
    EXPECT_EQ(p.y, r.top + border);
    // p still holds screen coordinates. Taking away the client origin of top, 100 + edge across,
    // leaves 10 + border: the child's position plus its border.
    ScreenToClient(top, &p);
    EXPECT_EQ(p.x, 10 + border);
    EXPECT_EQ(p.y, 20 + border);

    // Drops the WM_SIZE of the child's creation, so the search below finds the one that MoveWindow
    // caused.
    gSeen.clear();
    MoveWindow(child, 5, 6, 80, 30, FALSE);
    auto sized = std::find_if(gSeen.begin(), gSeen.end(),
                              [&](auto& m) { return m.hwnd == child && m.message == WM_SIZE; });
    ASSERT_NE(sized, gSeen.end());
    // MoveWindow takes the outer size, but WM_SIZE carries the client size, width in the low word
    // and height in the high word. With a border of 1, 80 by 30 arrives as 78 by 28.
    EXPECT_EQ(LOWORD(sized->lParam), 80 - 2 * border);
    EXPECT_EQ(HIWORD(sized->lParam), 30 - 2 * border);
    RECT inParent;
    // GetWindowRect answers in screen coordinates, so the corner is converted back to the parent's
    // client area before it is compared with the 5, 6 passed in.
    GetWindowRect(child, &inParent);
    POINT corner{inParent.left, inParent.top};
    ScreenToClient(top, &corner);
    EXPECT_EQ(corner.x, 5);
    EXPECT_EQ(corner.y, 6);
    DestroyWindow(top);
}

TEST(Windows, TextShowEnableAndFocus)
{
    HWND hwnd = CreateWindowExA(0, Recording(), "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
    SetWindowTextA(hwnd, "Hello, world");
    EXPECT_EQ(GetWindowTextLengthA(hwnd), 12);
    // Room for five characters and the terminator, so the 12-character text is cut to "Hello" and
    // the returned count is 5.
    char small[6];
    EXPECT_EQ(GetWindowTextA(hwnd, small, sizeof(small)), 5);
    EXPECT_STREQ(small, "Hello");

    gSeen.clear();
    // ShowWindow returns whether the window was visible before the call, not whether the call
    // succeeded; hence FALSE for the first show.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW)); // already visible: no second WM_SHOWWINDOW
    EXPECT_EQ(Only({WM_SHOWWINDOW}).size(), 1u);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hwnd));

    // EnableWindow returns whether the window was disabled before the call: FALSE when it is first
    // disabled, TRUE when it is enabled again.
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));

    HWND a =
        CreateWindowExA(0, Recording(), "", WS_CHILD, 0, 0, 5, 5, hwnd, nullptr, nullptr, nullptr);
    HWND b =
        CreateWindowExA(0, Recording(), "", WS_CHILD, 0, 0, 5, 5, hwnd, nullptr, nullptr, nullptr);
    SetFocus(a);
    gSeen.clear();
    // SetFocus returns the window that had the focus. The loser's WM_KILLFOCUS must come before
    // the winner's WM_SETFOCUS.
    EXPECT_EQ(SetFocus(b), a);
    const auto focus = Only({WM_KILLFOCUS, WM_SETFOCUS});
    const std::vector<std::pair<HWND, UINT>> expected{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}};
    EXPECT_EQ(focus, expected);
    EXPECT_EQ(GetFocus(), b);
    DestroyWindow(hwnd);
    // Destroying the parent took the focused child b with it, and the focus must not stay on a
    // dead handle.
    EXPECT_EQ(GetFocus(), nullptr);
}

namespace {
// Counts the WM_PAINT messages of all PaintProc windows. It runs on from test to test, so a test
// either zeroes it or compares with a count saved earlier.
int gPaints = 0;
RECT gPainted{};
// The colour PaintProc uses at its next WM_PAINT. A test sets it before the paint it wants to
// recognise.
COLORREF gFill = RGB(200, 10, 30);
// Fills the whole client area whatever part is invalid. BeginPaint limits the drawing to the
// update area, so pixels outside it keep what they had; the GetDC test below relies on that.
LRESULT PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ++gPaints;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        gPainted = ps.rcPaint;
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(gFill);
        FillRect(hdc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
} // namespace

TEST(Windows, HiddenWindowsHaveNoWidgetAndPaintThroughTheLoop)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND hidden = CreateWindowExA(0, kttest::ClassFor(&PaintProc), "Threads",
                                  WS_POPUP | WS_BORDER | WS_SYSMENU, 0, 0, 20, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    EXPECT_EQ(FindWindowObject(hidden)->widget, nullptr);
    gPaints = 0;
    RECT part{2, 3, 8, 9};
    InvalidateRect(hidden, &part, TRUE);
    EXPECT_TRUE(kttest::PumpUntil([] { return gPaints > 0; }));
    EXPECT_TRUE(EqualRect(&gPainted, &part));
    // The condition is never true, so this just pumps messages for 50 ms and gives an unwanted
    // second WM_PAINT time to show up.
    kttest::PumpUntil([] { return false; }, 50);
    EXPECT_EQ(gPaints, 1); // validated by BeginPaint: no second WM_PAINT

    // A locked window does not repaint until it is unlocked; only one window is locked at a time.
    ASSERT_TRUE(LockWindowUpdate(hidden));
    HWND other = CreateWindowExA(0, Recording(), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                 nullptr, nullptr);
    EXPECT_FALSE(LockWindowUpdate(other));
    InvalidateRect(hidden, nullptr, TRUE);
    // UpdateWindow normally paints an invalid window at once. Here the lock must hold that back as
    // well, so the count stays at 1.
    UpdateWindow(hidden);
    kttest::PumpUntil([] { return false; }, 50);
    EXPECT_EQ(gPaints, 1);
    // Null ends the lock. The area invalidated meanwhile is still pending, so the second paint
    // comes without another InvalidateRect.
    ASSERT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_TRUE(kttest::PumpUntil([] { return gPaints == 2; }));
    EXPECT_EQ(FindWindowObject(hidden)->widget, nullptr);
    DestroyWindow(other);
    DestroyWindow(hidden);
}

TEST(Windows, ShownWindowPaintsItsWidgetThroughWmPaint)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND top = CreateWindowExA(0, kttest::ClassFor(&PaintProc), "Shown", WS_POPUP, 0, 0, 40, 30,
                               nullptr, nullptr, nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    QWidget* widget = FindWindowObject(top)->widget;
    ASSERT_NE(widget, nullptr);
    // A popup without border or caption has no frame, so the widget is exactly the size asked for
    // at creation.
    EXPECT_EQ(widget->size(), QSize(40, 30));
    // The colour changes after the window is shown, so the pixel below is green only if PaintProc
    // ran again for the grab.
    gFill = RGB(10, 200, 30);
    const QImage shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 15), QColor(10, 200, 30));
    DestroyWindow(top);
}

TEST(Windows, DrawingThroughGetDcShowsUntilTheAreaIsPaintedAgain)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    gFill = RGB(10, 200, 30);
    HWND top = CreateWindowExA(0, kttest::ClassFor(&PaintProc), "Drawn", WS_POPUP, 0, 0, 40, 30,
                               nullptr, nullptr, nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    QWidget* widget = FindWindowObject(top)->widget;
    ASSERT_NE(widget, nullptr);
    widget->grab(); // first paint
    // The base for the check below that drawing through the DC causes no WM_PAINT of its own.
    const int paintsBefore = gPaints;
    HDC dc = GetDC(top);
    HBRUSH red = CreateSolidBrush(RGB(250, 0, 0));
    // Covers pixels 2 to 9 both ways, as right and bottom are exclusive: (5, 5) lies inside the
    // mark and (20, 20) outside.
    RECT mark{2, 2, 10, 10};
    FillRect(dc, &mark, red);
    ReleaseDC(top, dc);
    QImage shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(250, 0, 0));
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(10, 200, 30));
    EXPECT_EQ(gPaints, paintsBefore); // shown without another WM_PAINT
    RECT other{20, 20, 30, 30};
    // PaintProc fills the whole client area again, so the red left at (5, 5) shows that its
    // drawing was clipped to this rectangle.
    InvalidateRect(top, &other, TRUE);
    shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(250, 0, 0)); // outside the repainted area
    // Now the marked area itself is invalid, so the window's own painting replaces the red.
    InvalidateRect(top, &mark, TRUE);
    shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(10, 200, 30));
    DeleteObject(red);
    DestroyWindow(top);
}
