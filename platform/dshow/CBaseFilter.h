#pragma once
// CBaseFilter: a filter's state (stopped, paused, running), its clock, its graph membership and
// its pins. Derived filters supply GetPinCount/GetPin (required). State changes take the
// filter's lock (m_pLock, given by the derived class) and reach every connected pin: Pause from
// Stopped activates them, Stop deactivates them, Run runs them. Events go to the graph through
// NotifyEvent; the graph and its event sink are borrowed (a filter never holds its graph).
#include <atomic>
#include <string>

#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/CBasePin.h"
#include "platform/dshow/DShowInterfaces.h"

struct AMOVIESETUP_FILTER;

class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup {
public:
    // lock is borrowed and guards the filter's state and its pins' connections.
    CBaseFilter(LPCTSTR name, LPUNKNOWN outer, CCritSec* lock, REFCLSID clsid,
                HRESULT* result = nullptr);
    virtual ~CBaseFilter();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IPersist
    HRESULT GetClassID(CLSID* clsid) override;
    // IMediaFilter
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD milliseconds, FILTER_STATE* state) override;
    HRESULT SetSyncSource(IReferenceClock* clock) override;
    HRESULT GetSyncSource(IReferenceClock** clock) override;
    // IBaseFilter
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
    HRESULT QueryVendorInfo(LPWSTR* info) override;
    // IAMovieSetup: writes or removes the filter's record (GetSetupData) in the filter category.
    HRESULT Register() override;
    HRESULT Unregister() override;

    // Required: the pins, numbered from 0; GetPin's pin is borrowed (no reference).
    virtual int GetPinCount() = 0;
    virtual CBasePin* GetPin(int index) = 0;
    // Optional: the filter's setup record (null: none).
    virtual const AMOVIESETUP_FILTER* GetSetupData() { return nullptr; }

    // Raises an event in the graph (any thread); EC_COMPLETE carries this filter as param2.
    HRESULT NotifyEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
    // Reconnects a pin of this filter through the graph, with a type (null: the current one).
    HRESULT ReconnectPin(IPin* pin, const AM_MEDIA_TYPE* type);

    BOOL IsActive() const { return m_State != State_Stopped; }
    BOOL IsStopped() const { return m_State == State_Stopped; }
    // Borrowed; valid while the filter is in the graph.
    IFilterGraph* GetFilterGraph() const { return m_pGraph; }
    const std::u16string& FilterName() const { return m_name; }
    LONG GetPinVersion() const { return m_PinVersion; }
    void IncrementPinVersion() { InterlockedIncrement(&m_PinVersion); }

protected:
    std::atomic<FILTER_STATE> m_State{State_Stopped};
    IReferenceClock* m_pClock = nullptr; // a reference while set; null: unpaced
    REFERENCE_TIME m_tStart = 0;
    CLSID m_clsid;
    CCritSec* m_pLock; // borrowed
    std::u16string m_name;
    IFilterGraph* m_pGraph = nullptr;   // borrowed
    IMediaEventSink* m_pSink = nullptr; // borrowed: the graph's sink
    volatile LONG m_PinVersion = 1;
};

// Enumerates a filter's pins as they are when it is made; holds a reference on the filter.
class CEnumPins final : public IEnumPins {
public:
    CEnumPins(CBaseFilter* filter, CEnumPins* copyFrom = nullptr);
    virtual ~CEnumPins();
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumPins** copy) override;

private:
    CBaseFilter* m_pFilter; // referenced
    int m_Position = 0;
    LONG m_Version;
    volatile LONG m_cRef = 1;
};
