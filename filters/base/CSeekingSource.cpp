/*
 * Translates IMediaSeeking calls into the subclass's hooks in seconds and back, through ToSeconds
 * and ToReferenceTime. The format calls rest on QueryPreferredFormat and IsFormatSupported, as
 * media time is the one format and no choice is stored. Position and duration getters ask the
 * hooks afresh, so nothing is cached here, and GetPositions reads its two values one after the
 * other with no lock around the pair.
 */
#include "filters/base/CSeekingSource.h"

namespace {

constexpr DWORD kCapabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                                AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetCurrentPos |
                                AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;

} // namespace

CSeekingSource::CSeekingSource(LPCTSTR name, LPUNKNOWN outer, CLSID clsid)
    : CSource(name, outer, clsid)
{}

CSeekingSource::~CSeekingSource() = default;

HRESULT CSeekingSource::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // The cast picks the IMediaSeeking part of the object, so the caller gets that interface's
    // method table and not CSource's.
    if (IsEqualIID(riid, IID_IMediaSeeking))
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSeekingSource::GetCapabilities(DWORD* capabilities)
{
    if (capabilities == nullptr)
        return E_POINTER;
    *capabilities = kCapabilities;
    return S_OK;
}

HRESULT CSeekingSource::CheckCapabilities(DWORD* capabilities)
{
    if (capabilities == nullptr)
        return E_POINTER;
    const DWORD asked = *capabilities;
    // S_OK needs each asked bit to be offered. Absolute seeking alone gives S_OK, absolute seeking
    // with AM_SEEKING_CanPlayBackwards gives S_FALSE, and AM_SEEKING_CanPlayBackwards alone gives
    // E_FAIL; an empty request passes here.
    if ((asked & kCapabilities) == asked)
        return S_OK;
    return (asked & kCapabilities) != 0 ? S_FALSE : E_FAIL;
}

HRESULT CSeekingSource::IsFormatSupported(const GUID* format)
{
    if (format == nullptr)
        return E_POINTER;
    // S_FALSE is a success code, so callers must compare with S_OK and not rely on FAILED.
    return IsEqualGUID(*format, TIME_FORMAT_MEDIA_TIME) ? S_OK : S_FALSE;
}

HRESULT CSeekingSource::QueryPreferredFormat(GUID* format)
{
    if (format == nullptr)
        return E_POINTER;
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT CSeekingSource::GetTimeFormat(GUID* format) { return QueryPreferredFormat(format); }

HRESULT CSeekingSource::IsUsingTimeFormat(const GUID* format) { return IsFormatSupported(format); }

HRESULT CSeekingSource::SetTimeFormat(const GUID* format) { return IsFormatSupported(format); }

HRESULT CSeekingSource::GetDuration(LONGLONG* duration)
{
    if (duration == nullptr)
        return E_POINTER;
    *duration = ToReferenceTime(GetDurationSeconds());
    return S_OK;
}

HRESULT CSeekingSource::GetStopPosition(LONGLONG* stop)
{
    if (stop == nullptr)
        return E_POINTER;
    *stop = ToReferenceTime(GetStopSeconds());
    return S_OK;
}

HRESULT CSeekingSource::GetCurrentPosition(LONGLONG* current)
{
    if (current == nullptr)
        return E_POINTER;
    *current = ToReferenceTime(GetCurrentSeconds());
    return S_OK;
}

HRESULT CSeekingSource::ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*)
{
    return E_NOTIMPL;
}

HRESULT CSeekingSource::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                     DWORD stopFlags)
{
    // Remembers a refusal by either hook without ending the call: a refused current position still
    // lets the stop position be tried, and the answer becomes S_FALSE.
    bool ok = true;
    switch (currentFlags & AM_SEEKING_PositioningBitsMask) {
    case AM_SEEKING_AbsolutePositioning:
        if (current == nullptr)
            return E_POINTER;
        // 25,000,000 units reach the hook as 2.5 s. OnPositionSet runs only after the hook has
        // accepted, so a refusal triggers no follow-up.
        if (SetCurrentSeconds(ToSeconds(*current)))
            OnPositionSet();
        else
            ok = false;
        break;
    case AM_SEEKING_RelativePositioning:
        return current == nullptr ? E_POINTER : E_NOTIMPL;
    default:
        break;
    }
    // Runs after the current position took effect, so SetStopSeconds can judge the stop against
    // the new start.
    switch (stopFlags & AM_SEEKING_PositioningBitsMask) {
    case AM_SEEKING_AbsolutePositioning:
        if (stop == nullptr)
            return E_POINTER;
        if (!SetStopSeconds(ToSeconds(*stop)))
            ok = false;
        break;
    case AM_SEEKING_RelativePositioning:
        return stop == nullptr ? E_POINTER : E_NOTIMPL;
    default:
        break;
    }
    return ok ? S_OK : S_FALSE;
}

HRESULT CSeekingSource::GetPositions(LONGLONG* current, LONGLONG* stop)
{
    if (current == nullptr || stop == nullptr)
        return E_POINTER;
    *current = ToReferenceTime(GetCurrentSeconds());
    *stop = ToReferenceTime(GetStopSeconds());
    return S_OK;
}

HRESULT CSeekingSource::GetAvailable(LONGLONG* earliest, LONGLONG* latest)
{
    if (earliest == nullptr || latest == nullptr)
        return E_POINTER;
    *earliest = 0;
    *latest = ToReferenceTime(GetDurationSeconds());
    return S_OK;
}

HRESULT CSeekingSource::SetRate(double) { return E_NOTIMPL; }

HRESULT CSeekingSource::GetRate(double* rate)
{
    if (rate == nullptr)
        return E_POINTER;
    *rate = 1.0;
    return S_OK;
}

HRESULT CSeekingSource::GetPreroll(LONGLONG*) { return E_NOTIMPL; }
