/*
 * Implements events, waits and recursive locks on top of pthreads and the C++ library. Setting,
 * resetting and waiting all work on object state guarded by the one mutex from WaitLock(), and
 * waiters sleep on the one condition from WaitCondition(). The four wait calls end in
 * WaitForMultipleObjectsEx, which turns handles into objects, runs queued completions if
 * alertable, then tests and sleeps in a loop. Critical sections stand apart from this and use only
 * their own pthread mutex.
 */
#include "platform/win32/Sync.h"

#include <chrono>
#include <vector>

#include "platform/win32/HResult.h"
#include "platform/win32/KernelObject.h"

using ktwin32::KernelObject;
using ktwin32::ObjectKind;
using ktwin32::SignalObject;

namespace {

class EventObject : public SignalObject {
public:
    EventObject(bool manualReset, bool initialState)
        : SignalObject(ObjectKind::Event, manualReset, initialState)
    {}
};

// Shared body of SetEvent and ResetEvent; a handle that gives no event returns FALSE before the
// lock is taken.
BOOL SetEventState(HANDLE event, bool signaled)
{
    auto object = ktwin32::LookupHandleOf<EventObject>(event, ObjectKind::Event);
    if (!object)
        return FALSE;
    std::lock_guard<std::mutex> lock(ktwin32::WaitLock());
    object->SetSignaledLocked(signaled);
    return TRUE;
}

} // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR)
{
    HANDLE handle = ktwin32::AddHandle(
        std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
    // The name is ignored, so each call makes a new event; clearing the last error keeps a
    // caller's test for ERROR_ALREADY_EXISTS from reading a stale code.
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                               BOOL alertable)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // These shared pointers keep the objects alive through the wait, even if another thread closes
    // a handle meanwhile.
    std::vector<std::shared_ptr<KernelObject>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<KernelObject> object = ktwin32::LookupHandle(handles[i]);
        if (!object || !object->IsWaitable()) {
            ktwin32::SetLastErrorInvalidHandle();
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    // Runs before WaitLock() is taken, because a completion routine may call SetEvent, which locks
    // the same non-recursive mutex.
    if (alertable && ktwin32::RunQueuedCompletions())
        return WAIT_IO_COMPLETION;

    using Clock = std::chrono::steady_clock;
    // Fixed once, so wake-ups for unrelated objects do not lengthen the wait; INFINITE never reads
    // it.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(ktwin32::WaitLock());
    // State is tested before the deadline, so a wait of 0 milliseconds still succeeds on an object
    // that is already signalled.
    for (;;) {
        if (waitAll) {
            bool all = true;
            for (const auto& object : objects)
                all = all && object->IsSignaledLocked();
            // Nothing is consumed until all objects are signalled in the same locked pass, so an
            // incomplete wait takes no auto-reset event from other waiters.
            if (all) {
                for (const auto& object : objects)
                    object->ConsumeLocked();
                return WAIT_OBJECT_0;
            }
        } else {
            // The lowest index wins: with handles 1 and 3 signalled the result is WAIT_OBJECT_0 +
            // 1, and object 3 is left unconsumed.
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignaledLocked()) {
                    objects[i]->ConsumeLocked();
                    return WAIT_OBJECT_0 + i;
                }
            }
        }
        if (milliseconds == INFINITE) {
            ktwin32::WaitCondition().wait(lock);
        } else if (Clock::now() >= deadline) {
            return WAIT_TIMEOUT;
        } else {
            ktwin32::WaitCondition().wait_until(lock, deadline);
        }
    }
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    return WaitForMultipleObjectsEx(count, handles, waitAll, milliseconds, FALSE);
}

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable)
{
    return WaitForMultipleObjectsEx(1, &handle, FALSE, milliseconds, alertable);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjectsEx(1, &handle, FALSE, milliseconds, FALSE);
}

DWORD SleepEx(DWORD milliseconds, BOOL alertable)
{
    // Completions are queued only by the sleeping thread itself, so none can arrive during the
    // sleep: running those already queued is all an alertable sleep has to do.
    if (alertable && ktwin32::RunQueuedCompletions())
        return WAIT_IO_COMPLETION;
    Sleep(milliseconds);
    return 0;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // A default pthread mutex need not let its owner lock it again, so the recursive type is
    // requested explicitly.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD)
{
    InitializeCriticalSection(section);
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(&section->mutex); }
void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(&section->mutex); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    // pthread_mutex_trylock gives 0 when the lock was taken, which includes re-entry by the owner.
    return pthread_mutex_trylock(&section->mutex) == 0;
}
void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(&section->mutex); }
