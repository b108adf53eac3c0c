/*
 * Tests events, waits and critical sections, partly on one thread with zero timeouts and partly
 * with helper threads that signal or compete. A zero timeout turns a wait into a query of the
 * state, though a successful wait on an auto-reset event also uses up its signal. Many checks
 * therefore depend on the waits before them and can't be reordered. Helper threads are joined
 * before the objects they use are closed or deleted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

#include <cstdlib>

#include "platform/win32/Files.h"

#include "platform/win32/Threads.h"

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds. The steady clock is not moved by changes to the system time.
long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(Events, AutoResetReleasesOneWaitAndResets)
{
    // The second argument chooses manual reset and the third the starting state, so this event
    // resets itself and starts signalled.
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT); // the wait reset it
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(ResetEvent(event));
    // The signal set two lines above was withdrawn before anyone waited, so nothing is left to
    // take.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
    // A closed handle makes the wait fail with an error, which callers can tell from a timeout.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(event));
}

// Unlike an auto-reset event, this one lets wait after wait through until someone resets it.
TEST(Events, ManualResetStaysSignalled)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST(Events, ATimedWaitEndsAfterItsTime)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 60), WAIT_TIMEOUT);
    const long long waited = MillisecondsSince(start);
    // One less than the 60 asked for, since the elapsed time is rounded down: 59.9 counts as 59.
    // The upper bound is wide so that a busy machine doesn't fail the test.
    EXPECT_GE(waited, 59);
    EXPECT_LT(waited, 5000);
    CloseHandle(event);
}

TEST(Events, AnotherThreadsSetWakesTheWaiter)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread setter([event] {
        // Gives the main thread time to block first. If it is late, the event simply stays
        // signalled and the wait still succeeds.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        SetEvent(event);
    });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(event);
}

// Events 0 and 2 are manual-reset and event 1 is auto-reset, so only event 1 loses its signal when
// a wait takes it.
TEST(Waits, AnyReturnsTheFirstSignalledAndAllWaitsForEvery)
{
    HANDLE events[3] = {CreateEventA(nullptr, TRUE, FALSE, nullptr),
                        CreateEventA(nullptr, FALSE, FALSE, nullptr),
                        CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(events[2]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 1); // lowest index first
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), WAIT_OBJECT_0 + 2); // 1 was auto-reset
    // Not all are set: a wait for all times out and consumes nothing.
    SetEvent(events[1]);
    // Events 1 and 2 are set but 0 is not. Had the wait taken event 1 on its way, the next line
    // would time out.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 20), WAIT_TIMEOUT);
    // This takes the signal of event 1, which is why the thread below has to set it again.
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_OBJECT_0);
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetEvent(events[0]);
        SetEvent(events[1]);
    });
    // A wait for all doesn't single out an event, so success is plain WAIT_OBJECT_0. Event 2 is
    // still signalled from before.
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 10000), WAIT_OBJECT_0);
    setter.join();
    EXPECT_EQ(WaitForSingleObject(events[1], 0), WAIT_TIMEOUT); // consumed by the wait for all
    // Waiting on no handles at all is refused and not treated as already satisfied.
    EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
    for (HANDLE event : events)
        CloseHandle(event);
}

struct Counter {
    int calls = 0;
};
// WriteFileEx makes no use of hEvent, so the field is free to carry the pointer to the Counter.
// The error code and byte count are ignored.
void CountCompletion(DWORD, DWORD, LPOVERLAPPED overlapped)
{
    ++static_cast<Counter*>(overlapped->hEvent)->calls;
}

TEST(Waits, AlertableWaitsRunQueuedCompletionsFirst)
{
    // An array and not a pointer to a literal, because mkstemp writes the chosen name into it.
    char path[] = "/tmp/lumetra-sync-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    // The counter and the OVERLAPPED must outlive the queued completion, which reaches both
    // through pointers.
    Counter counter;
    OVERLAPPED overlapped{};
    overlapped.hEvent = &counter;
    ASSERT_TRUE(WriteFileEx(file, "x", 1, &overlapped, &CountCompletion));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0); // not alertable: the routine waits
    EXPECT_EQ(counter.calls, 0);
    // The event is signalled as well, but the queued routine runs first and is what the wait
    // reports. With the queue empty, the next wait reports the event.
    EXPECT_EQ(WaitForSingleObjectEx(event, 0, TRUE), WAIT_IO_COMPLETION);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(WaitForSingleObjectEx(event, 0, TRUE), WAIT_OBJECT_0);
    CloseHandle(event);
    CloseHandle(file);
    unlink(path);
}

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section); // the owner enters again
    std::atomic<bool> otherGotIn{false};
    // The attempt has to come from another thread, since the owner would simply get in again.
    std::thread other([&] { otherGotIn = TryEnterCriticalSection(&section) != FALSE; });
    other.join();
    EXPECT_FALSE(otherGotIn);
    LeaveCriticalSection(&section);
    std::thread stillOut([&] { otherGotIn = TryEnterCriticalSection(&section) != FALSE; });
    stillOut.join();
    EXPECT_FALSE(otherGotIn); // entered twice, left once: still held
    // The second leave matches the second enter. Without it the workers below would block for
    // ever.
    LeaveCriticalSection(&section);

    int total = 0;
    std::thread workers[4];
    for (std::thread& worker : workers) {
        worker = std::thread([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&section);
                // A plain int, so only the section keeps the increments apart. Four workers with
                // 10000 rounds each give 40000, and a lost update would make it less.
                ++total;
                LeaveCriticalSection(&section);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(total, 40000);
    DeleteCriticalSection(&section);
}

} // namespace
