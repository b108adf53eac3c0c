/*
 * Answers each metric from one switch: window parts get constants, while the screen entries go
 * through a helper that works the size out afresh on each call. The helper prefers the size set by
 * tests, then Qt's primary screen, then a fixed fallback. The test size sits in atomics shared by
 * the whole process, so a test that sets it has to set it back to 0, 0.
 */
#include "platform/user/SystemMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <atomic>

namespace {
std::atomic<int> gScreenWidth{0};
std::atomic<int> gScreenHeight{0};

SIZE ScreenSize()
{
    const int w = gScreenWidth.load();
    const int h = gScreenHeight.load();
    // Both must be positive for the test size to count, so 800 x 0 falls through to the desktop.
    if (w > 0 && h > 0)
        return SIZE{w, h};
    // A program with only a QCoreApplication, or none, has no screen to ask.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize size = screen->size();
            if (size.width() > 0 && size.height() > 0)
                return SIZE{size.width(), size.height()};
        }
    }
    return SIZE{1024, 768};
}
} // namespace

void SetScreenSizeForTests(int width, int height)
{
    gScreenWidth = width;
    gScreenHeight = height;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN:
        return ScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN:
        return ScreenSize().cy;
    case SM_CYFULLSCREEN:
        // One caption less than the screen, the 19 that SM_CYCAPTION gives: 768 becomes 749.
        // Change the two together.
        return ScreenSize().cy - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    // SM_CXFIXEDFRAME and SM_CYFIXEDFRAME have the values of these two and land here; labels of
    // their own would not compile.
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CMONITORS:
        return 1;
    default:
        return 0;
    }
}
