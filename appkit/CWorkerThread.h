#pragma once
// CWorkerThread: one unit of work (ExecuteSelf) on a thread of its own. Every callback that
// must run on the user-interface thread (FinishSelf, UpdateSelf, relayed broadcasts) is handed,
// by a blocking send, to one hidden frame window, the dispatcher "Threads", made on the thread
// that constructs the first worker and shared by all living workers. The worker is also a
// broadcaster (msgWorkerStarted, msgWorkerFinished) and a timed progress action.
//
// Threads: construct, Execute, Cancel and delete on the user-interface thread; ExecuteSelf runs
// on the worker's thread and may call Update, IndirectBroadcast, IsCanceled and set mProgress.
// The cancel flag and the progress are atomic. A worker that is deleted while its thread still
// runs is cancelled and waited for (serving the sends it makes meanwhile, so the hand-back can
// never deadlock) before its own fields go; a subclass whose ExecuteSelf uses fields of its own
// calls CancelAndWait in its destructor, since those are gone before this destructor runs.
#include <atomic>
#include <memory>

#include "core/CBroadcaster.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/win32/WinTypes.h"
#include "sysutil/CWindowsProgressAction.h"

constexpr LONG msgWorkerStarted = 2000000;
constexpr LONG msgWorkerFinished = 2000001;

constexpr UINT kWmWorkerUpdate = 0x4C8;
constexpr UINT kWmWorkerDispatcherClose = 0x4C9;
constexpr UINT kWmWorkerFinished = 0x4CA;
constexpr UINT kWmWorkerBroadcast = 0x4CB;

class CWorkerThread : public CBroadcaster, public CWindowsProgressAction {
public:
    // Takes a dispatcher reference, making the dispatcher when there is none.
    CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;
    // Waits for a running thread (CancelAndWait), then drops the dispatcher reference; the last
    // one destroys the dispatcher.
    ~CWorkerThread() override;

    // Starts the work on a new thread, then broadcasts msgWorkerStarted. Ignored while the
    // worker still runs.
    void Execute(LONG parameter);
    // The work, on the worker's thread.
    virtual void ExecuteSelf(LONG parameter);
    // Runs FinishSelf on the dispatcher's thread (on the calling thread without a dispatcher).
    void Finish();
    // Forgets the thread, broadcasts msgWorkerFinished, then deletes the worker when auto-delete
    // is on (never while it is being destroyed).
    virtual void FinishSelf();
    // Runs UpdateSelf on the dispatcher's thread; nothing without a dispatcher.
    void Update();
    virtual void UpdateSelf();
    // Broadcasts code on the dispatcher's thread, with the worker and null as data.
    void IndirectBroadcast(LONG code, const void* data1, const void* data2);

    void Cancel() { mCanceled = true; }
    bool IsCanceled() const { return mCanceled; }
    bool IsRunning() const { return mThreadHandle.load() != nullptr; }
    LONG GetParam() const { return mParam; }
    double GetProgress() override { return mProgress; }
    DWORD GetThreadId() const { return mThreadId; }
    // Cancels, and waits until the thread has finished with this worker, serving the sends of
    // this thread's windows meanwhile. Harmless when nothing runs. User-interface thread.
    void CancelAndWait();

    // The dispatcher window of the process, or null; for tests and diagnostics.
    static HWND GetDispatcherWindow();

protected:
    bool mAutoDelete = true; // set before Execute
    std::atomic<double> mProgress{0.0};

private:
    struct SRunState;
    static DWORD ThreadStart(LPVOID parameter);

    std::atomic<HANDLE> mThreadHandle{nullptr};
    std::atomic<DWORD> mThreadId{0};
    LONG mParam = 0;
    std::atomic<bool> mCanceled{false};
    std::atomic<bool> mFinished{false};   // FinishSelf ran for the current run
    std::atomic<bool> mDestroying{false}; // read by FinishSelf on either thread
    std::shared_ptr<SRunState> mRun;      // the current run's state, shared with its thread
};

// The hidden frame on which the workers' hand-backs run.
class CWorkerThreadDispatcher : public CFrameWnd {
    DECLARE_DYNCREATE(CWorkerThreadDispatcher)

public:
    CWorkerThreadDispatcher() = default;
    ~CWorkerThreadDispatcher() override = default;

protected:
    LRESULT OnWorkerUpdate(WPARAM wParam, LPARAM lParam);
    LRESULT OnDispatcherClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnWorkerFinished(WPARAM wParam, LPARAM lParam);
    LRESULT OnWorkerBroadcast(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
