// Sending, posting, cross-thread sends, Qt's loop, timers and nested modal loops.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/user/MessageQueue.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

constexpr UINT kAsk = WM_APP + 1;      // answers wParam * 2 + 1, recording the serving thread
constexpr UINT kRelay = WM_APP + 2;    // sends kAsk to the window in lParam and answers that + 100
constexpr UINT kQuitLoop = WM_APP + 3; // ends the QEventLoop in lParam
constexpr UINT kCount = WM_APP + 4;

std::atomic<DWORD> gServedBy{0};
std::atomic<int> gCounted{0};
std::vector<UINT> gOrder;

LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kAsk:
        gServedBy = GetCurrentThreadIdForWindows();
        return static_cast<LRESULT>(wParam * 2 + 1);
    case kRelay:
        return SendMessageA(reinterpret_cast<HWND>(lParam), kAsk, wParam, 0) + 100;
    case kQuitLoop:
        reinterpret_cast<QEventLoop*>(lParam)->quit();
        return 0;
    case kCount:
        gOrder.push_back(static_cast<UINT>(wParam));
        ++gCounted;
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

HWND MakeWindow(HWND parent = HWND_MESSAGE)
{
    return CreateWindowExA(0, kttest::ClassFor(&TestProc), "", 0, 0, 0, 0, 0, parent, nullptr,
                           nullptr, nullptr);
}

// A thread with a message-only window of its own, serving its loop until it is told to quit.
class WorkerWindow {
public:
    WorkerWindow()
    {
        std::atomic<bool> ready{false};
        mThread = std::thread([&] {
            mHwnd = MakeWindow();
            mThreadId = GetCurrentThreadIdForWindows();
            ready = true;
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0))
                DispatchMessageA(&msg);
            DestroyWindow(mHwnd);
        });
        while (!ready)
            std::this_thread::yield();
    }
    ~WorkerWindow()
    {
        PostThreadMessageA(mThreadId, WM_QUIT, 0, 0);
        mThread.join();
    }
    HWND Hwnd() const { return mHwnd; }
    DWORD ThreadId() const { return mThreadId; }

private:
    std::thread mThread;
    HWND mHwnd = nullptr;
    DWORD mThreadId = 0;
};

} // namespace

TEST(Messages, SameThreadSendCallsAtOncePostWaitsForTheLoop)
{
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(SendMessageA(hwnd, kAsk, 20, 0), 41);
    EXPECT_EQ(gServedBy.load(), GetCurrentThreadIdForWindows());

    gOrder.clear();
    gCounted = 0;
    for (UINT i = 1; i <= 3; ++i)
        ASSERT_TRUE(PostMessageA(hwnd, kCount, i, 0));
    EXPECT_EQ(gCounted.load(), 0); // nothing runs before the loop takes it
    EXPECT_TRUE(kttest::PumpUntil([] { return gCounted == 3; }));
    EXPECT_EQ(gOrder, (std::vector<UINT>{1, 2, 3}));
    DestroyWindow(hwnd);
    EXPECT_EQ(SendMessageA(hwnd, kAsk, 1, 0), 0);
    EXPECT_FALSE(PostMessageA(hwnd, kCount, 1, 0));
}

TEST(Messages, CrossThreadSendRunsOnTheOwnerAndReturnsItsAnswer)
{
    WorkerWindow worker;
    gServedBy = 0;
    EXPECT_EQ(SendMessageA(worker.Hwnd(), kAsk, 7, 0), 15);
    EXPECT_EQ(gServedBy.load(), worker.ThreadId());
    EXPECT_NE(worker.ThreadId(), GetCurrentThreadIdForWindows());
}

TEST(Messages, SendersThatSendBackToEachOtherDoNotDeadlock)
{
    // This thread blocks in a send to the worker's window, whose procedure sends back to a
    // window of this thread: the blocked sender must serve that send while it waits.
    WorkerWindow worker;
    HWND mine = MakeWindow();
    gServedBy = 0;
    EXPECT_EQ(SendMessageA(worker.Hwnd(), kRelay, 5, reinterpret_cast<LPARAM>(mine)), 11 + 100);
    EXPECT_EQ(gServedBy.load(), GetCurrentThreadIdForWindows());
    DestroyWindow(mine);
}

TEST(Messages, SendToAThreadThatEndsIsReleased)
{
    DWORD_PTR answer = 99;
    HWND orphan = nullptr;
    std::thread([&] { orphan = MakeWindow(); }).join(); // the thread ends without a loop
    EXPECT_EQ(SendMessageTimeoutA(orphan, kAsk, 1, 0, SMTO_NORMAL, 2000, &answer), FALSE);
    EXPECT_EQ(answer, 0u);
}

TEST(Messages, SendTimeoutGivesUpOnABusyThread)
{
    std::atomic<bool> release{false};
    HWND busy = nullptr;
    std::atomic<bool> ready{false};
    std::thread t([&] {
        busy = MakeWindow();
        ready = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kttest::PumpUntil([] { return false; }, 50);
        DestroyWindow(busy);
    });
    while (!ready)
        std::this_thread::yield();
    DWORD_PTR answer = 5;
    EXPECT_EQ(SendMessageTimeoutA(busy, kAsk, 1, 0, SMTO_NORMAL, 50, &answer), FALSE);
    release = true;
    t.join();
}

TEST(Messages, WorkerSendIsServedInsideQtsEventLoop)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND ui = MakeWindow();
    QEventLoop loop;
    std::atomic<LRESULT> answer{0};
    std::thread worker([&] {
        answer = SendMessageA(ui, kAsk, 10, 0); // blocks until the UI thread serves it
        PostMessageA(ui, kQuitLoop, 0, reinterpret_cast<LPARAM>(&loop));
    });
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    EXPECT_EQ(loop.exec(), 0) << "the post did not wake Qt's loop";
    worker.join();
    EXPECT_EQ(answer.load(), 21);
    EXPECT_EQ(gServedBy.load(), GetCurrentThreadIdForWindows());
    DestroyWindow(ui);
}

TEST(Messages, WorkerSendIsServedWhileTheUiThreadWaitsInGetMessage)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND ui = MakeWindow();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_EQ(SendMessageA(ui, kAsk, 3, 0), 7);
        done = true;
        PostMessageA(ui, WM_NULL, 0, 0);
    });
    EXPECT_TRUE(kttest::PumpUntil([&] { return done.load(); }));
    worker.join();
    DestroyWindow(ui);
}

namespace {
int gTicks = 0;
UINT_PTR gTickId = 0;
LRESULT TimerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        ++gTicks;
        gTickId = wParam;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
int gCallbackTicks = 0;
void TickCallback(HWND, UINT message, UINT_PTR, DWORD)
{
    if (message == WM_TIMER)
        ++gCallbackTicks;
}
} // namespace

TEST(Timers, WindowTimerTicksUntilKilledAndResettingKeepsOneTimer)
{
    HWND hwnd = CreateWindowExA(0, kttest::ClassFor(&TimerProc), "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, nullptr, nullptr);
    gTicks = 0;
    EXPECT_EQ(SetTimer(hwnd, 200, 15, nullptr), 200u);
    EXPECT_EQ(SetTimer(hwnd, 200, 15, nullptr), 200u); // the same timer again
    EXPECT_TRUE(kttest::PumpUntil([] { return gTicks >= 3; }));
    EXPECT_EQ(gTickId, 200u);
    EXPECT_TRUE(KillTimer(hwnd, 200));
    EXPECT_FALSE(KillTimer(hwnd, 200)); // no second timer was left behind
    const int before = gTicks;
    kttest::PumpUntil([] { return false; }, 80);
    EXPECT_EQ(gTicks, before);
    DestroyWindow(hwnd);
}

TEST(Timers, CallbackTimerRunsInQtsLoopAndDiesWithItsWindow)
{
    ASSERT_TRUE(kttest::EnsureQtApp());
    HWND hwnd = CreateWindowExA(0, kttest::ClassFor(&TimerProc), "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, nullptr, nullptr);
    gCallbackTicks = 0;
    gTicks = 0;
    SetTimer(hwnd, 5, 10, &TickCallback);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (gCallbackTicks >= 2)
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_EQ(gTicks, 0); // a TIMERPROC timer calls the procedure, not the window
    DestroyWindow(hwnd);
    EXPECT_FALSE(KillTimer(hwnd, 5));
}

namespace {
bool gInnerDone = false;
int gDepthSeen = 0;
LRESULT ModalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_APP + 10: // runs a nested loop until WM_APP + 11 arrives
        ++gDepthSeen;
        PostMessageA(hwnd, WM_APP + 11, 0, 0);
        RunModalLoop([] { return gInnerDone; });
        return 1;
    case WM_APP + 11:
        gInnerDone = true;
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
} // namespace

TEST(Messages, ModalLoopsNestAndQuitIsPassedOut)
{
    HWND hwnd = CreateWindowExA(0, kttest::ClassFor(&ModalProc), "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, nullptr, nullptr);
    gInnerDone = false;
    PostMessageA(hwnd, WM_APP + 10, 0, 0);
    EXPECT_TRUE(kttest::PumpUntil([] { return gInnerDone; }));
    EXPECT_EQ(gDepthSeen, 1);

    // WM_QUIT ends the inner loop and is posted again for the outer one.
    PostQuitMessage(3);
    bool finishedNormally = RunModalLoop([] { return false; });
    EXPECT_FALSE(finishedNormally);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    DestroyWindow(hwnd);
}

TEST(Messages, PeekFiltersAndKeepsWithNoRemove)
{
    HWND hwnd = MakeWindow();
    PostMessageA(hwnd, WM_APP + 20, 1, 0);
    PostMessageA(hwnd, WM_APP + 21, 2, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_APP + 21, WM_APP + 21, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_APP + 21, WM_APP + 21, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_APP + 21, WM_APP + 21, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP + 20);
    DestroyWindow(hwnd);
}

TEST(Messages, DestroyingAWindowReleasesAWorkerWaitingToSendToIt)
{
    // The owner destroys its window without serving the worker's send (as a program that is
    // closing): the worker must come back, with 0, so that the owner can wait for it.
    HWND hwnd = MakeWindow();
    std::atomic<bool> started{false};
    std::atomic<LRESULT> answer{-1};
    std::thread worker([&] {
        started = true;
        answer = SendMessageA(hwnd, kAsk, 1, 0);
    });
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(
        std::chrono::milliseconds(30)); // the send is most likely waiting now
    DestroyWindow(hwnd);
    worker.join();               // would hang if the send were left waiting
    EXPECT_EQ(answer.load(), 0); // nobody served it
}
