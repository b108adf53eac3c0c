#pragma once
// The foundations of the filter base classes: object counting behind DllCanUnloadNow,
// CUnknown with aggregation (a non-delegating inner unknown and a controlling outer one),
// CCritSec/CAutoLock (recursive locks), CAMEvent and CAMThread (a worker thread driven by
// commands with replies). Objects may be used from any thread under their own locks.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/com/Unknown.h"
#include "platform/win32/Interlocked.h"

using LPCTSTR = const char*;
#define NAME(text) (text)
#ifndef NOERROR
#define NOERROR S_OK
#endif

inline HRESULT CheckPointerResult(const void* p, HRESULT failure) { return p ? S_OK : failure; }
#define CheckPointer(p, ret)                                                                       \
    do {                                                                                           \
        if (!(p))                                                                                  \
            return (ret);                                                                          \
    } while (0)
#define ValidateReadPtr(p, size) ((void)0)
#define ValidateWritePtr(p, size) ((void)0)

// The inner unknown of an aggregatable object: never delegates.
struct INonDelegatingUnknown {
    virtual HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG NonDelegatingAddRef() = 0;
    virtual ULONG NonDelegatingRelease() = 0;
    virtual ~INonDelegatingUnknown() = default;
};

// Counts live objects of the base classes, process-wide; a module may unload when none lives.
class CBaseObject {
public:
    explicit CBaseObject(LPCTSTR name);
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject();
    static LONG ObjectsActive();
    LPCTSTR ObjectName() const { return m_pName; }

private:
    LPCTSTR m_pName; // borrowed; a string literal
};

// CUnknown: reference counting and QueryInterface for IUnknown; derived classes add their
// interfaces in NonDelegatingQueryInterface and declare DECLARE_IUNKNOWN to route the
// IUnknown methods of each interface to the owner (the outer unknown when aggregated).
class CUnknown : public INonDelegatingUnknown, public CBaseObject {
public:
    // outer: the controlling unknown when aggregated (borrowed; it outlives this object), else
    // null.
    CUnknown(LPCTSTR name, LPUNKNOWN outer, HRESULT* result = nullptr);
    virtual ~CUnknown();

    // The unknown every interface delegates to: the outer one, or this object's own.
    LPUNKNOWN GetOwner() const { return m_pUnknown; }
    // This object's non-delegating IUnknown, as a class factory hands it to an aggregator.
    LPUNKNOWN GetInner() { return &m_inner; }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG NonDelegatingAddRef() override;
    ULONG NonDelegatingRelease() override;

protected:
    volatile LONG m_cRef;

private:
    // Presents the non-delegating methods as an IUnknown.
    class Inner final : public IUnknown {
    public:
        explicit Inner(CUnknown* self) : mSelf(self) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override
        {
            return mSelf->NonDelegatingQueryInterface(riid, ppv);
        }
        ULONG AddRef() override { return mSelf->NonDelegatingAddRef(); }
        ULONG Release() override { return mSelf->NonDelegatingRelease(); }

    private:
        CUnknown* mSelf;
    };
    Inner m_inner;
    LPUNKNOWN m_pUnknown; // borrowed: the outer unknown or &m_inner
};

// Hands out an interface pointer with a reference (through the owner).
HRESULT GetInterface(LPUNKNOWN unknown, void** ppv);

#define DECLARE_IUNKNOWN                                                                           \
    HRESULT QueryInterface(REFIID riid, void** ppv) override                                       \
    {                                                                                              \
        return GetOwner()->QueryInterface(riid, ppv);                                              \
    }                                                                                              \
    ULONG AddRef() override { return GetOwner()->AddRef(); }                                       \
    ULONG Release() override { return GetOwner()->Release(); }

// A recursive lock.
class CCritSec {
public:
    CCritSec() = default;
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;
    virtual ~CCritSec() = default;
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class CAutoLock {
public:
    explicit CAutoLock(CCritSec* lock) : m_pLock(lock) { m_pLock->Lock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;
    virtual ~CAutoLock() { m_pLock->Unlock(); }

private:
    CCritSec* m_pLock; // borrowed
};

// An event, auto-reset by default (a successful Wait resets it) or manual-reset.
class CAMEvent {
public:
    explicit CAMEvent(BOOL manualReset = FALSE) : m_manual(manualReset) {}
    CAMEvent(const CAMEvent&) = delete;
    CAMEvent& operator=(const CAMEvent&) = delete;
    virtual ~CAMEvent() = default;
    void Set();
    void Reset();
    // True when the event was set within the milliseconds (INFINITE waits for ever).
    BOOL Wait(DWORD milliseconds = 0xFFFFFFFF);
    BOOL Check() { return Wait(0); }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set = false; // guarded by m_lock
    const bool m_manual;
};

// A worker thread that takes one command at a time from its creator and replies to it.
// CallWorker blocks until the worker replies. The worker runs ThreadProc.
class CAMThread {
public:
    CAMThread(HRESULT* result = nullptr);
    CAMThread(const CAMThread&) = delete;
    CAMThread& operator=(const CAMThread&) = delete;
    virtual ~CAMThread();

    // Starts the thread; false when it is already running.
    BOOL Create();
    // Sends a command and waits for the worker's reply, which it returns.
    DWORD CallWorker(DWORD request);
    // Waits for the thread to end and forgets it (the thread must be ending).
    void Close();
    BOOL ThreadExists() const { return m_thread.joinable(); }

    // True from the moment a command is sent until the worker replies: a worker that waits for
    // something else (a free buffer) watches it so that it never keeps a command waiting.
    const std::atomic<bool>* RequestPendingFlag() const { return &m_bRequestPending; }

    // Worker side: waits for a command.
    DWORD GetRequest();
    // Worker side: true and the command when one is pending, without waiting; the command
    // stays pending until Reply, so a later GetRequest sees it again.
    BOOL CheckRequest(DWORD* request);
    void Reply(DWORD result);

    CCritSec m_AccessLock; // serialises callers of CallWorker
    CCritSec m_WorkerLock;

protected:
    // Required: the thread's body; its result ends the thread.
    virtual DWORD ThreadProc() = 0;
    // Optional: called on the sending thread once a command is pending, before it waits for the
    // reply; wakes whatever the worker may be waiting in.
    virtual void OnRequestSent() {}

private:
    CAMEvent m_EventSend{TRUE}; // manual: a command stays pending until the worker replies
    CAMEvent m_EventComplete;
    DWORD m_dwParam = 0;
    DWORD m_dwReturnVal = 0;
    std::atomic<bool> m_bRequestPending{false};
    std::thread m_thread;
};
