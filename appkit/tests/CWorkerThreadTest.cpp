#include "appkit/CWorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "core/CListener.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/Sleep.h"
#include "platform/win32/Threads.h"

namespace {

struct SEvent {
    LONG message;
    const void* data1;
    const void* data2;
    DWORD thread;
};

// Records every broadcast with the thread it came on; broadcasts come from two threads.
class CRecorder : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        {
            std::lock_guard<std::mutex> lock(mGuard);
            events.push_back({message, data1, data2, GetCurrentThreadId()});
        }
        return CListener::ListenToMessage(message, data1, data2);
    }
    bool Saw(LONG message)
    {
        std::lock_guard<std::mutex> lock(mGuard);
        for (const SEvent& e : events)
            if (e.message == message)
                return true;
        return false;
    }
    std::vector<SEvent> Events()
    {
        std::lock_guard<std::mutex> lock(mGuard);
        return events;
    }

private:
    std::mutex mGuard; // guards events
    std::vector<SEvent> events;
};

constexpr LONG kRelayed = 777;

// Reports progress, asks for an update and relays a broadcast, all from its own thread.
class CHandBackWorker : public CWorkerThread {
public:
    explicit CHandBackWorker(bool autoDelete) { mAutoDelete = autoDelete; }
    ~CHandBackWorker() override { CancelAndWait(); }
    void ExecuteSelf(LONG parameter) override
    {
        workerThread = GetCurrentThreadId();
        seenParam = parameter;
        mProgress = 0.5;
        Update();
        static int data;
        IndirectBroadcast(kRelayed, &data, &data);
        while (holdUntilCanceled && !IsCanceled()) {
            Update();
            Sleep(1);
        }
        if (exited)
            *exited = true;
    }
    void UpdateSelf() override { updateThreads.push_back(GetCurrentThreadId()); }
    std::atomic<DWORD> workerThread{0};
    std::atomic<LONG> seenParam{0};
    std::vector<DWORD> updateThreads; // written on the dispatcher's thread only
    bool holdUntilCanceled = false;
    std::atomic<bool>* exited = nullptr;
};

// Runs the loop until done() holds or a generous time is up.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    const UINT_PTR waker = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {});
    RunModalLoop([&] { return done() || std::chrono::steady_clock::now() >= end; });
    KillTimer(nullptr, waker);
    return done();
}

TEST(WorkerThreadTest, HandsEveryCallbackBackToTheUserInterfaceThread)
{
    const DWORD ui = GetCurrentThreadId();
    CRecorder recorder;
    auto* worker = new CHandBackWorker(true);
    worker->AddListener(&recorder);
    worker->Execute(41);
    // Running from Execute on; started is announced before the caller returns to its loop.
    EXPECT_TRUE(worker->IsRunning());
    ASSERT_FALSE(recorder.Events().empty());
    EXPECT_EQ(recorder.Events().front().message, msgWorkerStarted);
    const void* const self = worker; // only compared after the worker is gone
    ASSERT_TRUE(PumpUntil([&] { return recorder.Saw(0); })); // deleted right after finishing

    std::vector<LONG> order;
    for (const SEvent& e : recorder.Events()) {
        order.push_back(e.message);
        EXPECT_EQ(e.thread, ui) << e.message;
        if (e.message == kRelayed || e.message == msgWorkerFinished) {
            EXPECT_EQ(e.data1, self);
            EXPECT_EQ(e.data2, nullptr); // the relayed data are not carried over
        }
    }
    const std::vector<LONG> expected = {msgWorkerStarted, kRelayed, msgWorkerFinished, 0};
    EXPECT_EQ(order, expected);
}

TEST(WorkerThreadTest, UpdateRunsOnTheDispatcherAndProgressIsShared)
{
    CHandBackWorker worker(false);
    worker.Execute(7);
    ASSERT_TRUE(PumpUntil([&] { return !worker.IsRunning(); }));
    EXPECT_EQ(worker.seenParam, 7);
    EXPECT_NE(worker.workerThread.load(), GetCurrentThreadId());
    ASSERT_EQ(worker.updateThreads.size(), 1u);
    EXPECT_EQ(worker.updateThreads[0], GetCurrentThreadId());
    EXPECT_DOUBLE_EQ(worker.GetProgress(), 0.5);
    // Not auto-deleted: it can run again.
    worker.Execute(8);
    ASSERT_TRUE(PumpUntil([&] { return !worker.IsRunning(); }));
    EXPECT_EQ(worker.seenParam, 8);
}

TEST(WorkerThreadTest, WorkersShareOneDispatcherWhileAnyLives)
{
    auto* first = new CWorkerThread;
    const HWND window = CWorkerThread::GetDispatcherWindow();
    ASSERT_NE(window, nullptr);
    auto* second = new CWorkerThread;
    EXPECT_EQ(CWorkerThread::GetDispatcherWindow(), window);
    delete first;
    EXPECT_TRUE(IsWindow(window));
    delete second;
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CWorkerThread::GetDispatcherWindow(), nullptr);
    CWorkerThread third;
    EXPECT_NE(CWorkerThread::GetDispatcherWindow(), nullptr);
    EXPECT_TRUE(IsWindow(CWorkerThread::GetDispatcherWindow()));
}

TEST(WorkerThreadTest, DeletingARunningWorkerWaitsWithoutDeadlock)
{
    // The worker keeps handing back to this thread, which deletes it without pumping: the
    // deletion cancels it, serves its sends and returns once the thread let go.
    std::atomic<bool> exited{false};
    auto* worker = new CHandBackWorker(false);
    worker->holdUntilCanceled = true;
    worker->exited = &exited;
    worker->Execute(0);
    Sleep(20);
    delete worker;
    EXPECT_TRUE(exited);
}

TEST(WorkerThreadTest, ClosingTheDispatcherReleasesAWorkerWaitingToHandBack)
{
    // As when the program closes its windows: the dispatcher goes while a worker waits on it;
    // the worker then finishes on its own thread.
    std::atomic<bool> exited{false};
    CRecorder recorder;
    CHandBackWorker worker(false);
    worker.AddListener(&recorder);
    worker.holdUntilCanceled = true;
    worker.exited = &exited;
    worker.Execute(0);
    ASSERT_TRUE(PumpUntil([&] { return !worker.updateThreads.empty(); }));
    DestroyWindow(CWorkerThread::GetDispatcherWindow());
    worker.Cancel();
    // The worker stops running just before it announces that it finished: wait for the
    // announcement itself, without pumping.
    auto finished = [&] {
        for (const SEvent& e : recorder.Events())
            if (e.message == msgWorkerFinished)
                return true;
        return false;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!finished() && std::chrono::steady_clock::now() < end)
        Sleep(1);
    EXPECT_FALSE(worker.IsRunning());
    bool finishedOnWorker = false;
    for (const SEvent& e : recorder.Events())
        if (e.message == msgWorkerFinished)
            finishedOnWorker = e.thread == worker.workerThread;
    EXPECT_TRUE(finishedOnWorker);
}

} // namespace
