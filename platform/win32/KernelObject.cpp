/*
 * Keeps the process-wide handle table, the shared lock and condition for waits, and a per-thread
 * queue of completion routines. AddHandle gives an object a number, LookupHandle hands out a
 * shared reference to it, and RemoveHandle takes the number away while the object lives on for
 * other holders. Setting a signal wakes the waiters through the one condition, whichever object
 * they wait for.
 */
#include "platform/win32/KernelObject.h"

#include <deque>
#include <unordered_map>

#include "platform/win32/HResult.h"

namespace ktwin32 {
namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects; // guarded by lock
    uintptr_t next = 0x1000;                                              // guarded by lock
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable; // never destroyed: threads may outlive main
    return *table;
}

struct QueuedCompletion {
    void (*routine)(DWORD, DWORD, OVERLAPPED*);
    DWORD error;
    DWORD bytes;
    OVERLAPPED* overlapped;
};
// Only the owning thread queues and runs its completions, so the queue needs no lock.
thread_local std::deque<QueuedCompletion> tCompletions;

} // namespace

DWORD SetLastErrorInvalidHandle()
{
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR_INVALID_HANDLE;
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const uintptr_t value = table.next;
    // The counter only moves forward, 0x1000, then 0x1004 and so on, so the number of a closed
    // handle is not given out again and finds nothing.
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    HandleTable& table = Table();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
        // Copying the reference under the lock keeps the object alive for the caller even if
        // another thread closes the handle next.
        if (found != table.objects.end())
            return found->second;
    }
    SetLastErrorInvalidHandle();
    return nullptr;
}

bool RemoveHandle(HANDLE handle, ObjectKind* kind)
{
    std::shared_ptr<KernelObject> object; // released after the table lock, outside it
    HandleTable& table = Table();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (found == table.objects.end()) {
            SetLastErrorInvalidHandle();
            return false;
        }
        // A handle of the wrong kind stays open.
        if (kind && *kind != found->second->Kind()) {
            SetLastErrorInvalidHandle();
            return false;
        }
        object = std::move(found->second);
        table.objects.erase(found);
    }
    return true;
}

std::mutex& WaitLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::condition_variable& WaitCondition()
{
    static std::condition_variable* condition = new std::condition_variable;
    return *condition;
}

void NotifyWaitersLocked() { WaitCondition().notify_all(); }

void SignalObject::SetSignaledLocked(bool signaled)
{
    mSignaled = signaled;
    // Clearing the state can end no wait, so nobody is woken for it.
    if (signaled)
        NotifyWaitersLocked();
}

bool RunQueuedCompletions()
{
    bool ran = false;
    while (!tCompletions.empty()) {
        const QueuedCompletion next = tCompletions.front();
        // Copied and removed before the call, so a routine that queues more or comes back here
        // does not run twice; the loop also runs what it queued.
        tCompletions.pop_front();
        next.routine(next.error, next.bytes, next.overlapped);
        ran = true;
    }
    return ran;
}

void QueueCompletion(void (*routine)(DWORD, DWORD, OVERLAPPED*), DWORD error, DWORD bytes,
                     OVERLAPPED* overlapped)
{
    tCompletions.push_back({routine, error, bytes, overlapped});
}

} // namespace ktwin32
