// Sending, posting, retrieving and dispatching messages; the modal loop.
#include <QCoreApplication>
#include <QEventLoop>

#include "platform/user/MessageFunctions.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/WindowObject.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"
#include "platform/win32/HResult.h"

namespace {

const auto kForever = std::chrono::steady_clock::time_point::max();

// Hands the send to the window's queue and then waits on this thread's own queue, where the reply
// is announced. A result of 0 is ambiguous, so *completed tells a real answer from a send that was
// refused, withdrawn or timed out.
LRESULT SendAcrossThreads(const WindowRef& window, UINT message, WPARAM wParam, LPARAM lParam,
                          std::chrono::steady_clock::time_point deadline, bool* completed)
{
    std::shared_ptr<CMessageQueue> mine = CMessageQueue::ForCurrentThread();
    auto send = std::make_shared<CSentMessage>();
    send->hwnd = window->hwnd;
    send->message = message;
    send->wParam = wParam;
    send->lParam = lParam;
    send->sender = mine;
    *completed = false;
    if (!window->queue->HandSend(send))
        return 0;
    // Destroyed while the send was handed in: nobody would serve it (the owner may be waiting
    // for this thread), so it is withdrawn and answered with 0.
    if (!IsWindow(window->hwnd) &&
        !mine->WaitForReply(send, *window->queue, std::chrono::steady_clock::now()))
        return 0;
    if (!mine->WaitForReply(send, *window->queue, deadline)) {
        SetLastError(ERROR_TIMEOUT);
        return 0;
    }
    *completed = true;
    std::lock_guard lock(QueueMutex());
    return send->result;
}

// A WM_PAINT for a window of this thread that has no widget and a pending update area.
bool TakeWidgetlessPaint(DWORD thread, HWND filter, MSG* msg)
{
    // The update area is read but left as it is, so the same window is reported again on the next
    // call while its rectangle stays non-empty.
    std::lock_guard lock(WindowsMutex());
    for (const WindowRef& window : AllWindowObjects()) {
        if (window->threadId != thread || window->widget != nullptr || window->destroying ||
            !window->created)
            continue;
        if (filter != nullptr && window->hwnd != filter)
            continue;
        const RECT& r = window->updateRect;
        if (r.right <= r.left || r.bottom <= r.top || IsUpdateLocked(window->hwnd))
            continue;
        *msg = MSG{window->hwnd, WM_PAINT, 0, 0, MessageTickCount(), {0, 0}};
        return true;
    }
    return false;
}

// Sets the priority: sends are served first, then posted messages, the quit request, paints and
// timers are tried in that order, and the first hit is returned. With two posted messages and a
// quit pending, an unfiltered removing caller gets the quit on the third call. The quit test takes
// no filter, so WM_QUIT gets through whatever window or range was asked for.
bool PeekCore(CMessageQueue& queue, MSG* msg, HWND hwnd, UINT first, UINT last, bool remove)
{
    queue.ServeSends();
    if (queue.TakePosted(hwnd, first, last, remove, msg))
        return true;
    if (queue.TakeQuit(msg, remove))
        return true;
    // A range of 0 to 0 means no filter. With first 0x100 and last 0x109, WM_PAINT (0x0F) lies
    // below and WM_TIMER (0x113) above, so neither is produced.
    const bool wantsPaint = (first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last);
    if (wantsPaint && TakeWidgetlessPaint(queue.ThreadId(), hwnd, msg))
        return true;
    const bool wantsTimer = (first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last);
    return wantsTimer && queue.TakeDueTimer(hwnd, remove, msg);
}

// May return with nothing to fetch, for instance after a Qt event of no interest here, so callers
// that need a message must look again in a loop.
void WaitCore(CMessageQueue& queue)
{
    if (queue.IsUserInterfaceThread() && QCoreApplication::instance() != nullptr) {
        // Qt's own wait: widgets keep painting and taking input; posts and sends poke it awake.
        ++queue.ownLoopWaits;
        // processEvents does not know the window timers, so the Qt timer has to stand at the next
        // one before the thread blocks.
        queue.RearmQtTimer();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        --queue.ownLoopWaits;
        return;
    }
    queue.Wait(kForever);
}

} // namespace

DWORD GetCurrentThreadIdForWindows() { return CurrentThreadIdForWindows(); }

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (window->threadId == CurrentThreadIdForWindows())
        return DeliverToWindow(hwnd, message, wParam, lParam);
    bool completed = false;
    return SendAcrossThreads(window, message, wParam, lParam, kForever, &completed);
}

LRESULT SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                            UINT timeoutMs, DWORD_PTR* result)
{
    WindowRef window = FindWindowObject(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LRESULT answer;
    bool completed = true;
    if (window->threadId == CurrentThreadIdForWindows()) {
        answer = DeliverToWindow(hwnd, message, wParam, lParam);
    } else {
        // An absolute time, so serving other threads' sends while waiting does not restart the
        // timeout.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        answer = SendAcrossThreads(window, message, wParam, lParam, deadline, &completed);
    }
    // A timed-out send also writes here, with 0; the return value tells the cases apart.
    if (result != nullptr)
        *result = static_cast<DWORD_PTR>(answer);
    return completed ? TRUE : FALSE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == nullptr)
        return PostThreadMessageA(CurrentThreadIdForWindows(), message, wParam, lParam);
    WindowRef window = FindWindowObject(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return window->queue->Post(MSG{hwnd, message, wParam, lParam, MessageTickCount(), {0, 0}})
               ? TRUE
               : FALSE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The calling thread gets a queue made on first use, but another thread must already have one,
    // or the post fails with ERROR_INVALID_PARAMETER.
    std::shared_ptr<CMessageQueue> queue = threadId == CurrentThreadIdForWindows()
                                               ? CMessageQueue::ForCurrentThread()
                                               : CMessageQueue::ForThread(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return queue->Post(MSG{nullptr, message, wParam, lParam, MessageTickCount(), {0, 0}}) ? TRUE
                                                                                          : FALSE;
}

void PostQuitMessage(int exitCode) { CMessageQueue::ForCurrentThread()->PostQuit(exitCode); }

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT first, UINT last)
{
    std::shared_ptr<CMessageQueue> queue = CMessageQueue::ForCurrentThread();
    // While this is non-zero, PumpForeignLoop leaves the quit request alone, so a Qt dialog run
    // from a send served here does not swallow the WM_QUIT this call should return.
    ++queue->ownLoopDepth;
    while (!PeekCore(*queue, msg, hwnd, first, last, true))
        WaitCore(*queue);
    --queue->ownLoopDepth;
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlags)
{
    std::shared_ptr<CMessageQueue> queue = CMessageQueue::ForCurrentThread();
    if (queue->IsUserInterfaceThread() && QCoreApplication::instance() != nullptr) {
        // Let Qt deliver what is waiting (input, paints, our own wake-ups) without blocking.
        ++queue->ownLoopWaits;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        --queue->ownLoopWaits;
    }
    // Without PM_REMOVE the message, the quit request or the due timer stays in place and can be
    // found again by the next call.
    return PeekCore(*queue, msg, hwnd, first, last, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WaitMessage()
{
    std::shared_ptr<CMessageQueue> queue = CMessageQueue::ForCurrentThread();
    MSG msg;
    // Looks without removing, so a message that is already there ends the call at once and is
    // still there for the caller to fetch.
    if (!PeekCore(*queue, &msg, nullptr, 0, 0, false))
        WaitCore(*queue);
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg)
{
    // Character messages are produced from Qt's key events directly; nothing to translate here.
    return msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE
                                                                                           : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr)
        return 0;
    // TakeDueTimer puts the TIMERPROC in lParam. It is called before the window checks because a
    // thread timer has a null hwnd.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, MessageTickCount());
        return 0;
    }
    if (msg->hwnd == nullptr)
        return 0;
    WindowRef window = FindWindowObject(msg->hwnd);
    if (!window || window->threadId != CurrentThreadIdForWindows())
        return 0;
    return DeliverToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL InSendMessage()
{
    std::shared_ptr<CMessageQueue> queue = CMessageQueue::CurrentIfAny();
    return queue && queue->servingSends > 0 ? TRUE : FALSE;
}

bool RunModalLoop(const std::function<bool()>& finished, const std::function<bool(MSG*)>& filter)
{
    // Tested before the first message too, so a loop whose condition already holds fetches
    // nothing. GetMessageA serves sends without returning, so code that makes finished() true from
    // a send must also post a message for the loop to notice.
    while (!finished()) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // Fetching the quit cleared it. With two nested loops and exit code 3, the inner one
            // posts 3 again and returns false, and the outer one then receives the same WM_QUIT.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (filter && filter(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}
