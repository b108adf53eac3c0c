/*
 * Moves a filter and its connected pins between stopped, paused and running, and handles its
 * clock, graph membership and pin lookup. A state change walks the pins through GetPinCount and
 * GetPin under m_pLock and stores m_State last; Run from Stopped goes through Pause first.
 * JoinFilterGraph fills the borrowed graph and sink pointers that ReconnectPin and NotifyEvent
 * later use. CEnumPins gives outside callers the same pins, tied to the filter by a reference and
 * to its pin list by a version number.
 */
#include "platform/dshow/CBaseFilter.h"

#include "platform/dshow/FilterRegistration.h"

CBaseFilter::CBaseFilter(LPCTSTR name, LPUNKNOWN outer, CCritSec* lock, REFCLSID clsid,
                         HRESULT* result)
    : CUnknown(name, outer, result), m_clsid(clsid), m_pLock(lock)
{}

CBaseFilter::~CBaseFilter()
{
    // The clock is counted, unlike m_pGraph and m_pSink, which are borrowed and must not be
    // released here.
    if (m_pClock)
        m_pClock->Release();
}

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // The cast picks the base whose pointer the caller will use; GetInterface adds the reference
    // through the owner, so an aggregated filter counts on its outer unknown.
    if (riid == IID_IBaseFilter)
        return GetInterface(static_cast<IBaseFilter*>(this), ppv);
    if (riid == IID_IMediaFilter)
        return GetInterface(static_cast<IMediaFilter*>(this), ppv);
    if (riid == IID_IPersist)
        return GetInterface(static_cast<IPersist*>(this), ppv);
    if (riid == IID_IAMovieSetup)
        return GetInterface(static_cast<IAMovieSetup*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CBaseFilter::GetClassID(CLSID* clsid)
{
    CheckPointer(clsid, E_POINTER);
    *clsid = m_clsid;
    return S_OK;
}

HRESULT CBaseFilter::Stop()
{
    CAutoLock lock(m_pLock);
    HRESULT result = S_OK;
    if (m_State != State_Stopped) {
        for (int i = 0, count = GetPinCount(); i < count; ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                HRESULT hr = pin->Inactive();
                // The first failure is kept and the loop goes on, so one failing pin doesn't leave
                // later ones active: if pins 0 and 2 fail, pin 1 is still deactivated and pin 0's
                // code is returned.
                if (FAILED(hr) && SUCCEEDED(result))
                    result = hr;
            }
        }
    }
    m_State = State_Stopped;
    return result;
}

HRESULT CBaseFilter::Pause()
{
    CAutoLock lock(m_pLock);
    // Pins are activated only on the way out of Stopped; pausing a running filter just changes
    // m_State.
    if (m_State == State_Stopped) {
        for (int i = 0, count = GetPinCount(); i < count; ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                HRESULT hr = pin->Active();
                if (FAILED(hr))
                    return hr;
            }
        }
    }
    m_State = State_Paused;
    return S_OK;
}

HRESULT CBaseFilter::Run(REFERENCE_TIME start)
{
    CAutoLock lock(m_pLock);
    m_tStart = start;
    if (m_State == State_Stopped) {
        // Pause takes m_pLock again, which works because CCritSec is recursive. The call is
        // virtual, so a derived filter's own Pause runs here too.
        HRESULT hr = Pause();
        if (FAILED(hr))
            return hr;
    }
    if (m_State != State_Running) {
        for (int i = 0, count = GetPinCount(); i < count; ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                HRESULT hr = pin->Run(start);
                if (FAILED(hr))
                    return hr;
            }
        }
    }
    m_State = State_Running;
    return S_OK;
}

// Returns at once: the timeout is ignored, and m_State is atomic, so it is read without the lock.
HRESULT CBaseFilter::GetState(DWORD, FILTER_STATE* state)
{
    CheckPointer(state, E_POINTER);
    *state = m_State;
    return S_OK;
}

HRESULT CBaseFilter::SetSyncSource(IReferenceClock* clock)
{
    CAutoLock lock(m_pLock);
    // The new reference is taken before the old one is dropped; if the same clock is set again,
    // releasing first could destroy it. Null just clears the clock.
    if (clock)
        clock->AddRef();
    if (m_pClock)
        m_pClock->Release();
    m_pClock = clock;
    return S_OK;
}

HRESULT CBaseFilter::GetSyncSource(IReferenceClock** clock)
{
    CheckPointer(clock, E_POINTER);
    CAutoLock lock(m_pLock);
    *clock = m_pClock;
    if (m_pClock)
        m_pClock->AddRef();
    return S_OK;
}

HRESULT CBaseFilter::EnumPins(IEnumPins** pins)
{
    CheckPointer(pins, E_POINTER);
    *pins = new CEnumPins(this);
    return S_OK;
}

HRESULT CBaseFilter::FindPin(LPCWSTR id, IPin** pin)
{
    CheckPointer(pin, E_POINTER);
    CheckPointer(id, E_POINTER);
    CAutoLock lock(m_pLock);
    const std::u16string wanted(id);
    for (int i = 0, count = GetPinCount(); i < count; ++i) {
        CBasePin* candidate = GetPin(i);
        if (candidate && candidate->IdText() == wanted) {
            *pin = candidate;
            candidate->AddRef();
            return S_OK;
        }
    }
    *pin = nullptr;
    return VFW_E_NOT_FOUND;
}

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO* info)
{
    CheckPointer(info, E_POINTER);
    CopyWideName(info->achName, MAX_FILTER_NAME, m_name);
    // The filter's own graph pointer is uncounted, but the copy handed out is counted, so the
    // caller must release it.
    info->pGraph = m_pGraph;
    if (m_pGraph)
        m_pGraph->AddRef();
    return S_OK;
}

HRESULT CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name)
{
    CAutoLock lock(m_pLock);
    m_pGraph = graph;
    m_pSink = nullptr;
    if (graph) {
        IMediaEventSink* sink = nullptr;
        if (SUCCEEDED(
                graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink))) &&
            sink) {
            m_pSink = sink;
            sink->Release(); // held weakly: the graph outlives its members
        }
    }
    m_name = name ? name : u"";
    return S_OK;
}

HRESULT CBaseFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

HRESULT CBaseFilter::Register()
{
    const AMOVIESETUP_FILTER* setup = GetSetupData();
    if (!setup)
        return S_FALSE;
    return RegisterFilterRecord(*setup, CLSID_LegacyAmFilterCategory) ? S_OK : E_FAIL;
}

HRESULT CBaseFilter::Unregister()
{
    const AMOVIESETUP_FILTER* setup = GetSetupData();
    if (!setup)
        return S_FALSE;
    UnregisterFilterRecord(*setup, CLSID_LegacyAmFilterCategory);
    return S_OK;
}

HRESULT CBaseFilter::NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    // One read into a local keeps the null test and the call on the same pointer, since
    // JoinFilterGraph can change m_pSink.
    IMediaEventSink* sink = m_pSink;
    if (!sink)
        return E_NOTIMPL;
    // The cast matters: with several bases, the IBaseFilter address can differ from that of the
    // whole object. A param2 the caller has already set is kept.
    if (code == EC_COMPLETE && param2 == 0)
        param2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
    return sink->Notify(code, param1, param2);
}

HRESULT CBaseFilter::ReconnectPin(IPin* pin, const AM_MEDIA_TYPE* type)
{
    if (!m_pGraph)
        return E_NOINTERFACE;
    IFilterGraph2* graph2 = nullptr;
    if (SUCCEEDED(m_pGraph->QueryInterface(IID_IFilterGraph2, reinterpret_cast<void**>(&graph2))) &&
        graph2) {
        HRESULT hr = graph2->ReconnectEx(pin, type);
        graph2->Release();
        return hr;
    }
    // Reconnect has no type argument, so the type counts only when the graph offers IFilterGraph2.
    return m_pGraph->Reconnect(pin);
}

CEnumPins::CEnumPins(CBaseFilter* filter, CEnumPins* copyFrom)
    : m_pFilter(filter), m_Version(filter->GetPinVersion())
{
    if (copyFrom)
        m_Position = copyFrom->m_Position;
    m_pFilter->AddRef();
}

CEnumPins::~CEnumPins() { m_pFilter->Release(); }

HRESULT CEnumPins::QueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == IID_IUnknown || riid == IID_IEnumPins) {
        *ppv = static_cast<IEnumPins*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CEnumPins::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
ULONG CEnumPins::Release()
{
    // The count is kept in a local because members can't be read after delete this.
    LONG refs = InterlockedDecrement(&m_cRef);
    if (refs == 0)
        delete this;
    return static_cast<ULONG>(refs);
}

HRESULT CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched)
{
    CheckPointer(pins, E_POINTER);
    // Without fetched, a caller asking for several pins couldn't tell how many entries of a short
    // batch were filled.
    if (count > 1 && !fetched)
        return E_INVALIDARG;
    if (m_Version != m_pFilter->GetPinVersion())
        return VFW_E_ENUM_OUT_OF_SYNC;
    ULONG made = 0;
    while (made < count && m_Position < m_pFilter->GetPinCount()) {
        // The position advances even past a null pin, which isn't counted. With three pins,
        // Next(2) fills two and returns S_OK; a second Next(2) fills one and returns S_FALSE.
        CBasePin* pin = m_pFilter->GetPin(m_Position++);
        if (!pin)
            continue;
        pins[made] = pin;
        pin->AddRef();
        ++made;
    }
    if (fetched)
        *fetched = made;
    return made == count ? S_OK : S_FALSE;
}

HRESULT CEnumPins::Skip(ULONG count)
{
    if (m_Version != m_pFilter->GetPinVersion())
        return VFW_E_ENUM_OUT_OF_SYNC;
    // A skip past the end moves nothing: with three pins and m_Position 1, left is 2, so Skip(3)
    // returns S_FALSE and the position stays 1.
    const int left = m_pFilter->GetPinCount() - m_Position;
    if (static_cast<int>(count) > left)
        return S_FALSE;
    m_Position += static_cast<int>(count);
    return S_OK;
}

HRESULT CEnumPins::Reset()
{
    // Taking the current version lets an enumerator that reported VFW_E_ENUM_OUT_OF_SYNC work
    // again, from the first pin.
    m_Version = m_pFilter->GetPinVersion();
    m_Position = 0;
    return S_OK;
}

HRESULT CEnumPins::Clone(IEnumPins** copy)
{
    CheckPointer(copy, E_POINTER);
    *copy = new CEnumPins(m_pFilter, this);
    return S_OK;
}
