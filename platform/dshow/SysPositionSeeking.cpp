/*
 * Answers the seeking interface from two virtuals, SeekingPosition and SeekingDuration, with media
 * time as the sole format, a fixed rate of 1.0 and no preroll. The two free functions at the end
 * put the same questions to a connected pin, releasing the interface they query for.
 */
#include "platform/dshow/SysPositionSeeking.h"

#include "platform/dshow/BaseObjects.h"
#include "platform/dshow/DShowGuids.h"

HRESULT CSysPositionSeeking::GetCapabilities(DWORD* capabilities)
{
    CheckPointer(capabilities, E_POINTER);
    *capabilities = AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetDuration;
    return S_OK;
}

HRESULT CSysPositionSeeking::CheckCapabilities(DWORD* capabilities)
{
    CheckPointer(capabilities, E_POINTER);
    DWORD own = 0;
    // A virtual call, so an owner that overrides GetCapabilities has its wider set tested here.
    GetCapabilities(&own);
    const DWORD asked = *capabilities;
    *capabilities &= own;
    // S_OK when everything asked for is there, S_FALSE when part is, E_FAIL when none is. Asking
    // for the position and absolute seeking from this class's own set leaves just the position bit
    // and gives S_FALSE. Asking for nothing gives S_OK.
    return *capabilities == asked ? S_OK : (*capabilities ? S_FALSE : E_FAIL);
}

HRESULT CSysPositionSeeking::IsFormatSupported(const GUID* format)
{
    CheckPointer(format, E_POINTER);
    return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}

HRESULT CSysPositionSeeking::QueryPreferredFormat(GUID* format)
{
    CheckPointer(format, E_POINTER);
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}

HRESULT CSysPositionSeeking::GetTimeFormat(GUID* format) { return QueryPreferredFormat(format); }
HRESULT CSysPositionSeeking::IsUsingTimeFormat(const GUID* format)
{
    return IsFormatSupported(format);
}

HRESULT CSysPositionSeeking::SetTimeFormat(const GUID* format)
{
    CheckPointer(format, E_POINTER);
    // An unsupported format is an error here, whereas IsFormatSupported answers it with the
    // success code S_FALSE.
    return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_INVALIDARG;
}

HRESULT CSysPositionSeeking::GetDuration(LONGLONG* duration)
{
    CheckPointer(duration, E_POINTER);
    return SeekingDuration(duration) ? S_OK : E_NOTIMPL;
}

// The stop is always the end of the stream, so an unknown duration gives E_NOTIMPL here too.
HRESULT CSysPositionSeeking::GetStopPosition(LONGLONG* stop) { return GetDuration(stop); }

HRESULT CSysPositionSeeking::GetCurrentPosition(LONGLONG* current)
{
    CheckPointer(current, E_POINTER);
    *current = SeekingPosition();
    return S_OK;
}

HRESULT CSysPositionSeeking::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat,
                                               LONGLONG source, const GUID* sourceFormat)
{
    CheckPointer(target, E_POINTER);
    // A null format pointer counts as media time, so every accepted conversion is a plain copy.
    if ((targetFormat && *targetFormat != TIME_FORMAT_MEDIA_TIME) ||
        (sourceFormat && *sourceFormat != TIME_FORMAT_MEDIA_TIME))
        return E_INVALIDARG;
    *target = source;
    return S_OK;
}

HRESULT CSysPositionSeeking::SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) { return E_NOTIMPL; }

HRESULT CSysPositionSeeking::GetPositions(LONGLONG* current, LONGLONG* stop)
{
    if (current)
        *current = SeekingPosition();
    // Either pointer may be null. An unknown duration becomes a stop of 0 and the call still
    // succeeds, unlike GetStopPosition.
    if (stop && !SeekingDuration(stop))
        *stop = 0;
    return S_OK;
}

HRESULT CSysPositionSeeking::GetAvailable(LONGLONG* earliest, LONGLONG* latest)
{
    if (earliest)
        *earliest = 0;
    if (latest)
        *latest = SeekingPosition();
    return S_OK;
}

HRESULT CSysPositionSeeking::SetRate(double rate) { return rate == 1.0 ? S_OK : E_NOTIMPL; }

HRESULT CSysPositionSeeking::GetRate(double* rate)
{
    CheckPointer(rate, E_POINTER);
    *rate = 1.0;
    return S_OK;
}

HRESULT CSysPositionSeeking::GetPreroll(LONGLONG* preroll)
{
    CheckPointer(preroll, E_POINTER);
    *preroll = 0;
    return S_OK;
}

bool SysUpstreamDuration(IPin* upstream, LONGLONG* duration)
{
    IMediaSeeking* seeking = nullptr;
    // A null pin or one without IMediaSeeking returns false before *duration is touched.
    if (!upstream ||
        FAILED(upstream->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking))))
        return false;
    const bool known = SUCCEEDED(seeking->GetDuration(duration));
    seeking->Release();
    return known;
}

LONGLONG SysUpstreamPosition(IPin* upstream)
{
    // Remains the answer when there is no pin or it offers no IMediaSeeking.
    LONGLONG position = 0;
    IMediaSeeking* seeking = nullptr;
    if (upstream && SUCCEEDED(upstream->QueryInterface(IID_IMediaSeeking,
                                                       reinterpret_cast<void**>(&seeking)))) {
        seeking->GetCurrentPosition(&position);
        seeking->Release();
    }
    return position;
}
