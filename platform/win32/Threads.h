#pragma once
// Threads with the Win32 calls: CreateThread (optionally suspended until ResumeThread), ids, the
// current-thread pseudo-handle, priorities and exit codes. A thread handle is signalled when the
// thread's routine has returned; the thread keeps its own object, so its handle may be closed while
// it runs. Any thread may call everything here. Includes the events, waits and locks of Sync.h.
#include "platform/win32/Handles.h"
#include "platform/win32/Sync.h"
#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// NULL on failure. *id (when given) is the new thread's GetCurrentThreadId.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD id);
// Returns the suspend count before the call (0 when it was running), 0xFFFFFFFF on failure.
DWORD ResumeThread(HANDLE thread);
// The kernel's id of the calling thread (unique among the live threads of the system).
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// A pseudo-handle that means "the calling thread" to the calls that take a thread; never closed.
HANDLE GetCurrentThread();
// Priorities below normal lower the thread's nice value (THREAD_PRIORITY_IDLE gives the idle
// scheduling class); priorities above normal need privileges Linux seldom grants: the thread then
// stays at normal and the call still succeeds, since a priority is only a hint. Applies to
// GetCurrentThread() and to threads made by CreateThread.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// STILL_ACTIVE while the thread runs, then its routine's result.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
