/*
 * Keeps the active timers in one shared list and uses it to lead each system tick back to its
 * object. Activate adds the timer once the system timer runs, TimerProc finds it by identifier and
 * calls OnTimer, and Deactivate takes it out again. The destructor deactivates, so the list holds
 * no pointer to a destroyed timer.
 */
#include "appkit/CTimer.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/user/MessageFunctions.h"

CPointerList& CTimer::GetTimerList()
{
    static CPointerList list;
    return list;
}

CTimer::CTimer() = default;

CTimer::~CTimer() { Deactivate(); }

ULONG CTimer::GetFreeTimerId()
{
    ULONG candidate = kFirstTimerId;
    CPointerList& list = GetTimerList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        const auto* timer = static_cast<const CTimer*>(list.GetAt(i));
        // With 200 and 203 active the result is 204: gaps are not filled. With none active it is
        // 200.
        if (timer->mTimerId >= candidate)
            candidate = timer->mTimerId + 1;
    }
    return candidate;
}

void CTimer::Activate(ULONG milliseconds)
{
    // A running timer is stopped first: its system timer would otherwise tick on unseen.
    if (IsActive() || GetTimerList().GetIndex(this) >= 0)
        Deactivate();
    CWnd* main = AfxGetMainWnd();
    HWND window = main ? main->m_hWnd : nullptr;
    if (!window)
        return;
    const UINT id = static_cast<UINT>(GetFreeTimerId());
    const UINT_PTR handle = SetTimer(window, id, milliseconds, &CTimer::TimerProc);
    if (handle == 0)
        return;
    // State is recorded only after SetTimer succeeds, so a failed start leaves the timer inactive
    // and unlisted.
    mTimerId = id;
    mTimerHandle = static_cast<UINT>(handle);
    mWindow = window;
    GetTimerList().Add(this);
}

void CTimer::Deactivate()
{
    GetTimerList().Remove(this);
    if (mTimerHandle != 0) {
        KillTimer(mWindow, mTimerHandle);
        mTimerHandle = 0;
        mWindow = nullptr;
    }
}

void CTimer::OnTimer() { Broadcast(msgTimerTick, this, nullptr); }

void CTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    CPointerList& list = GetTimerList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
        auto* timer = static_cast<CTimer*>(list.GetAt(i));
        if (timer->mTimerId == id) {
            timer->OnTimer();
            // Leaves at once, because a listener may have changed the list during the broadcast. A
            // tick whose identifier is no longer listed is ignored.
            return;
        }
    }
}
