// System colours come from the application's palette and follow a change of it at run time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include "platform/user/GdiObjects.h"
#include "platform/user/Messages.h"
#include "platform/user/tests/UserTestSupport.h"
#include "testsupport/TestPalettes.h"

namespace {

// A COLORREF holds red in its lowest byte and has no alpha, so the colour (1, 2, 3) becomes
// 0x030201.
COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Both windows of the test count into this one number, as they share the window procedure.
int gColorChanges = 0;
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOLORCHANGE)
        ++gColorChanges;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(SysColors, ComeFromTheApplicationPaletteAndFollowItsChange)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    kttest::PaletteScope restore;
    HWND top = CreateWindowExA(0, kttest::ClassFor(CountingProc), "top", WS_OVERLAPPEDWINDOW, 0, 0,
                               100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    HWND child = CreateWindowExA(0, kttest::ClassFor(CountingProc), "child", WS_CHILD, 0, 0, 10, 10,
                                 top, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    const QPalette before = QApplication::palette();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ToColorRef(before.color(QPalette::Button)));
    // Starts the count after both windows exist, so nothing sent during their creation is
    // included.
    gColorChanges = 0;

    const QPalette dark = kttest::DarkPalette();
    QApplication::setPalette(dark);
    // The change is delivered through the event loop, so the colours and the count are read only
    // after it has run.
    QCoreApplication::processEvents();

    struct Case {
        int index;
        QPalette::ColorRole role;
    };
    // The Active group is named explicitly because a palette may hold other colours for inactive
    // and disabled windows.
    for (const Case c :
         {Case{COLOR_BTNFACE, QPalette::Button}, Case{COLOR_WINDOW, QPalette::Base},
          Case{COLOR_WINDOWTEXT, QPalette::Text}, Case{COLOR_BTNTEXT, QPalette::ButtonText},
          Case{COLOR_HIGHLIGHT, QPalette::Highlight},
          Case{COLOR_HIGHLIGHTTEXT, QPalette::HighlightedText},
          Case{COLOR_INFOBK, QPalette::ToolTipBase}, Case{COLOR_MENU, QPalette::Window}})
        EXPECT_EQ(GetSysColor(c.index), ToColorRef(dark.color(QPalette::Active, c.role)))
            << "colour " << c.index;
    // The stock brush of a colour paints the new colour.
    auto* face = dynamic_cast<CGdiBrush*>(GdiObjectOf(GetSysColorBrush(COLOR_BTNFACE)));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->color, ToColorRef(dark.color(QPalette::Button)));
    // Only the top-level window is told, once.
    EXPECT_EQ(gColorChanges, 1);

    QApplication::setPalette(before);
    QCoreApplication::processEvents();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ToColorRef(before.color(QPalette::Button)));
    // The counter was not reset, so restoring the palette adds exactly one to the earlier 1.
    EXPECT_EQ(gColorChanges, 2);
    DestroyWindow(top);
}

TEST(SysColors, IndicesOutsideTheTableAnswerNothing)
{
    // A colour of 0 is also plain black, so the null brush below is the clearer sign of an index
    // outside the table. COLOR_MENUBAR is the last one inside it.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(COLOR_MENUBAR + 1), 0u);
    EXPECT_EQ(GetSysColorBrush(COLOR_MENUBAR + 1), nullptr);
    EXPECT_NE(GetSysColorBrush(COLOR_MENUBAR), nullptr);
}

} // namespace
