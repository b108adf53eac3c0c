/*
 * Exercises thread creation, suspension, waiting, exit codes and priorities through the Win32
 * calls. Most tests hand Routine a Shared that lives on their own stack; the routine notes its
 * thread id, may wait for an event, and counts its run last. The tests wait on handles or poll the
 * counter before they read the results. The priority test uses a routine that reports through its
 * exit code instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/win32/Threads.h"

namespace {

// Must outlive the threads that use it. The counters are atomic because several threads may share
// one object.
struct Shared {
    std::atomic<int> runs{0};
    std::atomic<DWORD> id{0};
    HANDLE release = nullptr; // the routine waits for it when set
};

DWORD Routine(LPVOID parameter)
{
    auto* shared = static_cast<Shared*>(parameter);
    shared->id = GetCurrentThreadId();
    if (shared->release)
        WaitForSingleObject(shared->release, INFINITE);
    // The last touch of Shared, so a test that has seen the full count may close release and
    // return.
    ++shared->runs;
    return 42;
}

TEST(Threads, ASuspendedThreadRunsOnlyAfterResume)
{
    Shared shared;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &Routine, &shared, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // With release null the routine would end at once, so a timeout here shows that it has not
    // started.
    EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
    EXPECT_EQ(shared.runs, 0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // ResumeThread returns the suspend count from before the call: 1 here, and 0 below once the
    // thread has ended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(shared.runs, 1);
    EXPECT_EQ(shared.id.load(), id); // the id CreateThread gave is the thread's own
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, AHandleClosedWhileTheThreadRunsIsHarmless)
{
    Shared shared;
    // Manual-reset, so one SetEvent lets both threads through.
    shared.release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, &Routine, &shared, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    HANDLE second = CreateThread(nullptr, 0, &Routine, &shared, 0, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(shared.release);
    EXPECT_EQ(WaitForSingleObject(second, 10000), WAIT_OBJECT_0);
    CloseHandle(second);
    // The first thread's handle is gone, so its end can be seen only in the counter. 1000 rounds
    // of 5 ms give it about five seconds.
    for (int i = 0; i < 1000 && shared.runs < 2; ++i)
        Sleep(5);
    EXPECT_EQ(shared.runs, 2);
    CloseHandle(shared.release);
}

TEST(Threads, WaitingForSeveralThreads)
{
    Shared shared;
    HANDLE threads[3];
    for (HANDLE& thread : threads)
        thread = CreateThread(nullptr, 64 * 1024, &Routine, &shared, 0, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(shared.runs, 3);
    for (HANDLE thread : threads)
        CloseHandle(thread);
}

DWORD LowerSelf(LPVOID)
{
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE) &&
                   GetThreadPriority(GetCurrentThread()) == THREAD_PRIORITY_IDLE
               ? 1
               : 0;
}

TEST(Threads, PrioritiesAreKeptAndBadOnesRefused)
{
    HANDLE thread = CreateThread(nullptr, 0, &LowerSelf, nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_IDLE);
    EXPECT_FALSE(SetThreadPriority(thread, 7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(thread);
    // The other thread's change must not reach the thread that runs the test.
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(CloseHandle(GetCurrentThread())); // a pseudo-handle: nothing to close
}

} // namespace
