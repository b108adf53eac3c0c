#pragma once
// CBasePin: one pin of a filter. It keeps the connection (the connected pin and the agreed
// type) and runs the connection protocol: an output pin's Connect tries, unless given a complete
// type, first the receiving pin's preferred types and then its own (m_bTryMyTypesFirst swaps
// the two), each one that matches the partial type, until the receiver's ReceiveConnection
// accepts one. A refused attempt leaves both pins disconnected. Pins are owned by their filter
// and share its reference count. Connection calls hold the filter's lock (m_pLock).
#include <string>

#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/CMediaType.h"
#include "platform/dshow/DShowInterfaces.h"

class CBaseFilter;

class CBasePin : public CUnknown, public IPin, public IQualityControl {
public:
    // filter and lock are borrowed; the filter owns the pin. name is copied and is also the id.
    CBasePin(LPCTSTR objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result, LPCWSTR name,
             PIN_DIRECTION dir);
    virtual ~CBasePin();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG NonDelegatingAddRef() override;
    ULONG NonDelegatingRelease() override;

    // IPin
    HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryId(LPWSTR* id) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE* type) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT QueryInternalConnections(IPin** pins, ULONG* count) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override = 0;
    HRESULT EndFlush() override = 0;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    // IQualityControl: optional; the base passes nothing on.
    HRESULT Notify(IBaseFilter* self, Quality quality) override;
    HRESULT SetSink(IQualityControl* sink) override;

    // Required: S_OK when the type is acceptable, else S_FALSE or an error.
    virtual HRESULT CheckMediaType(const CMediaType* type) = 0;
    // Optional: the preferred type at position (from 0); VFW_S_NO_MORE_ITEMS past the last.
    // Base: E_UNEXPECTED (no preferred types).
    virtual HRESULT GetMediaType(int position, CMediaType* type);
    // Optional: records the agreed type (base copies it into m_mt).
    virtual HRESULT SetMediaType(const CMediaType* type);
    // Optional: checks the other pin before a type is tried (base: opposite direction).
    virtual HRESULT CheckConnect(IPin* pin);
    // Optional: undoes CheckConnect and whatever a failed or ended connection left.
    virtual HRESULT BreakConnect();
    // Optional: last step of a connection; a failure undoes it.
    virtual HRESULT CompleteConnect(IPin* receivePin);
    // Optional: state changes of the filter, for connected pins only.
    virtual HRESULT Active();
    virtual HRESULT Inactive();
    virtual HRESULT Run(REFERENCE_TIME start);

    // The agreement described at the top: complete type directly, else the two pins' types.
    virtual HRESULT AgreeMediaType(IPin* receivePin, const CMediaType* type);
    virtual HRESULT AttemptConnection(IPin* receivePin, const CMediaType* type);
    virtual HRESULT TryMediaTypes(IPin* receivePin, const CMediaType* type, IEnumMediaTypes* types);
    HRESULT DisconnectInternal();

    BOOL IsConnected() const { return m_Connected != nullptr; }
    // Borrowed; valid while connected.
    IPin* GetConnected() const { return m_Connected; }
    BOOL IsStopped() const;
    const std::u16string& NameText() const { return m_name; }
    LPCWSTR Name() const { return m_name.c_str(); }
    const CMediaType& CurrentMediaType() const { return m_mt; }
    LONG GetMediaTypeVersion() const { return m_TypeVersion; }
    void IncrementTypeVersion() { InterlockedIncrement(&m_TypeVersion); }
    REFERENCE_TIME CurrentStartTime() const { return m_tStart; }
    REFERENCE_TIME CurrentStopTime() const { return m_tStop; }
    double CurrentRate() const { return m_dRate; }
    // The id that FindPin and QueryId use; the name unless set apart.
    void SetId(LPCWSTR id) { m_id = id ? id : u""; }
    const std::u16string& IdText() const { return m_id.empty() ? m_name : m_id; }

protected:
    std::u16string m_name;
    std::u16string m_id;
    IPin* m_Connected = nullptr; // a reference while connected
    PIN_DIRECTION m_dir;
    CCritSec* m_pLock;                   // borrowed: the filter's lock
    CBaseFilter* m_pFilter;              // borrowed: the owning filter
    IQualityControl* m_pQSink = nullptr; // borrowed
    volatile LONG m_TypeVersion = 1;
    CMediaType m_mt;
    REFERENCE_TIME m_tStart = 0;
    REFERENCE_TIME m_tStop = 0x7FFFFFFFFFFFFFFFLL;
    double m_dRate = 1.0;
    BOOL m_bRunTimeError = FALSE;
    BOOL m_bCanReconnectWhenActive = FALSE;
    BOOL m_bTryMyTypesFirst = FALSE;
};

// Enumerates a pin's preferred types through its GetMediaType(position); each type handed
// out is the caller's (DeleteMediaType). Holds a reference on the pin.
class CEnumMediaTypes final : public IEnumMediaTypes {
public:
    explicit CEnumMediaTypes(CBasePin* pin, ULONG position = 0);
    virtual ~CEnumMediaTypes();
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumMediaTypes** copy) override;

private:
    CBasePin* m_pPin; // referenced
    ULONG m_Position;
    volatile LONG m_cRef = 1;
};

// Copies a wide text into a fixed name field, cut to fit with its terminating zero.
void CopyWideName(WCHAR* target, size_t capacity, const std::u16string& text);
// A CoTaskMemAlloc'd copy of the text for an out-parameter (caller frees).
HRESULT AMGetWideString(LPCWSTR text, LPWSTR* copy);
