#pragma once
// CMessageQueue: one per thread that uses windows or messages. Holds the posted messages,
// the sends waiting for this thread to serve them, the quit request and the window timers.
//
// Any thread may post to a queue or hand it a send; only the owning thread takes messages
// out and serves sends. The queue of the user-interface thread (the thread of the running
// QApplication) is also woken through Qt's event loop, so posts and sends reach it while Qt
// waits, inside our own message loop or Qt's.
//
// All fields marked "with QueueMutex()" are guarded by that one process-wide mutex; the
// condition variable of each queue waits on it.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/user/UserTypes.h"

class CMessageQueue;
class CQueueWaker;

// A cross-thread send in flight. The sender keeps it alive while it waits; the server sets
// done and the result.
struct CSentMessage {
    virtual ~CSentMessage() = default;
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0; // with QueueMutex()
    bool done = false;  // with QueueMutex()
    std::shared_ptr<CMessageQueue> sender;
};

struct CTimerRecord {
    HWND hwnd = nullptr; // null for a thread timer
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    std::chrono::steady_clock::time_point due;
};

std::mutex& QueueMutex();

class CMessageQueue {
public:
    virtual ~CMessageQueue();

    // The calling thread's queue, made on first use. The queue ends with its thread.
    static std::shared_ptr<CMessageQueue> ForCurrentThread();
    // The calling thread's queue if it has one, else null.
    static std::shared_ptr<CMessageQueue> CurrentIfAny();
    // The queue of the thread with this id, if that thread has one.
    static std::shared_ptr<CMessageQueue> ForThread(DWORD threadId);

    DWORD ThreadId() const { return mThreadId; }
    bool IsUserInterfaceThread() const { return mWaker != nullptr; }

    // Any thread. False when the owning thread has ended.
    bool Post(const MSG& msg);
    bool HandSend(const std::shared_ptr<CSentMessage>& send);
    void PostQuit(int exitCode);

    // Owning thread only. Serves every send handed so far; true when it served any.
    bool ServeSends();
    // Takes the first posted message matching the filter (removing it when remove is true).
    bool TakePosted(HWND hwnd, UINT first, UINT last, bool remove, MSG* msg);
    // Takes the quit request, if there is one and no posted message is left before it.
    bool TakeQuit(MSG* msg, bool remove);
    // Produces a WM_TIMER for the first due timer matching the filter and reschedules it.
    bool TakeDueTimer(HWND hwnd, bool remove, MSG* msg);
    // Waits until something may have arrived, or the next timer is due, or the deadline passes.
    void Wait(std::chrono::steady_clock::time_point deadline);
    // Wakes the owning thread out of Wait or out of Qt's event wait.
    void Wake();

    // Timers (owning thread, or any thread: the owner is woken).
    void SetTimerRecord(const CTimerRecord& record);
    bool KillTimerRecord(HWND hwnd, UINT_PTR id);
    void KillWindowTimers(HWND hwnd);
    bool NextTimerDue(std::chrono::steady_clock::time_point* due);

    // Called by a sender on its own queue: waits until send is done, serving sends to this
    // thread meanwhile. False when the deadline passed before the target began serving it (the
    // send is then withdrawn); a send being served is always waited for.
    bool WaitForReply(const std::shared_ptr<CSentMessage>& send, CMessageQueue& target,
                      std::chrono::steady_clock::time_point deadline);

    // Drops everything addressed to a destroyed window and completes its pending sends.
    void ForgetWindow(HWND hwnd);

    // Dispatches what the thread's own message loop would have taken, when the thread waits
    // in a loop that is not ours (Qt's exec, a Qt modal dialog). Owning thread only.
    void PumpForeignLoop();

    // Nesting of our own GetMessage/PeekMessage waits on this thread (see PumpForeignLoop).
    int ownLoopWaits = 0; // owning thread only
    int ownLoopDepth = 0; // owning thread only: GetMessage calls on the stack
    int servingSends = 0; // owning thread only: cross-thread sends being served

    // Points the user-interface thread's Qt timer at the next due window timer.
    void RearmQtTimer();

    CMessageQueue(DWORD threadId, bool userInterface);

private:
    void EndLocked();

    DWORD mThreadId;
    std::condition_variable mCondition;
    std::deque<MSG> mPosted;                          // with QueueMutex()
    std::deque<std::shared_ptr<CSentMessage>> mSends; // with QueueMutex()
    std::vector<CTimerRecord> mTimers;                // with QueueMutex()
    bool mQuit = false;                               // with QueueMutex()
    int mQuitCode = 0;                                // with QueueMutex()
    bool mAlive = true;                               // with QueueMutex()
    bool mWoken = false;                              // with QueueMutex()
    CQueueWaker* mWaker = nullptr;                    // user-interface thread only
    friend class CQueueWaker;
    friend struct CQueueHolder;
};

// Calls a window's procedure with the message (the one path by which every message reaches
// a procedure). Zero for a window that no longer exists.
LRESULT DeliverToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The tick count put in MSG::time and WM_TIMER: milliseconds, 32-bit wrap.
DWORD MessageTickCount();
