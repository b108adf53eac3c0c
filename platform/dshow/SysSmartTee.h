#pragma once
// CSysSmartTee: the smart tee (CLSID_SmartTee): input "Input", outputs "Preview" and "Capture",
// each delivering every sample (a CSysTee). The capture pin answers IAMStreamControl, which
// only holds what it is told: StartAt and StopAt are recorded and GetInfo reports them; the
// stream flows whatever they say. Threads as CSysTee; the stream-control record is guarded by
// its own lock.
#include <mutex>

#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/SysInfTee.h"

class CSysSmartTeeCapturePin final : public CSysTeeOutputPin, public IAMStreamControl {
public:
    CSysSmartTeeCapturePin(CSysTee* filter, CCritSec* lock, HRESULT* result);
    virtual ~CSysSmartTeeCapturePin();
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IAMStreamControl (held only). A null time clears that end.
    HRESULT StartAt(const REFERENCE_TIME* start, DWORD cookie) override;
    HRESULT StopAt(const REFERENCE_TIME* stop, BOOL sendExtra, DWORD cookie) override;
    HRESULT GetInfo(AM_STREAM_INFO* info) override;

private:
    std::mutex mInfoLock; // guards mInfo
    AM_STREAM_INFO mInfo{};
};

class CSysSmartTee final : public CSysTee {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysSmartTee(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysSmartTee();
};
