#include <gtest/gtest.h>

#include <QApplication>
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

namespace {

void EnsureQtApp() {
    static QApplication* app = [] {
        static int argc = 1;
        static char name[] = "ktappkit_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

class SmallControlsTest : public ::testing::Test {
protected:
    static void Flush() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void SetUp() override {
        EnsureQtApp();
        Flush();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
    }
    void TearDown() override {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        Flush();
    }
    CWinApp app;
    CFrameWnd* frame = nullptr;
};

HICON ShownOn(CButton& button) {
    return reinterpret_cast<HICON>(button.SendMessage(BM_GETIMAGE, IMAGE_ICON, 0));
}

TEST_F(SmallControlsTest, FlasherAlternatesTheIconsAndStopsOnTheFirst) {
    CButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_ICON, CRect(0, 0, 30, 30), frame, 300));
    CIconButtonFlasher flasher;
    flasher.SetIcons(32512, 32515);  // system icons, found when no module holds the ids
    const HICON first = LoadIconA(nullptr, IDI_APPLICATION);
    const HICON second = LoadIconA(nullptr, IDI_WARNING);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(flasher.GetShownIcon(), first);
    flasher.SetButton(&button);
    EXPECT_EQ(ShownOn(button), first);
    flasher.Flash();
    EXPECT_EQ(ShownOn(button), second);
    flasher.Flash();
    EXPECT_EQ(ShownOn(button), first);

    flasher.Activate(true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    RunModalLoop([&] { return ShownOn(button) == second || std::chrono::steady_clock::now() >= end; });
    EXPECT_EQ(ShownOn(button), second);  // the timer flashed it
    flasher.Activate(false);
    EXPECT_EQ(ShownOn(button), first);
}

TEST_F(SmallControlsTest, TooltipButtonKeepsOneToolAndIgnoresANullText) {
    CTooltipButton button;
    ASSERT_TRUE(button.Create("Go", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 24), frame, 301));
    button.SetTooltipText(nullptr);
    EXPECT_EQ(button.GetToolTip().m_hWnd, nullptr);
    button.SetTooltipText("Start the conversion");
    ASSERT_NE(button.GetToolTip().m_hWnd, nullptr);
    EXPECT_EQ(button.GetToolTip().GetToolCount(), 1);
    button.MakeTooltip("Start all conversions");
    EXPECT_EQ(button.GetToolTip().GetToolCount(), 1);
    button.ActivateTooltip(false);
    MSG move{button.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(button.PreTranslateMessage(&move));  // relayed, not consumed
}

}  // namespace
