/*
 * Keeps one queue per thread that uses messages and carries posts, sends, quit requests and timers
 * to the owning thread. A post or send is added under QueueMutex(), sets mWoken, notifies the
 * condition variable and, on the user-interface thread's queue, pokes CQueueWaker so that Qt's
 * loop wakes too. The owner then drains the queue either from its own message loop or, when Qt's
 * loop is running, through CQueueWaker and PumpForeignLoop; ownLoopWaits decides which. Window
 * procedures are called with the mutex released, because they may post, send or set timers
 * themselves.
 */
#include "platform/user/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/user/MessageFunctions.h"
#include "platform/user/Messages.h"
#include "platform/user/WindowObject.h"

// CQueueWaker: lives on the user-interface thread; a posted event to it wakes Qt's loop, its
// timer wakes the loop when the next window timer is due. Qt calls it there only.
class CQueueWaker : public QObject {
public:
    explicit CQueueWaker(CMessageQueue* queue) : mQueue(queue)
    {
        mTimer.setSingleShot(true);
        QObject::connect(&mTimer, &QTimer::timeout, this, [this] { Serve(); });
    }
    ~CQueueWaker() override = default;

    // Any thread, with QueueMutex() held.
    void Poke()
    {
        // A burst of posts costs one Qt event: of three pokes before Qt gets to run, the first
        // finds false and posts, the other two find true. The mutex keeps the waker alive here,
        // since CQueueHolder clears mWaker under it before deleting.
        if (!mPending.exchange(true))
            QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
    }

    void Rearm(bool any, std::chrono::steady_clock::time_point due)
    {
        if (!any) {
            mTimer.stop();
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // The cast truncates, so 1 is added to avoid firing early: with 15.6 ms left the timer is
        // set to 16, not 15.
        const auto ms =
            due <= now
                ? 0
                : std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1;
        mTimer.start(static_cast<int>(std::min<long long>(ms, 0x7fffffff)));
    }

    bool event(QEvent* event) override
    {
        if (event->type() != kWakeEvent)
            return QObject::event(event);
        // Cleared before serving, so a post that arrives meanwhile queues a fresh event instead of
        // being missed.
        mPending = false;
        Serve();
        return true;
    }

private:
    void Serve()
    {
        // Inside our own GetMessage wait, that loop takes the messages itself.
        if (mQueue->ownLoopWaits == 0)
            mQueue->PumpForeignLoop();
        mQueue->RearmQtTimer();
    }

    static constexpr QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x4b7);
    CMessageQueue* mQueue; // borrowed; the queue deletes its waker
    std::atomic<bool> mPending{false};
    QTimer mTimer;
};

namespace {

std::unordered_map<DWORD, std::weak_ptr<CMessageQueue>>& QueuesByThread()
{
    // Holds weak references, so the map does not keep a queue alive, and is not deleted, so
    // threads that end during process exit can still remove their entry.
    static auto* queues =
        new std::unordered_map<DWORD, std::weak_ptr<CMessageQueue>>; // with QueueMutex()
    return *queues;
}

bool OnQtThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

// Ends the thread's queue when the thread ends: senders waiting on it are released.
struct CQueueHolder {
    std::shared_ptr<CMessageQueue> queue;
    ~CQueueHolder()
    {
        if (!queue)
            return;
        CQueueWaker* waker = nullptr;
        {
            // Once mWaker is null under the mutex no other thread can poke it, so it can be
            // deleted after unlocking. Deleting it here also keeps that on its own thread, whereas
            // the last reference to the queue may be dropped elsewhere.
            std::lock_guard lock(QueueMutex());
            queue->EndLocked();
            waker = queue->mWaker;
            queue->mWaker = nullptr;
        }
        delete waker;
    }
};

namespace {
thread_local CQueueHolder tQueue;
}

std::mutex& QueueMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

DWORD MessageTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

CMessageQueue::CMessageQueue(DWORD threadId, bool userInterface) : mThreadId(threadId)
{
    if (userInterface)
        mWaker = new CQueueWaker(this);
}

CMessageQueue::~CMessageQueue() { delete mWaker; }

std::shared_ptr<CMessageQueue> CMessageQueue::ForCurrentThread()
{
    if (!tQueue.queue) {
        const DWORD id = CurrentThreadIdForWindows();
        tQueue.queue = std::make_shared<CMessageQueue>(id, OnQtThread());
        std::lock_guard lock(QueueMutex());
        QueuesByThread()[id] = tQueue.queue;
    } else if (tQueue.queue->mWaker == nullptr && OnQtThread()) {
        // The QApplication started after this thread first used its queue.
        auto* waker = new CQueueWaker(tQueue.queue.get());
        std::lock_guard lock(QueueMutex());
        tQueue.queue->mWaker = waker;
    }
    return tQueue.queue;
}

std::shared_ptr<CMessageQueue> CMessageQueue::CurrentIfAny() { return tQueue.queue; }

std::shared_ptr<CMessageQueue> CMessageQueue::ForThread(DWORD threadId)
{
    std::lock_guard lock(QueueMutex());
    auto it = QueuesByThread().find(threadId);
    return it == QueuesByThread().end() ? nullptr : it->second.lock();
}

// The caller holds QueueMutex(). Pending sends are completed with 0 because this thread will not
// serve them, and their senders would otherwise wait on.
void CMessageQueue::EndLocked()
{
    mAlive = false;
    for (auto& send : mSends) {
        send->done = true;
        send->result = 0;
        if (send->sender)
            send->sender->mCondition.notify_all();
    }
    mSends.clear();
    mPosted.clear();
    mTimers.clear();
    QueuesByThread().erase(mThreadId);
}

bool CMessageQueue::Post(const MSG& msg)
{
    std::lock_guard lock(QueueMutex());
    if (!mAlive)
        return false;
    mPosted.push_back(msg);
    // A notify reaches threads already waiting; the flag records a post that comes while the owner
    // is busy, so its next Wait returns at once.
    mWoken = true;
    mCondition.notify_all();
    if (mWaker != nullptr)
        mWaker->Poke();
    return true;
}

bool CMessageQueue::HandSend(const std::shared_ptr<CSentMessage>& send)
{
    std::lock_guard lock(QueueMutex());
    if (!mAlive)
        return false;
    mSends.push_back(send);
    mWoken = true;
    mCondition.notify_all();
    if (mWaker != nullptr)
        mWaker->Poke();
    return true;
}

void CMessageQueue::PostQuit(int exitCode)
{
    std::lock_guard lock(QueueMutex());
    mQuit = true;
    mQuitCode = exitCode;
    mWoken = true;
    mCondition.notify_all();
    if (mWaker != nullptr)
        mWaker->Poke();
}

void CMessageQueue::Wake()
{
    std::lock_guard lock(QueueMutex());
    mWoken = true;
    mCondition.notify_all();
    if (mWaker != nullptr)
        mWaker->Poke();
}

bool CMessageQueue::ServeSends()
{
    bool served = false;
    for (;;) {
        std::shared_ptr<CSentMessage> send;
        {
            std::lock_guard lock(QueueMutex());
            if (mSends.empty())
                return served;
            // Taking the send off the list marks it as being served: WaitForReply can withdraw it
            // only while it is still listed. The lock is released before the procedure runs, which
            // may send, post or serve further sends itself.
            send = mSends.front();
            mSends.pop_front();
        }
        ++servingSends;
        const LRESULT result =
            DeliverToWindow(send->hwnd, send->message, send->wParam, send->lParam);
        --servingSends;
        {
            // Result and done change under one lock, so a sender that sees done also sees the
            // result. Its own condition variable is notified, as that is where it waits.
            std::lock_guard lock(QueueMutex());
            send->result = result;
            send->done = true;
            if (send->sender)
                send->sender->mCondition.notify_all();
        }
        served = true;
    }
}

namespace {
bool Matches(const MSG& msg, HWND hwnd, UINT first, UINT last)
{
    if (hwnd != nullptr && msg.hwnd != hwnd)
        return false;
    if (first == 0 && last == 0)
        return true;
    return msg.message >= first && msg.message <= last;
}
} // namespace

bool CMessageQueue::TakePosted(HWND hwnd, UINT first, UINT last, bool remove, MSG* msg)
{
    std::lock_guard lock(QueueMutex());
    for (auto it = mPosted.begin(); it != mPosted.end(); ++it) {
        if (!Matches(*it, hwnd, first, last))
            continue;
        *msg = *it;
        if (remove)
            mPosted.erase(it);
        return true;
    }
    return false;
}

bool CMessageQueue::TakeQuit(MSG* msg, bool remove)
{
    // The quit is a flag, not an entry in mPosted, which lets PeekCore try posted messages first;
    // a second PostQuit before it is taken replaces the exit code.
    std::lock_guard lock(QueueMutex());
    if (!mQuit)
        return false;
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(mQuitCode), 0, MessageTickCount(), {0, 0}};
    if (remove)
        mQuit = false;
    return true;
}

bool CMessageQueue::TakeDueTimer(HWND hwnd, bool remove, MSG* msg)
{
    std::lock_guard lock(QueueMutex());
    const auto now = std::chrono::steady_clock::now();
    for (auto& timer : mTimers) {
        if (timer.due > now || (hwnd != nullptr && timer.hwnd != hwnd))
            continue;
        *msg = MSG{timer.hwnd,         WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.proc),
                   MessageTickCount(), {0, 0}};
        // The next time counts from now, not from the old due time, so missed ticks merge: a 100
        // ms timer due at 1000 and taken at 1250 fires once and is next due at 1350.
        if (remove)
            timer.due = now + std::chrono::milliseconds(timer.interval);
        return true;
    }
    return false;
}

void CMessageQueue::Wait(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(QueueMutex());
    for (const auto& timer : mTimers)
        deadline = std::min(deadline, timer.due);
    mCondition.wait_until(lock, deadline, [this] { return mWoken || !mSends.empty(); });
    mWoken = false;
}

void CMessageQueue::SetTimerRecord(const CTimerRecord& record)
{
    {
        std::lock_guard lock(QueueMutex());
        auto it = std::find_if(mTimers.begin(), mTimers.end(), [&](const CTimerRecord& t) {
            return t.hwnd == record.hwnd && t.id == record.id;
        });
        if (it != mTimers.end())
            *it = record;
        else
            mTimers.push_back(record);
    }
    // The block above has ended because both calls lock QueueMutex() again, and it is not
    // recursive. A QTimer may be started only on its own thread, so another thread wakes the
    // owner, whose waker rearms it.
    if (mWaker != nullptr && CurrentThreadIdForWindows() == mThreadId)
        RearmQtTimer();
    else
        Wake();
}

bool CMessageQueue::KillTimerRecord(HWND hwnd, UINT_PTR id)
{
    std::lock_guard lock(QueueMutex());
    auto it = std::find_if(mTimers.begin(), mTimers.end(),
                           [&](const CTimerRecord& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == mTimers.end())
        return false;
    mTimers.erase(it);
    return true;
}

void CMessageQueue::KillWindowTimers(HWND hwnd)
{
    std::lock_guard lock(QueueMutex());
    std::erase_if(mTimers, [&](const CTimerRecord& t) { return t.hwnd == hwnd; });
}

bool CMessageQueue::NextTimerDue(std::chrono::steady_clock::time_point* due)
{
    std::lock_guard lock(QueueMutex());
    if (mTimers.empty())
        return false;
    *due = mTimers.front().due;
    for (const auto& timer : mTimers)
        *due = std::min(*due, timer.due);
    return true;
}

bool CMessageQueue::WaitForReply(const std::shared_ptr<CSentMessage>& send, CMessageQueue& target,
                                 std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // Two threads that send to each other both arrive here, and each serves the other's send
        // while it waits. Done without the lock, which ServeSends takes itself.
        ServeSends();
        std::unique_lock lock(QueueMutex());
        if (send->done)
            return true;
        if (!mSends.empty())
            continue;
        mCondition.wait_until(lock, deadline, [&] { return send->done || !mSends.empty(); });
        if (send->done)
            return true;
        if (!mSends.empty())
            continue;
        if (std::chrono::steady_clock::now() >= deadline) {
            // Still listed means unserved: it is withdrawn and the procedure will not run. A
            // deadline of now, as SendAcrossThreads passes for a destroyed window, turns the call
            // into an attempt to withdraw.
            if (std::erase(target.mSends, send) > 0)
                return false;
            // Already being served: its parameters may point at this thread's memory, so the
            // sender waits for the end of it whatever the deadline.
            deadline = std::chrono::steady_clock::time_point::max();
        }
    }
}

void CMessageQueue::ForgetWindow(HWND hwnd)
{
    std::lock_guard lock(QueueMutex());
    std::erase_if(mPosted, [&](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(mTimers, [&](const CTimerRecord& t) { return t.hwnd == hwnd; });
    for (auto it = mSends.begin(); it != mSends.end();) {
        if ((*it)->hwnd != hwnd) {
            ++it;
            continue;
        }
        (*it)->done = true;
        (*it)->result = 0;
        if ((*it)->sender)
            (*it)->sender->mCondition.notify_all();
        it = mSends.erase(it);
    }
}

void CMessageQueue::RearmQtTimer()
{
    if (mWaker == nullptr)
        return;
    std::chrono::steady_clock::time_point due;
    const bool any = NextTimerDue(&due);
    mWaker->Rearm(any, due);
}

void CMessageQueue::PumpForeignLoop()
{
    ServeSends();
    size_t count;
    {
        std::lock_guard lock(QueueMutex());
        // With two messages queued, a third posted by the first one's handler waits for the next
        // Qt event, which its own Post requested.
        count = mPosted.size();
    }
    MSG msg;
    // Only what was there on entry: a handler that posts again does not starve Qt.
    for (size_t i = 0; i < count && TakePosted(nullptr, 0, 0, true, &msg); ++i) {
        DispatchMessageA(&msg);
        ServeSends();
    }
    while (TakeDueTimer(nullptr, true, &msg))
        DispatchMessageA(&msg);
    // A GetMessageA further up the stack has first claim on the quit; without one, it is Qt's loop
    // that has to end, with the exit code.
    if (ownLoopDepth == 0 && TakeQuit(&msg, true))
        QCoreApplication::exit(static_cast<int>(msg.wParam));
}

LRESULT DeliverToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window)
        return 0;
    WNDPROC proc;
    {
        // The pointer is copied under the lock and called after it, since the procedure may itself
        // use functions that take WindowsMutex().
        std::lock_guard lock(WindowsMutex());
        proc = window->proc;
    }
    if (proc == nullptr)
        return 0;
    // A procedure that runs a loop of its own (a Qt dialog) must see posts dispatched there.
    std::shared_ptr<CMessageQueue> queue = CMessageQueue::CurrentIfAny();
    // Under GetMessageA's Qt wait the count is 1, which tells CQueueWaker to leave messages alone.
    // Setting it to 0 lets a dialog opened by the procedure have them pumped; the 1 is put back
    // afterwards.
    const int waits = queue ? queue->ownLoopWaits : 0;
    if (queue)
        queue->ownLoopWaits = 0;
    const LRESULT result = proc(hwnd, message, wParam, lParam);
    if (queue)
        queue->ownLoopWaits = waits;
    return result;
}
