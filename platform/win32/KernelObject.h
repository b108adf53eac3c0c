#pragma once
// Kernel objects behind HANDLE values (files, searches, events, threads, processes), for the
// platform's own use. A HANDLE is a number from the handle table, never an address, so a closed
// handle can never name a later object. The table holds one reference per open handle; a running
// thread or a child's reaper holds another, so an object outlives CloseHandle while it is in use.
//
// Signal states of every waitable object are guarded by the one wait lock (WaitLock()); whoever
// changes a state does it with the lock held and then calls NotifyWaitersLocked(). Any thread may
// call these functions.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win32/WinTypes.h"

struct OVERLAPPED;

namespace ktwin32 {

enum class ObjectKind { File, Find, Event, Thread, Process };

class KernelObject {
public:
    explicit KernelObject(ObjectKind kind) : mKind(kind) {}
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    ObjectKind Kind() const { return mKind; }
    // Waitable objects answer true; the two calls below are then made with the wait lock held.
    virtual bool IsWaitable() const { return false; }
    virtual bool IsSignaledLocked() const { return false; }
    // A wait that this object satisfied has returned (auto-reset events reset here).
    virtual void ConsumeLocked() {}

private:
    const ObjectKind mKind;
};

// A waitable object with one signal state (events, threads, processes). Manual-reset objects
// stay signalled until reset; auto-reset ones reset when a wait is satisfied by them.
class SignalObject : public KernelObject {
public:
    SignalObject(ObjectKind kind, bool manualReset, bool signaled)
        : KernelObject(kind), mManualReset(manualReset), mSignaled(signaled)
    {}
    bool IsWaitable() const override { return true; }
    bool IsSignaledLocked() const override { return mSignaled; }
    void ConsumeLocked() override
    {
        if (!mManualReset)
            mSignaled = false;
    }
    // Sets the state and wakes the waiters; called with the wait lock held.
    void SetSignaledLocked(bool signaled);

private:
    const bool mManualReset;
    bool mSignaled; // guarded by WaitLock()
};

// Enters the object in the table and returns its new handle (takes one reference).
HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// The object of a handle, or null (last error ERROR_INVALID_HANDLE) when the handle is not open
// or names another kind of object.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleOf(HANDLE handle, ObjectKind kind);
// Removes the handle from the table; false (ERROR_INVALID_HANDLE) when it was not open.
bool RemoveHandle(HANDLE handle, ObjectKind* kind = nullptr);

std::mutex& WaitLock();
std::condition_variable& WaitCondition();
// Wakes every waiter to look again; called with the wait lock held, after a state change.
void NotifyWaitersLocked();

// Runs the completion routines queued on the calling thread; true when any ran.
bool RunQueuedCompletions();
// Queues a completion routine on the calling thread (run by its next alertable wait).
void QueueCompletion(void (*routine)(DWORD, DWORD, OVERLAPPED*), DWORD error, DWORD bytes,
                     OVERLAPPED* overlapped);

DWORD SetLastErrorInvalidHandle();

template <class T>
std::shared_ptr<T> LookupHandleOf(HANDLE handle, ObjectKind kind)
{
    std::shared_ptr<KernelObject> object = LookupHandle(handle);
    if (!object)
        return nullptr;
    if (object->Kind() != kind) {
        SetLastErrorInvalidHandle();
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

} // namespace ktwin32
