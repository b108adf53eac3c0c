#pragma once
// Events, waits and critical sections with the Win32 calls and results. Waits take events, threads
// (signalled when they end) and processes (signalled when they exit). Alertable waits and SleepEx
// first run the completion routines queued on the calling thread (WriteFileEx) and then return
// WAIT_IO_COMPLETION. Any thread may call everything here.
#include <pthread.h>

#include "platform/win32/Handles.h"
#include "platform/win32/Sleep.h"
#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_IO_COMPLETION = 0x000000C0;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// An unnamed or named event; a name is accepted and not shared (events are private to the process).
// NULL on failure.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                    LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// WAIT_OBJECT_0 when the object is signalled within the milliseconds (INFINITE waits for ever),
// WAIT_TIMEOUT otherwise, WAIT_FAILED (ERROR_INVALID_HANDLE) for a handle that cannot be waited on.
// A wait satisfied by an auto-reset event resets it.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);
// WAIT_OBJECT_0 + i for the first signalled handle i (waitAll FALSE), or WAIT_OBJECT_0 once all are
// signalled together (waitAll TRUE); at most MAXIMUM_WAIT_OBJECTS handles.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                               BOOL alertable);
// Sleeps; alertable, returns WAIT_IO_COMPLETION as soon as queued completions ran, else 0.
DWORD SleepEx(DWORD milliseconds, BOOL alertable);

// A recursive lock: the owning thread may enter again and leaves as often as it entered.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
