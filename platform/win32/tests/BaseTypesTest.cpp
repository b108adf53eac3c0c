/*
 * Exercises the base layer through its single combined header: GUID text, packed codes, result
 * codes, the per-thread last error, key states and interlocked counters. Expected values are
 * written out as literals, so a changed width, byte order or return convention shows up as a
 * mismatch.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/win32/Windows.h"

namespace {

TEST(Guid, FormatsAndParsesTheTextForm)
{
    const GUID graph = {
        0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
    EXPECT_EQ("{E436EBB3-524F-11CE-9F53-0020AF0BA770}", GuidToString(graph));

    GUID parsed{};
    ASSERT_TRUE(GuidFromString("{e436ebb3-524f-11ce-9f53-0020af0ba770}", &parsed));
    EXPECT_EQ(graph, parsed);
    ASSERT_TRUE(GuidFromString("E436EBB3-524F-11CE-9F53-0020AF0BA770", &parsed));
    EXPECT_EQ(graph, parsed);

    // Apart from the empty string, each text breaks one thing: a digit short, no closing brace, a
    // missing hyphen, a trailing character, a digit that is not hexadecimal.
    for (const char* bad :
         {"", "{E436EBB3-524F-11CE-9F53-0020AF0BA77}", "{E436EBB3-524F-11CE-9F53-0020AF0BA770",
          "{E436EBB3-524F-11CE-9F530020AF0BA770}", "{E436EBB3-524F-11CE-9F53-0020AF0BA770}x",
          "{G436EBB3-524F-11CE-9F53-0020AF0BA770}"}) {
        GUID untouched = graph;
        EXPECT_FALSE(GuidFromString(bad, &untouched)) << bad;
        // A failed parse must leave the output as it was.
        EXPECT_EQ(graph, untouched);
    }
}

TEST(BaseTypes, FourCharacterCodes)
{
    // Media FourCCs keep the first character in the lowest byte; change codes in the highest.
    EXPECT_EQ(0x32595559u, FourCC("YUY2"));
    EXPECT_EQ(0x6C697375u, BigEndianCode("lisu"));
    EXPECT_EQ(0x00030201u, RGB(1, 2, 3));
    EXPECT_EQ(0x1234, LOWORD(0xABCD1234));
    EXPECT_EQ(0xABCD, HIWORD(0xABCD1234));
}

TEST(BaseTypes, ResultCodes)
{
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_FAIL));
    // The failure bit, facility 7 and code 2 combine to 0x80070002. ERROR_SUCCESS is the exception
    // and maps to plain S_OK.
    EXPECT_EQ(static_cast<HRESULT>(0x80070002), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(S_OK, HRESULT_FROM_WIN32(ERROR_SUCCESS));
    EXPECT_EQ(2u, HRESULT_CODE(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
}

TEST(BaseTypes, LastErrorIsPerThread)
{
    SetLastError(ERROR_PATH_NOT_FOUND);
    // Starting at 1 makes the expected 0 proof that the new thread read its own error value.
    DWORD other = 1;
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(0u, other);
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
}

// 0x8000 sets the top bit of a SHORT, which makes it negative; the tests therefore read "down"
// from the sign.
SHORT ShiftDown(int key) { return key == VK_SHIFT ? static_cast<SHORT>(0x8000) : 0; }

TEST(Keyboard, AllKeysUpWithoutAWindowSystem)
{
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    const KeyStateProvider previous = SetKeyStateProvider(ShiftDown);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    SetKeyStateProvider(previous);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST(Interlocked, CountsFromManyThreads)
{
    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                InterlockedIncrement(&counter);
        });
    for (auto& t : threads)
        t.join();
    // 8 threads of 10000 increments each; a lost update would leave less.
    EXPECT_EQ(80000, counter);
    EXPECT_EQ(80000, InterlockedCompareExchange(&counter, 5, 80000));
    EXPECT_EQ(5, counter);
    // The comparand 4 differs from the 5 held, so nothing is stored, and the old value comes back
    // either way. Exchange also returns the old value, while decrement returns the new one.
    EXPECT_EQ(5, InterlockedCompareExchange(&counter, 9, 4));
    EXPECT_EQ(5, InterlockedExchange(&counter, 7));
    EXPECT_EQ(6, InterlockedDecrement(&counter));
}

} // namespace
