/*
 * Runs Win32-style threads as detached pthreads, each described by a ThreadObject shared between
 * the handle and the running thread. CreateThread passes a StartBlock to ThreadMain and waits
 * until the new thread has published its id; ThreadMain then holds at the suspend gate, runs the
 * routine, and records the exit code as it signals the object. Start, resume and exit all use the
 * process-wide WaitLock() and WaitCondition(), the same pair that the waits in Sync.cpp sleep on.
 * Priorities are stored for reading back and passed to the Linux scheduler separately.
 */
#include "platform/win32/Threads.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <memory>

#include "platform/win32/HResult.h"
#include "platform/win32/KernelObject.h"

namespace {

class ThreadObject : public ktwin32::SignalObject {
public:
    // Created like a manual-reset event that is not yet signalled: once the thread ends, the
    // object stays signalled for later waits too.
    explicit ThreadObject(bool suspended)
        : SignalObject(ktwin32::ObjectKind::Thread, true, false), suspendCount(suspended ? 1 : 0)
    {}
    // Set once by the thread itself before CreateThread returns; read-only afterwards.
    pid_t tid = 0;
    bool started = false;          // guarded by WaitLock()
    DWORD suspendCount;            // guarded by WaitLock()
    DWORD exitCode = STILL_ACTIVE; // guarded by WaitLock()
    // Atomic because the priority calls read and write it without holding WaitLock().
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
};

// Carries the arguments across pthread_create, which passes a single pointer. ThreadMain owns and
// frees it once the thread has been created.
struct StartBlock {
    std::shared_ptr<ThreadObject> self;
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

// The priority last set for the calling thread through the pseudo-handle, for threads that
// CreateThread did not make (the main thread, threads of libraries).
thread_local int tPriority = THREAD_PRIORITY_NORMAL;
thread_local ThreadObject* tCurrent = nullptr; // borrowed; the running thread holds its object

// The scheduler calls below take this kernel id, not a pthread_t.
pid_t CurrentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void* ThreadMain(void* raw)
{
    std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(raw));
    std::shared_ptr<ThreadObject> self = block->self;
    tCurrent = self.get();
    {
        std::unique_lock<std::mutex> lock(ktwin32::WaitLock());
        self->tid = CurrentTid();
        // Announced before the suspend loop, so that CreateThread can return the handle of a
        // suspended thread; otherwise nobody could resume it.
        self->started = true;
        ktwin32::NotifyWaitersLocked();
        while (self->suspendCount > 0)
            ktwin32::WaitCondition().wait(lock);
    }
    // The lock of the start gate is released by now, so the routine can use events and waits
    // itself.
    const DWORD code = block->start(block->parameter);
    std::lock_guard<std::mutex> lock(ktwin32::WaitLock());
    // Stored under the same lock as the signal, so a waiter woken by the thread's end reads the
    // final code and not STILL_ACTIVE.
    self->exitCode = code;
    self->SetSignaledLocked(true);
    tCurrent = nullptr;
    return nullptr;
}

// Accepts -2 to 2 and the two outliers -15 and 15; a value such as 3 is refused.
bool IsValidPriority(int priority)
{
    return (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST) ||
           priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL;
}

// Nice values run the other way from priorities: with a base of 0, THREAD_PRIORITY_LOWEST gives
// nice 10 and THREAD_PRIORITY_HIGHEST gives -10.
int NiceOffset(int priority)
{
    switch (priority) {
    case THREAD_PRIORITY_LOWEST:
        return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -5;
    case THREAD_PRIORITY_HIGHEST:
        return -10;
    case THREAD_PRIORITY_TIME_CRITICAL:
        return -20;
    default:
        return 0;
    }
}

// The process's nice value when the platform first changed a priority: the "normal" level.
int BaseNice()
{
    static const int base = getpriority(PRIO_PROCESS, 0);
    return base;
}

void ApplyPriority(pid_t tid, int priority)
{
    // Both scheduling classes used here require a static priority of 0, which the empty
    // initializer supplies.
    sched_param parameters{};
    if (priority == THREAD_PRIORITY_IDLE) {
        sched_setscheduler(tid, SCHED_IDLE, &parameters);
        return;
    }
    sched_setscheduler(tid, SCHED_OTHER, &parameters); // leaves the idle class, if it was in it
    // A raise that needs privileges fails and leaves the thread where it was: a hint only.
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), BaseNice() + NiceOffset(priority));
}

std::shared_ptr<ThreadObject> LookupThread(HANDLE thread)
{
    return ktwin32::LookupHandleOf<ThreadObject>(thread, ktwin32::ObjectKind::Thread);
}

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD id)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto self = std::make_shared<ThreadObject>((flags & CREATE_SUSPENDED) != 0);
    auto* block = new StartBlock{self, start, parameter};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // No one joins these threads; their end is seen through the ThreadObject, and the system
    // reclaims the pthread by itself.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // A size of 0 keeps the default stack, and small requests are raised: 4096 becomes 65536.
    if (stackSize > 0)
        pthread_attr_setstacksize(&attributes, stackSize < 65536 ? 65536 : stackSize);
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, &ThreadMain, block);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        // ThreadMain never ran, so the block still belongs to this function.
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> lock(ktwin32::WaitLock());
        // Waits for the new thread to store its tid, which is read just below and later by
        // SetThreadPriority.
        while (!self->started)
            ktwin32::WaitCondition().wait(lock);
    }
    if (id)
        *id = static_cast<DWORD>(self->tid);
    return ktwin32::AddHandle(self);
}

DWORD ResumeThread(HANDLE thread)
{
    std::shared_ptr<ThreadObject> object = LookupThread(thread);
    if (!object)
        return 0xFFFFFFFF;
    std::lock_guard<std::mutex> lock(ktwin32::WaitLock());
    // For a thread created suspended, the first call returns 1 and opens the gate in ThreadMain; a
    // second returns 0 and changes nothing.
    const DWORD previous = object->suspendCount;
    if (previous > 0 && --object->suspendCount == 0)
        ktwin32::NotifyWaitersLocked();
    return previous;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(CurrentTid()); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    if (!IsValidPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Handled without a handle lookup, since the caller may be a thread that has no ThreadObject;
    // its priority then lives in tPriority.
    if (thread == GetCurrentThread()) {
        if (tCurrent)
            tCurrent->priority = priority;
        else
            tPriority = priority;
        ApplyPriority(CurrentTid(), priority);
        return TRUE;
    }
    std::shared_ptr<ThreadObject> object = LookupThread(thread);
    if (!object)
        return FALSE;
    object->priority = priority;
    bool running;
    {
        std::lock_guard<std::mutex> lock(ktwin32::WaitLock());
        // A finished thread's id may be reused by the kernel, so in that case only the stored
        // priority changes.
        running = !object->IsSignaledLocked();
    }
    if (running)
        ApplyPriority(object->tid, priority);
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    if (thread == GetCurrentThread())
        return tCurrent ? tCurrent->priority.load() : tPriority;
    std::shared_ptr<ThreadObject> object = LookupThread(thread);
    return object ? object->priority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The pseudo-handle means the caller, which is necessarily still running.
    if (thread == GetCurrentThread()) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    std::shared_ptr<ThreadObject> object = LookupThread(thread);
    if (!object)
        return FALSE;
    std::lock_guard<std::mutex> lock(ktwin32::WaitLock());
    *exitCode = object->exitCode;
    return TRUE;
}
