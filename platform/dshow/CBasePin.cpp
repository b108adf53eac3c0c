/*
 * Negotiates a connection between two pins and lists a pin's media types. Connect goes through
 * AgreeMediaType, which hands one complete type, or each enumerated candidate in turn, to
 * AttemptConnection; that checks this side, records the peer and calls the peer's
 * ReceiveConnection, where a pin of this class runs the matching checks. A step that fails after
 * the peer is recorded drops the reference and calls BreakConnect, so m_Connected is non-null only
 * during an attempt or a connection. CEnumMediaTypes feeds the search by asking the pin for
 * GetMediaType(0), (1) and so on.
 */
#include "platform/dshow/CBasePin.h"

#include <cstring>

#include "platform/com/ComRuntime.h"
#include "platform/dshow/CBaseFilter.h"

void CopyWideName(WCHAR* target, size_t capacity, const std::u16string& text)
{
    // Capacity 0 has to leave here, because capacity - 1 would wrap round to the largest size_t.
    if (!target || capacity == 0)
        return;
    // One place is kept for the terminator: capacity 4 and a text of 6 give length 3, and the zero
    // goes to target[3].
    const size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(target, text.data(), length * sizeof(WCHAR));
    target[length] = 0;
}

HRESULT AMGetWideString(LPCWSTR text, LPWSTR* copy)
{
    CheckPointer(copy, E_POINTER);
    // A null text is no error: it is replaced before size() is taken, and the caller still gets a
    // block to free.
    const std::u16string source = text ? text : u"";
    *copy = static_cast<LPWSTR>(CoTaskMemAlloc((source.size() + 1) * sizeof(WCHAR)));
    if (!*copy)
        return E_OUTOFMEMORY;
    std::memcpy(*copy, source.c_str(), (source.size() + 1) * sizeof(WCHAR));
    return S_OK;
}

CBasePin::CBasePin(LPCTSTR objectName, CBaseFilter* filter, CCritSec* lock, HRESULT*, LPCWSTR name,
                   PIN_DIRECTION dir)
    : CUnknown(objectName, nullptr), m_name(name ? name : u""), m_dir(dir), m_pLock(lock),
      m_pFilter(filter)
{}

CBasePin::~CBasePin()
{
    // Only the reference is dropped. A BreakConnect call from here would reach just the base
    // version, since the derived part is already destroyed.
    if (m_Connected) {
        m_Connected->Release();
        m_Connected = nullptr;
    }
}

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IPin)
        return GetInterface(static_cast<IPin*>(this), ppv);
    if (riid == IID_IQualityControl)
        return GetInterface(static_cast<IQualityControl*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// A pin lives as long as its filter: its references are the filter's.
ULONG CBasePin::NonDelegatingAddRef() { return m_pFilter->AddRef(); }
// The count is the filter's, so releasing a pin never deletes that pin alone; it goes when its
// filter does.
ULONG CBasePin::NonDelegatingRelease() { return m_pFilter->Release(); }

BOOL CBasePin::IsStopped() const { return m_pFilter->IsStopped(); }

// The lock is held through the whole negotiation, including the calls into the other pin. The
// state and direction checks come first, so a refusal here leaves nothing to undo.
HRESULT CBasePin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type)
{
    CheckPointer(receivePin, E_POINTER);
    CAutoLock lock(m_pLock);
    if (m_Connected)
        return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped() && !m_bCanReconnectWhenActive)
        return VFW_E_NOT_STOPPED;
    if (m_dir != PINDIR_OUTPUT)
        return VFW_E_INVALID_DIRECTION;
    // A null type means no wish at all, so every enumerated type is a candidate.
    if (!type)
        return AgreeMediaType(receivePin, nullptr);
    CMediaType wanted(*type);
    return AgreeMediaType(receivePin, &wanted);
}

HRESULT CBasePin::AgreeMediaType(IPin* receivePin, const CMediaType* type)
{
    // A complete type gets exactly one attempt, and its result is returned unchanged; the
    // enumerators are not consulted.
    if (type && !type->IsPartiallySpecified())
        return AttemptConnection(receivePin, type);
    HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
    for (int i = 0; i < 2; ++i) {
        IEnumMediaTypes* types = nullptr;
        // With m_bTryMyTypesFirst FALSE the comparison is against 0: round 0 asks the receiving
        // pin and round 1 this pin. With TRUE it is against 1, so the rounds change places.
        HRESULT hr = (i == (m_bTryMyTypesFirst ? 1 : 0)) ? receivePin->EnumMediaTypes(&types)
                                                         : EnumMediaTypes(&types);
        // A pin that cannot enumerate just loses its round; the other pin's types are still tried.
        if (SUCCEEDED(hr) && types) {
            hr = TryMediaTypes(receivePin, type, types);
            types->Release();
            if (SUCCEEDED(hr))
                return S_OK;
            // These three codes say only that a type was refused, so they leave the kept code
            // alone. Other failures replace it.
            if (hr != E_FAIL && hr != E_INVALIDARG && hr != VFW_E_TYPE_NOT_ACCEPTED)
                failure = hr;
        }
    }
    return failure;
}

HRESULT CBasePin::TryMediaTypes(IPin* receivePin, const CMediaType* type, IEnumMediaTypes* types)
{
    HRESULT failure = VFW_E_NO_ACCEPTABLE_TYPES;
    // The enumerator may have been advanced already; the search has to start at the first type.
    types->Reset();
    for (;;) {
        AM_MEDIA_TYPE* candidate = nullptr;
        ULONG fetched = 0;
        // Anything but exactly one type ends the search, the normal end of the list and an
        // enumerator error alike.
        if (types->Next(1, &candidate, &fetched) != S_OK || fetched != 1 || !candidate)
            return failure;
        HRESULT hr = VFW_E_NO_ACCEPTABLE_TYPES;
        {
            // The candidate is copied and deleted at once, so no path out of the attempt has to
            // free it. The inner block destroys the copy before the next pass.
            CMediaType proposal(*candidate);
            DeleteMediaType(candidate);
            if (!type || proposal.MatchesPartial(type)) {
                hr = AttemptConnection(receivePin, &proposal);
                if (SUCCEEDED(hr))
                    return S_OK;
            }
        }
        // A candidate filtered out by the partial type leaves hr at VFW_E_NO_ACCEPTABLE_TYPES,
        // which is excluded here so that it cannot cover a more specific error from an earlier
        // attempt.
        if (FAILED(hr) && hr != E_FAIL && hr != E_INVALIDARG && hr != VFW_E_TYPE_NOT_ACCEPTED &&
            hr != VFW_E_NO_ACCEPTABLE_TYPES)
            failure = hr;
    }
}

// Tries one type with one peer. The order is fixed: check the peer, check the type, record both,
// let the peer accept, then complete. An override of CompleteConnect can therefore count on the
// peer having agreed.
HRESULT CBasePin::AttemptConnection(IPin* receivePin, const CMediaType* type)
{
    HRESULT hr = CheckConnect(receivePin);
    if (FAILED(hr)) {
        // An override of CheckConnect may have acquired something before it failed, so
        // BreakConnect runs even here.
        BreakConnect();
        return hr;
    }
    hr = CheckMediaType(type);
    // Only S_OK accepts. S_FALSE is a success code by SUCCEEDED but means refusal, so it must not
    // pass.
    if (hr == S_OK) {
        // The peer is recorded before SetMediaType and ReceiveConnection, so overrides and calls
        // back from the peer already find it.
        m_Connected = receivePin;
        m_Connected->AddRef();
        hr = SetMediaType(type);
        if (SUCCEEDED(hr)) {
            hr = receivePin->ReceiveConnection(this, type);
            if (SUCCEEDED(hr)) {
                hr = CompleteConnect(receivePin);
                if (SUCCEEDED(hr))
                    return hr;
                // The peer has recorded the connection by now, so it must be told to drop it;
                // clearing only this side would leave it half connected.
                receivePin->Disconnect();
            }
        }
    } else if (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) {
        // S_FALSE has to become a failure here: TryMediaTypes would otherwise take it as a
        // successful connection. Specific errors pass through unchanged.
        hr = VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Still null when the type was refused. The reference goes before BreakConnect, so after a
    // failed attempt an override finds no peer, unlike in DisconnectInternal.
    if (m_Connected) {
        m_Connected->Release();
        m_Connected = nullptr;
    }
    BreakConnect();
    return hr;
}

// The receiving half of AttemptConnection. It checks and records in the same order but makes no
// ReceiveConnection call of its own, and it tries only the type it is offered.
HRESULT CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type)
{
    CheckPointer(connector, E_POINTER);
    CheckPointer(type, E_POINTER);
    CAutoLock lock(m_pLock);
    if (m_Connected)
        return VFW_E_ALREADY_CONNECTED;
    if (!IsStopped() && !m_bCanReconnectWhenActive)
        return VFW_E_NOT_STOPPED;
    HRESULT hr = CheckConnect(connector);
    if (FAILED(hr)) {
        BreakConnect();
        return hr;
    }
    CMediaType offered(*type);
    hr = CheckMediaType(&offered);
    if (hr != S_OK) {
        BreakConnect();
        // The same translation as in AttemptConnection, so the connecting pin sees a refusal as a
        // failure and can go on to its next type.
        return (SUCCEEDED(hr) || hr == E_FAIL || hr == E_INVALIDARG) ? VFW_E_TYPE_NOT_ACCEPTED : hr;
    }
    m_Connected = connector;
    m_Connected->AddRef();
    hr = SetMediaType(&offered);
    if (SUCCEEDED(hr)) {
        hr = CompleteConnect(connector);
        if (SUCCEEDED(hr))
            return S_OK;
    }
    m_Connected->Release();
    m_Connected = nullptr;
    BreakConnect();
    return hr;
}

// Ends this side only; the other pin keeps its reference until its own Disconnect is called. The
// filter must be stopped, whatever m_bCanReconnectWhenActive says.
HRESULT CBasePin::Disconnect()
{
    CAutoLock lock(m_pLock);
    if (!IsStopped())
        return VFW_E_NOT_STOPPED;
    return DisconnectInternal();
}

// Neither locks nor tests for the stopped state, so the caller has to hold m_pLock. S_FALSE means
// there was no connection.
HRESULT CBasePin::DisconnectInternal()
{
    if (!m_Connected)
        return S_FALSE;
    // BreakConnect runs while m_Connected is still set, so an override can use the peer. If it
    // fails, the connection stays as it was.
    HRESULT hr = BreakConnect();
    if (FAILED(hr))
        return hr;
    m_Connected->Release();
    m_Connected = nullptr;
    return S_OK;
}

HRESULT CBasePin::ConnectedTo(IPin** pin)
{
    CheckPointer(pin, E_POINTER);
    CAutoLock lock(m_pLock);
    *pin = m_Connected;
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    // This reference belongs to the caller, who must release it.
    m_Connected->AddRef();
    return S_OK;
}

HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type)
{
    CheckPointer(type, E_POINTER);
    CAutoLock lock(m_pLock);
    if (!m_Connected) {
        // The zeroed structure has no format block or interface, so the caller may free it even
        // after this failure.
        std::memset(type, 0, sizeof *type);
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaType(type, &m_mt);
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info)
{
    CheckPointer(info, E_POINTER);
    info->pFilter = m_pFilter;
    // The caller owns this reference and must release info->pFilter.
    m_pFilter->AddRef();
    info->dir = m_dir;
    CopyWideName(info->achName, MAX_PIN_NAME, m_name);
    return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* direction)
{
    CheckPointer(direction, E_POINTER);
    *direction = m_dir;
    return S_OK;
}

HRESULT CBasePin::QueryId(LPWSTR* id) { return AMGetWideString(IdText().c_str(), id); }

HRESULT CBasePin::QueryAccept(const AM_MEDIA_TYPE* type)
{
    CheckPointer(type, E_POINTER);
    CMediaType offered(*type);
    HRESULT hr = CheckMediaType(&offered);
    // Every error becomes S_FALSE, so the caller gets a plain yes or no.
    return FAILED(hr) ? S_FALSE : hr;
}

HRESULT CBasePin::EnumMediaTypes(IEnumMediaTypes** types)
{
    CheckPointer(types, E_POINTER);
    *types = new CEnumMediaTypes(this);
    return S_OK;
}

HRESULT CBasePin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
HRESULT CBasePin::EndOfStream() { return S_OK; }

HRESULT CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    m_tStart = start;
    m_tStop = stop;
    m_dRate = rate;
    return S_OK;
}

HRESULT CBasePin::Notify(IBaseFilter*, Quality) { return E_NOTIMPL; }
HRESULT CBasePin::SetSink(IQualityControl* sink)
{
    // No reference is taken, so the sink must outlive its use here.
    m_pQSink = sink;
    return S_OK;
}

// Not being S_OK, this ends an enumeration at position 0, so a pin without an override offers no
// types.
HRESULT CBasePin::GetMediaType(int, CMediaType*) { return E_UNEXPECTED; }

// The version rises only once the copy has succeeded. m_mt is not cleared on disconnect, which is
// why ConnectionMediaType tests m_Connected first.
HRESULT CBasePin::SetMediaType(const CMediaType* type)
{
    HRESULT hr = m_mt.Set(*type);
    if (SUCCEEDED(hr))
        IncrementTypeVersion();
    return hr;
}

HRESULT CBasePin::CheckConnect(IPin* pin)
{
    PIN_DIRECTION other;
    HRESULT hr = pin->QueryDirection(&other);
    if (FAILED(hr))
        return hr;
    // Two outputs or two inputs cannot be joined; one pin of each direction passes.
    return other == m_dir ? VFW_E_INVALID_DIRECTION : S_OK;
}

HRESULT CBasePin::BreakConnect() { return S_OK; }
HRESULT CBasePin::CompleteConnect(IPin*) { return S_OK; }
HRESULT CBasePin::Active() { return S_OK; }
HRESULT CBasePin::Inactive()
{
    m_bRunTimeError = FALSE;
    return S_OK;
}
HRESULT CBasePin::Run(REFERENCE_TIME) { return S_OK; }

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, ULONG position) : m_pPin(pin), m_Position(position)
{
    // Through the pin this holds the whole filter, so the pin outlives the enumerator.
    m_pPin->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() { m_pPin->Release(); }

HRESULT CEnumMediaTypes::QueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == IID_IUnknown || riid == IID_IEnumMediaTypes) {
        *ppv = static_cast<IEnumMediaTypes*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CEnumMediaTypes::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
ULONG CEnumMediaTypes::Release()
{
    LONG refs = InterlockedDecrement(&m_cRef);
    if (refs == 0)
        delete this;
    // The count comes from the local variable because the object may already be deleted.
    return static_cast<ULONG>(refs);
}

HRESULT CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched)
{
    CheckPointer(types, E_POINTER);
    // With more than one type asked for, the caller could not tell how many slots were filled
    // without fetched.
    if (count > 1 && !fetched)
        return E_INVALIDARG;
    ULONG made = 0;
    while (made < count) {
        CMediaType type;
        HRESULT hr = m_pPin->GetMediaType(static_cast<int>(m_Position), &type);
        // The end of the list is a success code other than S_OK, so the test must be for S_OK
        // itself.
        if (hr != S_OK)
            break;
        ++m_Position;
        types[made] = CreateMediaTypeCopy(type);
        if (!types[made])
            break;
        ++made;
    }
    if (fetched)
        *fetched = made;
    // Asked for 3 from a pin with 2 types, the loop fills two slots, sets fetched to 2 and returns
    // S_FALSE. A count of 0 gives S_OK.
    return made == count ? S_OK : S_FALSE;
}

HRESULT CEnumMediaTypes::Skip(ULONG count)
{
    // Each position is probed before it is passed, so the position never runs beyond the end:
    // Skip(3) over 2 types stops at 2 with S_FALSE.
    while (count--) {
        CMediaType type;
        if (m_pPin->GetMediaType(static_cast<int>(m_Position), &type) != S_OK)
            return S_FALSE;
        ++m_Position;
    }
    return S_OK;
}

HRESULT CEnumMediaTypes::Reset()
{
    m_Position = 0;
    return S_OK;
}

HRESULT CEnumMediaTypes::Clone(IEnumMediaTypes** copy)
{
    CheckPointer(copy, E_POINTER);
    *copy = new CEnumMediaTypes(m_pPin, m_Position);
    return S_OK;
}
