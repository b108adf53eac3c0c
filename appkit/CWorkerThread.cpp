#include "appkit/CWorkerThread.h"

#include "platform/mfc/MessageMap.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Sleep.h"
#include "platform/win32/Threads.h"

// One run of a worker, shared by the worker and its thread, so that the thread can say it is
// done after the worker may already be gone.
struct CWorkerThread::SRunState {
    CWorkerThread* worker = nullptr;
    std::atomic<bool> finished{false}; // FinishSelf has run to its end (or its deletion)
    std::atomic<bool> done{false};     // the thread touches the worker no more
};

namespace {

// The process's dispatcher: made and destroyed on the thread that makes and destroys workers;
// the window is read by the workers' threads, hence atomic.
struct SDispatcherRecord {
    std::atomic<HWND> window{nullptr};
    int references = 0; // user-interface thread only
};

SDispatcherRecord& Dispatcher()
{
    static SDispatcherRecord record;
    return record;
}

void TakeDispatcherReference()
{
    SDispatcherRecord& record = Dispatcher();
    if (record.references == 0) {
        auto* frame = new CWorkerThreadDispatcher;
        if (frame->Create(nullptr, "Threads", WS_POPUP | WS_BORDER | WS_SYSMENU,
                          CRect(0, 0, 20, 20), nullptr, nullptr, 0, nullptr)) {
            record.window = frame->m_hWnd;
        } else {
            delete frame; // a frame whose window failed is not freed by the window's end
        }
    }
    ++record.references;
}

void DropDispatcherReference()
{
    SDispatcherRecord& record = Dispatcher();
    if (--record.references > 0)
        return;
    record.references = 0;
    const HWND window = record.window.exchange(nullptr);
    if (window && IsWindow(window))
        SendMessageA(window, kWmWorkerDispatcherClose, 0, 0);
}

// The dispatcher window, or null when there is none (or it is already gone).
HWND LiveDispatcher()
{
    const HWND window = Dispatcher().window.load();
    return window && IsWindow(window) ? window : nullptr;
}

} // namespace

CWorkerThread::CWorkerThread() { TakeDispatcherReference(); }

CWorkerThread::~CWorkerThread()
{
    mDestroying = true;
    CancelAndWait();
    DropDispatcherReference();
}

HWND CWorkerThread::GetDispatcherWindow() { return Dispatcher().window.load(); }

void CWorkerThread::Execute(LONG parameter)
{
    if (IsRunning())
        return;
    StartProgress();
    mCanceled = false;
    mParam = parameter;
    mRun = std::make_shared<SRunState>();
    mRun->worker = this;
    auto* start = new std::shared_ptr<SRunState>(mRun);
    DWORD id = 0;
    HANDLE thread =
        CreateThread(nullptr, 0, &CWorkerThread::ThreadStart, start, CREATE_SUSPENDED, &id);
    if (!thread) {
        delete start;
        mRun.reset();
    } else {
        // Stored before the thread runs, so IsRunning holds from here to FinishSelf.
        mThreadId = id;
        mThreadHandle = thread;
        ResumeThread(thread);
    }
    Broadcast(msgWorkerStarted, this, nullptr);
}

DWORD CWorkerThread::ThreadStart(LPVOID parameter)
{
    std::unique_ptr<std::shared_ptr<SRunState>> start(
        static_cast<std::shared_ptr<SRunState>*>(parameter));
    const std::shared_ptr<SRunState> run = *start;
    CWorkerThread* worker = run->worker;
    worker->ExecuteSelf(worker->GetParam());
    worker->Finish();
    // The worker may be deleted by now: only the shared state is touched.
    run->done = true;
    return 0;
}

void CWorkerThread::ExecuteSelf(LONG) {}

void CWorkerThread::Finish()
{
    const std::shared_ptr<SRunState> run = mRun;
    if (const HWND window = LiveDispatcher()) {
        SendMessageA(window, kWmWorkerFinished, 0, reinterpret_cast<LPARAM>(this));
        // Served: FinishSelf ran and the worker may be gone. Not served (the dispatcher went
        // away first): the worker is still there and finishes here.
        if (!run || run->finished)
            return;
    }
    FinishSelf();
}

void CWorkerThread::FinishSelf()
{
    if (HANDLE thread = mThreadHandle.exchange(nullptr))
        CloseHandle(thread);
    mThreadId = 0;
    Broadcast(msgWorkerFinished, this, nullptr);
    const std::shared_ptr<SRunState> run = mRun;
    const bool deleteNow = mAutoDelete && !mDestroying;
    if (run)
        run->finished = true;
    if (deleteNow)
        delete this;
}

void CWorkerThread::Update()
{
    if (const HWND window = LiveDispatcher())
        SendMessageA(window, kWmWorkerUpdate, 0, reinterpret_cast<LPARAM>(this));
}

void CWorkerThread::UpdateSelf() {}

void CWorkerThread::IndirectBroadcast(LONG code, const void*, const void*)
{
    if (const HWND window = LiveDispatcher())
        SendMessageA(window, kWmWorkerBroadcast, static_cast<WPARAM>(code),
                     reinterpret_cast<LPARAM>(this));
}

void CWorkerThread::CancelAndWait()
{
    const std::shared_ptr<SRunState> run = mRun;
    if (!run)
        return;
    Cancel();
    // The thread may be waiting for this thread to serve its send: serve while waiting.
    while (!run->finished && !run->done) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(1);
    }
}

IMPLEMENT_DYNCREATE(CWorkerThreadDispatcher, CFrameWnd)

BEGIN_MESSAGE_MAP(CWorkerThreadDispatcher, CFrameWnd)
    ON_MESSAGE(kWmWorkerUpdate, OnWorkerUpdate)
    ON_MESSAGE(kWmWorkerDispatcherClose, OnDispatcherClose)
    ON_MESSAGE(kWmWorkerFinished, OnWorkerFinished)
    ON_MESSAGE(kWmWorkerBroadcast, OnWorkerBroadcast)
END_MESSAGE_MAP()

LRESULT CWorkerThreadDispatcher::OnWorkerUpdate(WPARAM, LPARAM lParam)
{
    if (auto* worker = reinterpret_cast<CWorkerThread*>(lParam))
        worker->UpdateSelf();
    return 0;
}

LRESULT CWorkerThreadDispatcher::OnDispatcherClose(WPARAM, LPARAM)
{
    DestroyWindow(); // the frame frees itself as its window ends
    return 0;
}

LRESULT CWorkerThreadDispatcher::OnWorkerFinished(WPARAM, LPARAM lParam)
{
    if (auto* worker = reinterpret_cast<CWorkerThread*>(lParam))
        worker->FinishSelf();
    return 0;
}

LRESULT CWorkerThreadDispatcher::OnWorkerBroadcast(WPARAM wParam, LPARAM lParam)
{
    if (auto* worker = reinterpret_cast<CWorkerThread*>(lParam))
        worker->Broadcast(static_cast<LONG>(wParam), worker, nullptr);
    return 0;
}
