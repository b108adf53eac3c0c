// The hot-key listener: identifiers, flags and broadcasts, the keys it refuses, and keys pressed
// through the X server of an Xvfb screen of the test's own reaching msgHotKeyPressed (skipped,
// saying why, where Xvfb or its XTest extension is missing).
#include "sysutil/CHotKeyListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/CListener.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/HResult.h"
#include "platform/x11/HotKeys.h"
#include "testsupport/XvfbServer.h"

using namespace kttest;

namespace {

constexpr unsigned char kVirtualKeyF9 = 0x78;

class CPressRecorder : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        if (message != msgHotKeyPressed)
            return CListener::ListenToMessage(message, data1, data2);
        flags.push_back(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(data1)));
        EXPECT_EQ(data2, nullptr);
        return true;
    }
    std::vector<unsigned long> flags;
};

CHotKeyListener* gListener = nullptr; // the listener the test window hands its hot keys to

LRESULT HotKeyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HOTKEY && gListener != nullptr) {
        gListener->Process(static_cast<int>(wParam));
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A hidden window whose owner passes its hot keys to the listener, as a main window does.
class HotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &HotKeyWindowProc;
        wc.lpszClassName = "HotKeyTestWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "HotKeyTestWindow", "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        listener.SetWindow(window);
        listener.AddListener(&recorder);
        gListener = &listener;
    }
    void TearDown() override
    {
        listener.Reset();
        gListener = nullptr;
        DestroyWindow(window);
    }
    // Serves the thread's messages until a press arrives; a missing press fails after a while.
    void WaitForPresses(size_t count)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (recorder.flags.size() < count && std::chrono::steady_clock::now() < giveUp) {
            MSG msg;
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    HWND window = nullptr;
    CHotKeyListener listener;
    CPressRecorder recorder;
};

} // namespace

TEST_F(HotKeyTest, ProcessOfAnUnknownIdentifierBroadcastsNothing)
{
    listener.Process(0x2345);
    listener.Process(0);
    EXPECT_TRUE(recorder.flags.empty());
    EXPECT_EQ(listener.GetFlagById(0x2345), 0u);
}

TEST_F(HotKeyTest, IdentifiersOutsideTheAtomRangeAreRefused)
{
    // 0 and 0xC000 and above are no integer atoms; without a display nothing gets that far.
    for (unsigned long flag : {0x0UL, 0x10000UL, 0xC000UL, 0x1FFFFUL}) {
        EXPECT_FALSE(listener.Add(flag, true, false, false, kVirtualKeyF9)) << flag;
    }
    EXPECT_EQ(listener.GetCount(), 0);
}

TEST_F(HotKeyTest, WithoutADisplayAKeyIsRefusedAndNotKept)
{
    StNoDisplay noDisplay;
    std::string why;
    EXPECT_FALSE(HotKeysAvailable(&why));
    EXPECT_NE(why.find("X11 display"), std::string::npos);
    EXPECT_FALSE(listener.Add(0x12345, true, false, true, kVirtualKeyF9));
    EXPECT_EQ(listener.GetCount(), 0);
    EXPECT_EQ(listener.GetFlagById(0x2345), 0u);
    listener.Process(0x2345);
    EXPECT_TRUE(recorder.flags.empty());
}

class HotKeyXvfbTest : public HotKeyTest {
protected:
    void SetUp() override
    {
        if (!HaveXvfb())
            GTEST_SKIP() << "Xvfb is not installed; system hot keys need an X11 screen.";
        xvfb = std::make_unique<StXvfb>(320, 240);
        ASSERT_TRUE(xvfb->Running());
        client = std::make_unique<CXClient>();
        ASSERT_TRUE(client->Connected());
        if (!client->CanPressKeys())
            GTEST_SKIP() << "The X server has no XTest extension to press keys with.";
        HotKeyTest::SetUp();
    }
    void TearDown() override
    {
        if (window != nullptr)
            HotKeyTest::TearDown();
        client.reset();
        xvfb.reset();
    }
    std::unique_ptr<StXvfb> xvfb;
    std::unique_ptr<CXClient> client;
};

TEST_F(HotKeyXvfbTest, APressedKeyBroadcastsItsFlag)
{
    ASSERT_TRUE(listener.Add(0x12345, true, false, true, kVirtualKeyF9));
    ASSERT_TRUE(listener.Add(0x00777, false, true, false, 'K'));
    EXPECT_EQ(listener.GetFlagById(0x2345), 0x12345u);
    EXPECT_EQ(listener.GetFlagById(0x777), 0x777u);
    // The key without its modifiers, and with others, is not the hot key.
    client->PressKey("F9", false, false, false);
    client->PressKey("F9", true, false, false);
    client->PressKey("F9", true, false, true);
    client->PressKey("k", false, true, false);
    WaitForPresses(2);
    EXPECT_EQ(recorder.flags, (std::vector<unsigned long>{0x12345, 0x777}));
}

TEST_F(HotKeyXvfbTest, KeysOfEachKindReachTheirFlags)
{
    const struct {
        unsigned char virtualKey;
        const char* keyName;
        bool alt;
    } keys[] = {{0x1B, "Escape", false}, {'5', "5", true},
                {0x63, "KP_3", false},   {0xBC, "comma", true},
                {0x24, "Home", false},   {0x7B, "F12", false},
                {0x20, "space", true},   {0xDB, "bracketleft", false}};
    std::vector<unsigned long> expected;
    for (size_t i = 0; i < std::size(keys); ++i) {
        const unsigned long flag = 0x100 + i;
        ASSERT_TRUE(listener.Add(flag, true, keys[i].alt, false, keys[i].virtualKey))
            << keys[i].keyName;
        expected.push_back(flag);
    }
    for (const auto& key : keys)
        client->PressKey(key.keyName, true, key.alt, false);
    WaitForPresses(expected.size());
    EXPECT_EQ(recorder.flags, expected);
    // A virtual key with no key behind it is refused.
    EXPECT_FALSE(listener.Add(0x200, true, false, false, 0xFF));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(HotKeyXvfbTest, AResetGivesTheKeysBack)
{
    ASSERT_TRUE(listener.Add(0x0042, true, true, false, 'Q'));
    listener.Reset();
    EXPECT_EQ(listener.GetCount(), 0);
    // Another program can take the key now, and this one can have it again after that.
    CHotKeyListener second;
    second.SetWindow(window);
    EXPECT_TRUE(second.Add(0x0042, true, true, false, 'Q'));
}

TEST_F(HotKeyXvfbTest, AKeyAnotherProgramHoldsIsRefusedAndNotKept)
{
    client->GrabKey("F9", true, false, false);
    EXPECT_FALSE(listener.Add(0x0101, true, false, false, kVirtualKeyF9));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
    EXPECT_EQ(listener.GetCount(), 0);
    EXPECT_EQ(listener.GetFlagById(0x0101), 0u);
    // The identifier is free for a key that can be had.
    EXPECT_TRUE(listener.Add(0x0101, true, false, true, kVirtualKeyF9));
}

TEST_F(HotKeyXvfbTest, TwoFlagsWithTheSameIdentifierCannotShareIt)
{
    ASSERT_TRUE(listener.Add(0x10005, true, false, false, 'A'));
    EXPECT_FALSE(listener.Add(0x20005, true, false, false, 'B'));
    EXPECT_EQ(listener.GetCount(), 1);
    client->PressKey("b", true, false, false);
    client->PressKey("a", true, false, false);
    WaitForPresses(1);
    EXPECT_EQ(recorder.flags, (std::vector<unsigned long>{0x10005}));
}

TEST_F(HotKeyXvfbTest, OneKeyCannotBeTakenTwice)
{
    ASSERT_TRUE(listener.Add(0x0010, false, false, true, 'Z'));
    EXPECT_FALSE(listener.Add(0x0011, false, false, true, 'Z'));
    EXPECT_EQ(listener.GetCount(), 1);
}
