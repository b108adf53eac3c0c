/*
 * Splits one input to a preview pin and a capture pin through the tee base, and gives the capture
 * pin a stream-control record. StartAt and StopAt fill one AM_STREAM_INFO under the pin's own
 * mutex, and GetInfo copies it out under the same mutex, so a reader never sees a time without its
 * matching flag and cookie.
 */
#include "platform/dshow/SysSmartTee.h"

#include <limits>

namespace {
// AM_STREAM_INFO flags.
constexpr DWORD kStartDefined = 0x01;
constexpr DWORD kStopDefined = 0x02;
constexpr DWORD kStopSendExtra = 0x10;
} // namespace

CSysSmartTeeCapturePin::CSysSmartTeeCapturePin(CSysTee* filter, CCritSec* lock, HRESULT* result)
    : CSysTeeOutputPin(filter, lock, result, u"Capture")
{}

CSysSmartTeeCapturePin::~CSysSmartTeeCapturePin() = default;

HRESULT CSysSmartTeeCapturePin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IAMStreamControl)
        return GetInterface(static_cast<IAMStreamControl*>(this), ppv);
    return CSysTeeOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysSmartTeeCapturePin::StartAt(const REFERENCE_TIME* start, DWORD cookie)
{
    std::lock_guard<std::mutex> guard(mInfoLock);
    mInfo.dwStartCookie = cookie;
    if (start) {
        mInfo.tStart = *start;
        mInfo.dwFlags |= kStartDefined;
    } else {
        // The flag, not the time, tells whether a start is set: a null start gives 0 with the bit
        // cleared, while a real start of 0 has the bit set.
        mInfo.tStart = 0;
        mInfo.dwFlags &= ~kStartDefined;
    }
    return S_OK;
}

HRESULT CSysSmartTeeCapturePin::StopAt(const REFERENCE_TIME* stop, BOOL sendExtra, DWORD cookie)
{
    std::lock_guard<std::mutex> guard(mInfoLock);
    mInfo.dwStopCookie = cookie;
    if (stop) {
        mInfo.tStop = *stop;
        mInfo.dwFlags |= kStopDefined;
    } else {
        // With no stop the time becomes the largest REFERENCE_TIME, so comparing against it alone
        // still means no end.
        mInfo.tStop = std::numeric_limits<REFERENCE_TIME>::max();
        mInfo.dwFlags &= ~kStopDefined;
    }
    if (sendExtra)
        mInfo.dwFlags |= kStopSendExtra;
    else
        mInfo.dwFlags &= ~kStopSendExtra;
    return S_OK;
}

HRESULT CSysSmartTeeCapturePin::GetInfo(AM_STREAM_INFO* info)
{
    CheckPointer(info, E_POINTER);
    std::lock_guard<std::mutex> guard(mInfoLock);
    *info = mInfo;
    return S_OK;
}

CUnknown* CSysSmartTee::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysSmartTee(outer, result);
}

CSysSmartTee::CSysSmartTee(LPUNKNOWN outer, HRESULT* result)
    : CSysTee("Smart tee", CLSID_SmartTee, outer, result)
{
    HRESULT hr = S_OK;
    AddOutput(std::make_unique<CSysTeeOutputPin>(this, &mLock, &hr, u"Preview"));
    AddOutput(std::make_unique<CSysSmartTeeCapturePin>(this, &mLock, &hr));
}

CSysSmartTee::~CSysSmartTee() = default;
