/*
 * Answers seeking and position calls by handing each one to the pin connected upstream of the
 * input pin. A call looks up the connected pin, asks it for the matching interface, makes the same
 * call there and returns its result unchanged. Nothing is cached between calls, so a reconnected
 * pin is picked up by the next call, and two calls in a row may reach different peers.
 */
#include "platform/dshow/CPosPassThru.h"

CPosPassThru::CPosPassThru(LPCTSTR name, LPUNKNOWN outer, HRESULT* result, IPin* input)
    : CUnknown(name, outer), m_pPin(input)
{
    // A constructor cannot return a failure, so a null pin is reported through result. The creator
    // must then drop the object, because the lookups below use m_pPin without a check.
    if (result)
        *result = input ? S_OK : E_POINTER;
}

CPosPassThru::~CPosPassThru() = default;

HRESULT CPosPassThru::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // The two interfaces are separate bases with their own addresses inside the object, so each id
    // needs its own cast.
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    if (riid == IID_IMediaPosition)
        return GetInterface(static_cast<IMediaPosition*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

// On success the caller owns one reference on the interface and must release it. On failure the
// output is null and there is nothing to release.
HRESULT CPosPassThru::GetPeerSeeking(IMediaSeeking** seeking)
{
    *seeking = nullptr;
    IPin* upstream = nullptr;
    // A failed ConnectedTo and a null pin both count as unconnected.
    if (FAILED(m_pPin->ConnectedTo(&upstream)) || !upstream)
        return E_NOTIMPL;
    HRESULT hr = upstream->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(seeking));
    // Drops the reference that ConnectedTo gave. The interface holds a reference of its own, so it
    // stays usable.
    upstream->Release();
    // Whatever error the pin gave becomes E_NOINTERFACE, so callers can tell a peer that cannot
    // seek from a missing connection.
    return FAILED(hr) ? E_NOINTERFACE : S_OK;
}

HRESULT CPosPassThru::GetPeerPosition(IMediaPosition** position)
{
    *position = nullptr;
    IPin* upstream = nullptr;
    if (FAILED(m_pPin->ConnectedTo(&upstream)) || !upstream)
        return E_NOTIMPL;
    // Asked for independently of IMediaSeeking, so a peer that offers only one of the two
    // interfaces still serves that half.
    HRESULT hr = upstream->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(position));
    upstream->Release();
    return FAILED(hr) ? E_NOINTERFACE : S_OK;
}

// Forwards one call to the upstream seeking interface.
#define KT_PASS_SEEKING(call)                                                                      \
    IMediaSeeking* peer = nullptr;                                                                 \
    HRESULT hr = GetPeerSeeking(&peer);                                                            \
    if (FAILED(hr))                                                                                \
        return hr;                                                                                 \
    hr = peer->call;                                                                               \
    peer->Release();                                                                               \
    return hr

// The position twin of the macro above. Both declare peer and hr in the enclosing scope, so a
// method body can hold only one use. They end without a semicolon, which the caller supplies. The
// result is kept in hr so that peer can be released before returning.
#define KT_PASS_POSITION(call)                                                                     \
    IMediaPosition* peer = nullptr;                                                                \
    HRESULT hr = GetPeerPosition(&peer);                                                           \
    if (FAILED(hr))                                                                                \
        return hr;                                                                                 \
    hr = peer->call;                                                                               \
    peer->Release();                                                                               \
    return hr

// Arguments go through unchecked, null pointers included, so the peer judges them. Without a peer
// the output is left unwritten and only the error code tells.
HRESULT CPosPassThru::GetCapabilities(DWORD* c) { KT_PASS_SEEKING(GetCapabilities(c)); }
HRESULT CPosPassThru::CheckCapabilities(DWORD* c) { KT_PASS_SEEKING(CheckCapabilities(c)); }
HRESULT CPosPassThru::IsFormatSupported(const GUID* f) { KT_PASS_SEEKING(IsFormatSupported(f)); }
HRESULT CPosPassThru::QueryPreferredFormat(GUID* f) { KT_PASS_SEEKING(QueryPreferredFormat(f)); }
HRESULT CPosPassThru::GetTimeFormat(GUID* f) { KT_PASS_SEEKING(GetTimeFormat(f)); }
HRESULT CPosPassThru::IsUsingTimeFormat(const GUID* f) { KT_PASS_SEEKING(IsUsingTimeFormat(f)); }
// No format is remembered here, so positions pass through without conversion, in whatever format
// the peer is using.
HRESULT CPosPassThru::SetTimeFormat(const GUID* f) { KT_PASS_SEEKING(SetTimeFormat(f)); }
HRESULT CPosPassThru::GetDuration(LONGLONG* d) { KT_PASS_SEEKING(GetDuration(d)); }
HRESULT CPosPassThru::GetStopPosition(LONGLONG* s) { KT_PASS_SEEKING(GetStopPosition(s)); }
HRESULT CPosPassThru::GetCurrentPosition(LONGLONG* c) { KT_PASS_SEEKING(GetCurrentPosition(c)); }
HRESULT CPosPassThru::ConvertTimeFormat(LONGLONG* t, const GUID* tf, LONGLONG s, const GUID* sf)
{
    KT_PASS_SEEKING(ConvertTimeFormat(t, tf, s, sf));
}
// The peer gets the caller's own pointers, so anything it writes back lands directly with the
// caller.
HRESULT CPosPassThru::SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf)
{
    KT_PASS_SEEKING(SetPositions(c, cf, s, sf));
}
HRESULT CPosPassThru::GetPositions(LONGLONG* c, LONGLONG* s)
{
    KT_PASS_SEEKING(GetPositions(c, s));
}
HRESULT CPosPassThru::GetAvailable(LONGLONG* e, LONGLONG* l)
{
    KT_PASS_SEEKING(GetAvailable(e, l));
}
HRESULT CPosPassThru::SetRate(double r) { KT_PASS_SEEKING(SetRate(r)); }
HRESULT CPosPassThru::GetRate(double* r) { KT_PASS_SEEKING(GetRate(r)); }
HRESULT CPosPassThru::GetPreroll(LONGLONG* p) { KT_PASS_SEEKING(GetPreroll(p)); }

// From here on times are REFTIME, seconds in floating point, instead of the integers of
// IMediaSeeking. No conversion between the two takes place here.
HRESULT CPosPassThru::get_Duration(REFTIME* l) { KT_PASS_POSITION(get_Duration(l)); }
HRESULT CPosPassThru::put_CurrentPosition(REFTIME t) { KT_PASS_POSITION(put_CurrentPosition(t)); }
HRESULT CPosPassThru::get_CurrentPosition(REFTIME* t) { KT_PASS_POSITION(get_CurrentPosition(t)); }
HRESULT CPosPassThru::get_StopTime(REFTIME* t) { KT_PASS_POSITION(get_StopTime(t)); }
HRESULT CPosPassThru::put_StopTime(REFTIME t) { KT_PASS_POSITION(put_StopTime(t)); }
HRESULT CPosPassThru::get_PrerollTime(REFTIME* t) { KT_PASS_POSITION(get_PrerollTime(t)); }
HRESULT CPosPassThru::put_PrerollTime(REFTIME t) { KT_PASS_POSITION(put_PrerollTime(t)); }
// Goes to IMediaPosition while SetRate goes to IMediaSeeking. Keeping the two rates in agreement
// is up to the peer.
HRESULT CPosPassThru::put_Rate(double r) { KT_PASS_POSITION(put_Rate(r)); }
HRESULT CPosPassThru::get_Rate(double* r) { KT_PASS_POSITION(get_Rate(r)); }
HRESULT CPosPassThru::CanSeekForward(LONG* c) { KT_PASS_POSITION(CanSeekForward(c)); }
HRESULT CPosPassThru::CanSeekBackward(LONG* c) { KT_PASS_POSITION(CanSeekBackward(c)); }
