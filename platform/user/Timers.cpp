// Window and thread timers. A timer belongs to the queue of its window's thread (or of the
// calling thread for a thread timer) and comes out of that thread's loop as WM_TIMER.
#include <algorithm>

#include "platform/user/MessageFunctions.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/WindowObject.h"
#include "platform/user/Styles.h"
#include "platform/win32/HResult.h"

namespace {
UINT_PTR gNextThreadTimerId = 0x7F00; // with QueueMutex(): ids of thread timers (no window)
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT intervalMs, TIMERPROC proc)
{
    std::shared_ptr<CMessageQueue> queue;
    if (hwnd != nullptr) {
        WindowRef window = FindWindowObject(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        queue = window->queue;
    } else {
        queue = CMessageQueue::ForCurrentThread();
        if (id == 0) {
            std::lock_guard lock(QueueMutex());
            id = ++gNextThreadTimerId;
        }
    }
    CTimerRecord record;
    record.hwnd = hwnd;
    record.id = id;
    record.interval = std::max(intervalMs, USER_TIMER_MINIMUM);
    record.proc = proc;
    record.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(record.interval);
    // Setting the same window and id again replaces the timer: never two for one id.
    queue->SetTimerRecord(record);
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::shared_ptr<CMessageQueue> queue;
    if (hwnd != nullptr) {
        WindowRef window = FindWindowObject(hwnd);
        if (!window)
            return FALSE;
        queue = window->queue;
    } else {
        queue = CMessageQueue::ForCurrentThread();
    }
    return queue->KillTimerRecord(hwnd, id) ? TRUE : FALSE;
}
