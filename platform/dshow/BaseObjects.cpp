/*
 * Supplies the groundwork for reference-counted objects and worker threads: a count of live
 * objects, the non-delegating half of IUnknown, an event and a thread that takes requests. A
 * caller stores a request, signals the worker and blocks until the worker replies, so the two
 * threads alternate over the shared request and result fields. The order of storing and signalling
 * is what keeps those fields consistent.
 */
#include "platform/dshow/BaseObjects.h"

#include <chrono>

namespace {
volatile LONG gObjectCount = 0;
}

CBaseObject::CBaseObject(LPCTSTR name) : m_pName(name) { InterlockedIncrement(&gObjectCount); }
CBaseObject::~CBaseObject() { InterlockedDecrement(&gObjectCount); }
LONG CBaseObject::ObjectsActive() { return __atomic_load_n(&gObjectCount, __ATOMIC_SEQ_CST); }

// The reference count starts at 0, so the creator has to take the first reference. Without an
// outer object, m_pUnknown points at the object's own m_inner.
CUnknown::CUnknown(LPCTSTR name, LPUNKNOWN outer, HRESULT*)
    : CBaseObject(name), m_cRef(0), m_inner(this), m_pUnknown(outer ? outer : &m_inner)
{}

CUnknown::~CUnknown() = default;

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == IID_IUnknown)
        return GetInterface(&m_inner, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

ULONG CUnknown::NonDelegatingRelease()
{
    LONG refs = InterlockedDecrement(&m_cRef);
    if (refs == 0) {
        // Guards against a destructor that takes and drops a reference of its own.
        m_cRef = 1;
        // With the count at 1, a nested AddRef and Release goes 1, 2, 1 and does not reach zero a
        // second time.
        delete this;
        return 0;
    }
    return static_cast<ULONG>(refs > 1 ? refs : 1);
}

HRESULT GetInterface(LPUNKNOWN unknown, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    *ppv = unknown;
    unknown->AddRef();
    return S_OK;
}

void CAMEvent::Set()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The flag stays set when nobody is waiting yet, so a later Wait returns at once and the
    // signal is not lost.
    m_set = true;
    if (m_manual)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void CAMEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_set = false;
}

BOOL CAMEvent::Wait(DWORD milliseconds)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (milliseconds == 0xFFFFFFFF)
        m_changed.wait(guard, [this] { return m_set; });
    else if (!m_changed.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                 [this] { return m_set; }))
        return FALSE;
    // Cleared under the same lock that saw it set, so one Set lets a single waiter through unless
    // the event is manual.
    if (!m_manual)
        m_set = false;
    return TRUE;
}

CAMThread::CAMThread(HRESULT* result)
{
    if (result)
        *result = S_OK;
}

CAMThread::~CAMThread()
{
    // A derived class must have ended its thread; never leave a running thread behind.
    if (m_thread.joinable())
        m_thread.join();
}

BOOL CAMThread::Create()
{
    CAutoLock lock(&m_AccessLock);
    // A thread that has finished but was not joined still counts as joinable, so Close has to come
    // before a second Create.
    if (m_thread.joinable())
        return FALSE;
    m_thread = std::thread([this] { ThreadProc(); });
    return TRUE;
}

DWORD CAMThread::CallWorker(DWORD request)
{
    // Held until the reply arrives, so requests from several threads go one at a time. A worker
    // that never calls Reply leaves the caller waiting for good.
    CAutoLock lock(&m_AccessLock);
    if (!m_thread.joinable())
        return static_cast<DWORD>(E_FAIL);
    // Stored before the signal, because the worker reads it as soon as GetRequest wakes.
    m_dwParam = request;
    m_bRequestPending = true;
    m_EventSend.Set();
    OnRequestSent();
    m_EventComplete.Wait();
    return m_dwReturnVal;
}

void CAMThread::Close()
{
    // A thread cannot join itself, so a Close made on the worker detaches it instead.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    else if (m_thread.joinable())
        m_thread.detach();
}

DWORD CAMThread::GetRequest()
{
    m_EventSend.Wait();
    return m_dwParam;
}

BOOL CAMThread::CheckRequest(DWORD* request)
{
    if (!m_EventSend.Check())
        return FALSE;
    if (request)
        *request = m_dwParam;
    return TRUE;
}

void CAMThread::Reply(DWORD result)
{
    m_dwReturnVal = result;
    m_bRequestPending = false;
    // Must precede the completion signal: once the caller wakes it may send its next request, and
    // a later Reset would wipe out that signal.
    m_EventSend.Reset();
    m_EventComplete.Set();
}
