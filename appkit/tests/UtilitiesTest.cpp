/*
 * Tests the static helper classes for IP addresses, drawing, window placement and opening links.
 * Expected values are mostly worked out apart from the helpers, by separate arithmetic or by
 * counting pixels on a memory bitmap. The window tests use a registered window class whose
 * procedure counts text changes. The shell test puts in its own open handler, so no real program
 * is started.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "appkit/UDrawingUtils.h"
#include "appkit/UIpUtils.h"
#include "appkit/UShellUtils.h"
#include "appkit/UWindowsUtils.h"
#include "platform/mfc/CDC.h"
#include "platform/shell/Shell.h"
#include "platform/user/Gdi.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"

namespace {

TEST(IpUtilsTest, TextsAndNumbersMostSignificantFirst)
{
    struct SCase {
        const char* text;
        ULONG bytes[4];
    };
    // Missing parts count as 0, a part over 255 keeps its low byte (300 gives 44), and a part ends
    // its number at the first character that is not a digit, so "1x" is 1.
    const SCase cases[] = {
        {"192.168.1.20", {192, 168, 1, 20}},
        {"10.1", {10, 1, 0, 0}},
        {"300.1.2.3", {300 % 256, 1, 2, 3}},
        {"1x.2.3.4", {1, 2, 3, 4}},
        {"", {0, 0, 0, 0}},
        {"255.255.255.255", {255, 255, 255, 255}},
    };
    for (const SCase& c : cases) {
        const ULONG expected =
            (c.bytes[0] << 24) | (c.bytes[1] << 16) | (c.bytes[2] << 8) | c.bytes[3];
        EXPECT_EQ(UIpUtils::ParseIpAddress(c.text), expected) << c.text;
    }
    // The last case: the digits' value modulo 256, computed independently.
    unsigned long long longPart = 0;
    // Taking the remainder at each digit keeps the number small without changing the result. A
    // power of ten with eight or more zeros is divisible by 256, so this run of nines gives 255.
    for (char ch : std::string("99999999999999999999"))
        longPart = (longPart * 10 + (ch - '0')) % 256;
    EXPECT_EQ(UIpUtils::ParseIpAddress("99999999999999999999.0.0.1") >> 24, longPart);
    EXPECT_EQ(UIpUtils::ParseIpAddress(nullptr), 0u);
    // Formatting and parsing must undo each other, also at both ends of the range; 0xC0A80114 is
    // 192.168.1.20.
    for (ULONG address : {0x01020304u, 0xC0A80114u, 0xFFFFFFFFu, 0u}) {
        const CString text = UIpUtils::FormatIpAddress(address);
        EXPECT_EQ(UIpUtils::ParseIpAddress(text), address) << text.GetString();
    }
    EXPECT_STREQ(UIpUtils::FormatIpAddress(0x01020304u), "1.2.3.4");
}

// A memory context over a white 200 x 200 bitmap.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = GetDC(nullptr);
        ASSERT_TRUE(dc.CreateCompatibleDC(CDC::FromHandle(screen)));
        ASSERT_TRUE(target.CreateCompatibleBitmap(CDC::FromHandle(screen), 200, 200));
        old = dc.SelectObject(&target);
        RECT all{0, 0, 200, 200};
        CBrush white(RGB(255, 255, 255));
        dc.FillRect(&all, &white);
    }
    void TearDown() override
    {
        // The bitmap member is destroyed before the context member, so it has to be selected out
        // here first.
        dc.SelectObject(old);
        ReleaseDC(nullptr, screen);
    }
    // Scans the whole bitmap for exact matches. The box it gives holds the first and last matching
    // pixels, so right and bottom are inside it, unlike in a usual RECT. With no match it stays
    // inverted at 1000, 1000, -1, -1.
    int CountColored(COLORREF color, RECT* box)
    {
        int count = 0;
        RECT found{1000, 1000, -1, -1};
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (dc.GetPixel(x, y) == color) {
                    ++count;
                    found.left = std::min<LONG>(found.left, x);
                    found.top = std::min<LONG>(found.top, y);
                    found.right = std::max<LONG>(found.right, x);
                    found.bottom = std::max<LONG>(found.bottom, y);
                }
        if (box)
            *box = found;
        return count;
    }
    HDC screen = nullptr;
    CDC dc;
    CBitmap target;
    CBitmap* old = nullptr;
};

TEST_F(DrawingTest, FillRectIncludesTheRightAndBottomEdges)
{
    RECT rect{0, 0, 9, 9};
    UDrawingUtils::FillRect(&dc, &rect, RGB(255, 0, 0));
    RECT box;
    // Columns and rows 0 to 9 make 10 x 10 = 100 pixels; the plain GDI call leaves out the far
    // edges and would fill 81.
    EXPECT_EQ(CountColored(RGB(255, 0, 0), &box), 100);
    EXPECT_EQ(box.right, 9);
    EXPECT_EQ(box.bottom, 9);
}

TEST_F(DrawingTest, DrawBitmapCentresTheBitmap)
{
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(CDC::FromHandle(screen), 31, 21));
    {
        CDC source;
        ASSERT_TRUE(source.CreateCompatibleDC(&dc));
        CBitmap* previous = source.SelectObject(&picture);
        RECT all{0, 0, 31, 21};
        CBrush blue(RGB(0, 0, 255));
        source.FillRect(&all, &blue);
        // A bitmap can be selected into only one context at a time, so it must be free again
        // before DrawBitmap uses it.
        source.SelectObject(previous);
    }
    UDrawingUtils::DrawBitmap(&dc, &picture, 100, 100);
    RECT box;
    EXPECT_EQ(CountColored(RGB(0, 0, 255), &box), 31 * 21);
    // Half of an odd size is rounded down: 31 gives 15 and 21 gives 10, so the picture starts at
    // 85, 90.
    EXPECT_EQ(box.left, 100 - (31 >> 1));
    EXPECT_EQ(box.top, 100 - (21 >> 1));
}

TEST(ArrowTest, HeadCornersFollowTheLine)
{
    struct SCase {
        POINT from, to;
        int size;
    };
    // A horizontal line, a vertical one, a slanted one of length 100 with an odd head size, and a
    // line with no length.
    const SCase cases[] = {{{0, 50}, {100, 50}, 10},
                           {{50, 0}, {50, 100}, 10},
                           {{0, 0}, {60, 80}, 9},
                           {{5, 5}, {5, 5}, 4}};
    for (const SCase& c : cases) {
        POINT corners[3];
        UDrawingUtils::GetArrowHead(c.from, c.to, c.size, corners);
        EXPECT_EQ(corners[0].x, c.to.x);
        EXPECT_EQ(corners[0].y, c.to.y);
        // Independently: the two corners lie size back along the line, size / 2 to each side.
        const double len = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        // A line without length has no direction, so the head is expected to point right, as if
        // along (1, 0).
        const double ux = len > 0 ? (c.to.x - c.from.x) / len : 1.0;
        const double uy = len > 0 ? (c.to.y - c.from.y) / len : 0.0;
        // Whole-number division: a head of size 9 reaches 4 to each side.
        const int half = c.size / 2;
        for (int i = 0; i < 2; ++i) {
            const double side = i == 0 ? half : -half;
            // For the slanted line the direction is (0.6, 0.8), so the first corner is at 60 - 5.4
            // - 3.2 = 51.4 and 80 - 7.2 + 2.4 = 75.2. The tolerance of one pixel leaves room for
            // rounding to whole points.
            const double x = c.to.x - c.size * ux - side * uy;
            const double y = c.to.y - c.size * uy + side * ux;
            EXPECT_NEAR(corners[i + 1].x, x, 1.0);
            EXPECT_NEAR(corners[i + 1].y, y, 1.0);
        }
    }
    // The horizontal case lands exactly.
    POINT corners[3];
    UDrawingUtils::GetArrowHead({0, 50}, {100, 50}, 10, corners);
    EXPECT_EQ(corners[1].x, 90);
    // Minimum and maximum are compared, so this check does not depend on which corner comes first.
    EXPECT_EQ(std::min(corners[1].y, corners[2].y), 45);
    EXPECT_EQ(std::max(corners[1].y, corners[2].y), 55);
}

TEST(DrawingObjectsTest, MadeOnceOnFirstUse)
{
    // Asked for without calling Initialize, so the getter itself has to make the objects.
    CFont* font = UDrawingUtils::GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->m_hObject, nullptr);
    EXPECT_TRUE(UDrawingUtils::IsInitialized());
    // False means that there was nothing left to make. The same font pointer afterwards shows that
    // the objects were not replaced.
    EXPECT_FALSE(UDrawingUtils::Initialize());
    EXPECT_EQ(UDrawingUtils::GetFont(), font);
    EXPECT_NE(UDrawingUtils::GetRedBrush().m_hObject, nullptr);
    LOGBRUSH brush{};
    // The colour is read back from the GDI object, not from the class that made it.
    ASSERT_NE(GetObjectA(UDrawingUtils::GetLightBlueBrush().m_hObject, sizeof brush, &brush), 0);
    EXPECT_EQ(brush.lbColor, RGB(174, 174, 255));
}

// A global, because a window procedure is a plain function without access to the fixture; the test
// that uses it sets it to 0 first.
int gSetTextCount = 0;
// Counts and then passes the message on, so the text is still stored by the default handling.
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        ++gSetTextCount;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowsUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs once per process and keeps the result: registering the same class name again for
        // the next test would fail.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &CountingProc;
            wc.lpszClassName = "KtUtilsTestWindow";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "KtUtilsTestWindow", "parent", WS_OVERLAPPED, 50, 60, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        a = CreateWindowExA(0, "KtUtilsTestWindow", "a", WS_CHILD | WS_VISIBLE, 10, 20, 100, 40,
                            parent, nullptr, nullptr, nullptr);
        // Made without WS_VISIBLE, so the replace test can see it being shown.
        b = CreateWindowExA(0, "KtUtilsTestWindow", "b", WS_CHILD, 150, 120, 30, 25, parent,
                            nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent && a && b);
    }
    // Destroying the parent destroys both children with it.
    void TearDown() override { DestroyWindow(parent); }
    static CRect InParent(HWND hwnd)
    {
        CRect rect;
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(UWindowsUtils::GetInParentRect(CWnd::FromHandle(hwnd), &rect));
        return rect;
    }
    HWND parent = nullptr, a = nullptr, b = nullptr;
};

TEST_F(WindowsUtilsTest, AlignsAndReplacesInParentCoordinates)
{
    EXPECT_EQ(InParent(a), CRect(10, 20, 110, 60));
    CWnd* wa = CWnd::FromHandle(a);
    CWnd* wb = CWnd::FromHandle(b);
    // The cases build on each other, since the second window stays where the last one put it. It
    // is 30 x 25: the right edge 110 gives left 80, and the bottom edge 60 gives top 35. An
    // unknown alignment still succeeds but moves nothing.
    const struct {
        EAlignWindow align;
        CRect expected;
    } cases[] = {{kAlignLeft, CRect(10, 120, 40, 145)},
                 {kAlignRight, CRect(80, 120, 110, 145)},
                 {kAlignTop, CRect(80, 20, 110, 45)},
                 {kAlignBottom, CRect(80, 35, 110, 60)},
                 {static_cast<EAlignWindow>(9), CRect(80, 35, 110, 60)}};
    for (const auto& c : cases) {
        EXPECT_TRUE(UWindowsUtils::AlignWindow(wa, wb, c.align));
        EXPECT_EQ(InParent(b), c.expected) << c.align;
    }
    EXPECT_FALSE(UWindowsUtils::AlignWindow(nullptr, wb, kAlignLeft));
    EXPECT_FALSE(UWindowsUtils::GetInParentRect(nullptr, nullptr));

    UWindowsUtils::ReplaceWindow(wb, wa);
    EXPECT_EQ(InParent(b), InParent(a));
    EXPECT_FALSE(IsWindowVisible(a));
    // Looks at the style bit, because IsWindowVisible also needs a visible parent and this parent
    // is created hidden.
    EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(WindowsUtilsTest, SetsATextOnlyWhenItChanges)
{
    CWnd* wa = CWnd::FromHandle(a);
    // Creating windows may already have added to the count, so it starts again here.
    gSetTextCount = 0;
    UWindowsUtils::SetWindowTextA(wa, "a");
    EXPECT_EQ(gSetTextCount, 0);
    UWindowsUtils::SetWindowTextA(wa, "changed");
    EXPECT_EQ(gSetTextCount, 1);
    CString text;
    wa->GetWindowText(text);
    EXPECT_STREQ(text, "changed");
    // The same text again and a null window both send nothing, so the count stays at 1.
    UWindowsUtils::SetWindowTextA(wa, "changed");
    UWindowsUtils::SetWindowTextA(nullptr, "x");
    EXPECT_EQ(gSetTextCount, 1);
}

TEST(ShellUtilsTest, OpensThroughTheShell)
{
    std::vector<std::string> opened;
    ShellOpenHandler previous = SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    UShellUtils::Open("https://example.org/help");
    UShellUtils::Open("/no/such/file.chm"); // refused, silently
    // The handler refers to a local vector, so the previous one is put back before that vector
    // goes out of scope.
    SetShellOpenHandler(std::move(previous));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/help");
}

} // namespace
