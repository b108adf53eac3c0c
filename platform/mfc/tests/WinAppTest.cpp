// The application object: start-up, the loop with idle work, the end of the loop with the main
// window, profile settings in the registry store and the INI file, message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/tests/MfcTestSupport.h"
#include "platform/mfc/tests/data/MfcTestIds.h"
#include "platform/user/ModalHook.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Registry.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/TempHome.h"

namespace {

// Numbers from WM_APP upwards are left to applications, so this one does not collide with a system
// message.
constexpr UINT kWmStep = WM_APP + 9;

// Counts the live CLoopFrame objects. The tests never delete a frame, so a return to zero shows
// that it freed itself.
int gFramesAlive = 0;

class CLoopFrame : public CFrameWnd {
public:
    CLoopFrame() { ++gFramesAlive; }
    ~CLoopFrame() override { --gFramesAlive; }
    // Borrowed from the application, which sets it before the window is created and must outlive
    // the frame.
    std::vector<std::string>* events = nullptr;

protected:
    // Each step posts the next: 0 posts 1, 1 posts 2, and 2 destroys the window. Nothing after
    // DestroyWindow may touch a member, since the frame deletes itself along with its window.
    LRESULT OnStep(WPARAM wParam, LPARAM)
    {
        events->push_back("step " + std::to_string(wParam));
        if (wParam == 2)
            DestroyWindow(); // the main window going ends the loop
        else
            PostMessage(kWmStep, wParam + 1, 0);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLoopFrame, CFrameWnd)
    ON_MESSAGE(kWmStep, OnStep)
END_MESSAGE_MAP()

class CLoopApp : public CWinApp {
public:
    CLoopApp() : CWinApp("Loop Test") {}
    std::vector<std::string> events;
    // Returned only after the main window exists, so FALSE gives the failure path a window to
    // clean up.
    BOOL initResult = TRUE;
    bool started = false;

    BOOL InitInstance() override
    {
        events.push_back("init");
        // There is no matching delete: the frame frees itself when its window is destroyed.
        auto* frame = new CLoopFrame;
        frame->events = &events;
        if (!frame->CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr))
            return FALSE;
        m_pMainWnd = frame;
        return initResult;
    }
    // Records only the first idle call of a run, so "idle 0", "idle 1", "idle 2" in a row leave
    // just "idle 0". This keeps the list independent of how often the loop idles.
    BOOL OnIdle(LONG lCount) override
    {
        if (events.empty() || events.back().rfind("idle", 0) != 0)
            events.push_back("idle " + std::to_string(lCount));
        if (!started && m_pMainWnd != nullptr) {
            started = true; // the first idle starts the work
            // Posting the first step from here ensures that at least one idle call comes before
            // any step.
            m_pMainWnd->PostMessage(kWmStep, 0, 0);
        }
        // The base class does its own idle work, and its result decides whether the loop asks for
        // more.
        return CWinApp::OnIdle(lCount);
    }
    int ExitInstance() override
    {
        events.push_back("exit");
        // An unusual value, so that finding it as the result of AfxWinMain shows it came from
        // here.
        return 17;
    }
};

class WinAppTest : public ::testing::Test {
protected:
    void SetUp() override { kttest::EnsureMfcQtApp(); }
    kttest::TempHome home;
};

TEST_F(WinAppTest, RunServesMessagesWithIdleWorkAndEndsWhenTheMainWindowGoes)
{
    // Constructing the object is enough to make it the current application, as the next check
    // shows.
    CLoopApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(AfxGetAppName(), "Loop Test");
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_HIDE), 17);
    EXPECT_EQ(app.events.front(), "init");
    EXPECT_EQ(app.events.back(), "exit");
    std::vector<std::string> steps;
    // The idle entries between the steps depend on timing, so only the steps are compared exactly.
    for (const std::string& e : app.events)
        if (e.rfind("step", 0) == 0)
            steps.push_back(e);
    EXPECT_EQ(steps, (std::vector<std::string>{"step 0", "step 1", "step 2"}));
    ASSERT_GE(app.events.size(), 3u);
    EXPECT_EQ(app.events[1], "idle 0") << "the loop idles before it serves the first message";
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(gFramesAlive, 0) << "the frame deleted itself";
}

TEST_F(WinAppTest, AFailedInitInstanceDestroysTheMainWindowAndExits)
{
    CLoopApp app;
    app.initResult = FALSE;
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_HIDE), 17);
    // No idle or step entry appears because the loop never ran, yet ExitInstance is still called
    // and supplies the exit code.
    EXPECT_EQ(app.events, (std::vector<std::string>{"init", "exit"}));
    EXPECT_EQ(gFramesAlive, 0);
    // The quit the main window posted as it went is still queued: take it away.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

TEST_F(WinAppTest, ProfileSettingsGoToTheRegistryKeyOnceOneIsSet)
{
    CWinApp app("Profile Test");
    app.SetRegistryKey(IDS_APP_KEY); // "Test Maker" from the string table
    ASSERT_STREQ(app.m_pszRegistryKey, "Test Maker");
    // The title holds a two-byte UTF-8 character, which must come back byte for byte.
    EXPECT_TRUE(app.WriteProfileString("Window", "Title", "caf\xC3\xA9 ok"));
    // A negative number is stored as an unsigned 32-bit value, here 0xFFFFFD80, so the readers
    // below cast it back to int.
    EXPECT_TRUE(app.WriteProfileInt("Window", "Width", -640));
    EXPECT_STREQ(app.GetProfileString("Window", "Title", "none"), "caf\xC3\xA9 ok");
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Window", "Width", 5)), -640);
    EXPECT_STREQ(app.GetProfileString("Window", "Missing", "fallback"), "fallback");
    EXPECT_EQ(app.GetProfileInt("Nowhere", "Width", 33), 33u);
    // A text value is not a number.
    EXPECT_EQ(app.GetProfileInt("Window", "Title", 8), 8u);

    // Where the store keeps them, read without the application.
    HKEY key = nullptr;
    // The path is made of the registry key name, the application name and the section, in that
    // order.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test Maker\\Profile Test\\Window", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    EXPECT_EQ(
        RegQueryValueExA(key, "Width", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(static_cast<int>(value), -640);
    RegCloseKey(key);

    // A null value removes the one entry, so the default is returned again.
    EXPECT_TRUE(app.WriteProfileString("Window", "Title", nullptr));
    EXPECT_STREQ(app.GetProfileString("Window", "Title", "gone"), "gone");
    // A null entry name removes the whole section, Width included, and its registry key can then
    // no longer be opened.
    EXPECT_TRUE(app.WriteProfileString("Window", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt("Window", "Width", 1), 1u);
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test Maker\\Profile Test\\Window", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
}

TEST_F(WinAppTest, WithoutARegistryKeyTheSettingsLiveInTheApplicationsIniFile)
{
    CWinApp app("Ini Test");
    // The file takes its name from the application's name, since no registry key was set.
    const std::string file = GetUserFilePath("Ini Test.ini");
    EXPECT_STREQ(app.GetProfileFilePath(), file.c_str());
    const std::string longText(5000, 'x');
    EXPECT_TRUE(app.WriteProfileString("Paths", "Long", longText.c_str()));
    EXPECT_TRUE(app.WriteProfileInt("Paths", "Count", 123456));
    EXPECT_EQ(std::string(app.GetProfileString("Paths", "Long")), longText)
        << "no length limit on a value";
    EXPECT_EQ(app.GetProfileInt("Paths", "Count", 0), 123456u);
    char buffer[32] = {0};
    // Reads the file without the application, which shows that a number is kept there as plain
    // decimal text.
    GetPrivateProfileStringA("Paths", "Count", "", buffer, sizeof(buffer), file.c_str());
    EXPECT_STREQ(buffer, "123456");
}

TEST_F(WinAppTest, MessageBoxesAreOwnedByTheMainWindowAndCaptionedWithTheAppName)
{
    CWinApp app("Box Test");
    // Made with new and never deleted here, because a frame window frees itself when it is
    // destroyed.
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    CModalRequest seen;
    // Answers the box in place of a user: true means the request was handled, and the result
    // becomes the return value of AfxMessageBox. The request is copied so that it can be checked
    // afterwards.
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        seen = request;
        *result = IDNO;
        return true;
    });
    EXPECT_EQ(AfxMessageBox("Replace the file?", MB_YESNO), IDNO);
    EXPECT_EQ(seen.kind, EModalKind::MessageBox);
    EXPECT_EQ(seen.text, "Replace the file?");
    EXPECT_EQ(seen.caption, "Box Test");
    EXPECT_EQ(seen.owner, frame->m_hWnd);
    // The type may also carry icon bits, so only the button part is compared.
    EXPECT_EQ(seen.type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(AfxGetMainWnd(), frame);
    frame->DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg;
    // Empties the queue, as after the failed start above, so that no leftover quit ends the loop
    // of a later test on this thread.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

} // namespace
