#pragma once
// CDoubleBufferThread: the consumer thread of a CThreadBufferController: it drains the
// controller's buffers until End is asked for and nothing is left in flight. Execute and End
// are called by the controller's owner; the end flag and the thread handle are atomic, since
// the thread itself clears the handle when it finishes.
#include <atomic>

#include "platform/win32/Threads.h"
#include "platform/win32/WinTypes.h"

class CThreadBufferController;

class CDoubleBufferThread {
public:
    CDoubleBufferThread() = default;
    CDoubleBufferThread(const CDoubleBufferThread&) = delete;
    CDoubleBufferThread& operator=(const CDoubleBufferThread&) = delete;
    virtual ~CDoubleBufferThread() = default;

    // Borrowed; the controller owns this thread object.
    void SetController(CThreadBufferController* controller) { mController = controller; }
    // End flag := false, then starts the thread (created suspended, then resumed). False when
    // the thread cannot be made.
    bool Execute();
    // Runs on the thread: while the end flag is not set, drains a buffer when one is in flight
    // or sleeps 20 ms; once it is set, drains what is still in flight, then returns.
    virtual void ExecuteSelf();
    // Closes and forgets the thread handle (the thread's last step).
    void Finish();
    bool IsRunning() const { return mThread.load() != nullptr; }
    void End() { mEnd = true; }

private:
    static DWORD StartRoutine(LPVOID self);

    CThreadBufferController* mController = nullptr; // borrowed
    std::atomic<HANDLE> mThread{nullptr};
    std::atomic<bool> mEnd{false};
};
