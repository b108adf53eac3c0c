/*
 * Checks that a splash window appears centred and closes on a click or when its time runs out. The
 * window object frees itself with its window, so the tests never delete it and keep only the
 * handle for later checks.
 */
#include "appkit/CSplashWindow.h"

#include <gtest/gtest.h>

#include <chrono>

#include "appkit/tests/data/AppkitTestIds.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/QtTestApp.h"

namespace {

TEST(SplashWindowTest, CentredOnTheScreenAndClosedByAClick)
{
    kttest::EnsureQtApp();
    auto* splash = new CSplashWindow;
    ASSERT_TRUE(splash->Splash(IDB_TEST_SPLASH, 60));
    const HWND window = splash->m_hWnd;
    EXPECT_NE(splash->GetCloseTimer(), 0u);
    RECT rect;
    GetWindowRect(window, &rect);
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(rect.right - rect.left, 31); // the test bitmap's size
    EXPECT_EQ(rect.bottom - rect.top, 21);
    // Integer division rounds down: on a desktop 1920 wide, (1920 - 31) / 2 is 944.
    EXPECT_EQ(rect.left, (desktop.right - 31) / 2);
    EXPECT_EQ(rect.top, (desktop.bottom - 21) / 2);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_BORDER);
    // SendMessage returns only after the window has handled the click, so the next check needs no
    // message loop.
    SendMessageA(window, WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(IsWindow(window)); // closed, and the object freed with its window
}

TEST(SplashWindowTest, ClosesItselfWhenItsTimeIsUp)
{
    kttest::EnsureQtApp();
    auto* splash = new CSplashWindow;
    ASSERT_TRUE(splash->Splash(IDB_TEST_SPLASH, 1));
    const HWND window = splash->m_hWnd;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Brings the loop a message every 50 ms, so its condition, deadline included, is tested even
    // when nothing else arrives.
    const UINT_PTR waker = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {});
    RunModalLoop([&] { return !IsWindow(window) || std::chrono::steady_clock::now() >= end; });
    KillTimer(nullptr, waker);
    EXPECT_FALSE(IsWindow(window));
    MSG msg;
    // Empties the thread's queue so that leftover messages do not reach a later test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

} // namespace
