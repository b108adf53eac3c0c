#pragma once
// CSysPositionSeeking: the IMediaSeeking of a filter or pin that reports where it is (the
// multiplexers and writers): media time only, no repositioning. The owner supplies the
// position and duration and routes IUnknown (DECLARE_IUNKNOWN); one that can seek (the
// splitters' pins) overrides the capabilities and the positioning. Any thread may ask.
#include "platform/dshow/DShowInterfaces.h"

class CSysPositionSeeking : public IMediaSeeking {
public:
    virtual ~CSysPositionSeeking() = default;
    // Required: the position in 100 ns; the duration (false: not known).
    virtual LONGLONG SeekingPosition() = 0;
    virtual bool SeekingDuration(LONGLONG* duration) = 0;

    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const GUID* format) override;
    HRESULT QueryPreferredFormat(GUID* format) override;
    HRESULT GetTimeFormat(GUID* format) override;
    HRESULT IsUsingTimeFormat(const GUID* format) override;
    HRESULT SetTimeFormat(const GUID* format) override;
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                              const GUID* sourceFormat) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                         DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(LONGLONG* preroll) override;
};

// What the pin connected to an input (upstream; null when none) reports through IMediaSeeking:
// its duration (false when it tells none), its current position (0 when it tells none).
bool SysUpstreamDuration(IPin* upstream, LONGLONG* duration);
LONGLONG SysUpstreamPosition(IPin* upstream);

// The longest of the durations upstream of the inputs (pins with GetConnected); false when none
// is known.
template <typename Inputs>
bool SysLongestUpstreamDuration(const Inputs& inputs, LONGLONG* duration)
{
    bool known = false;
    *duration = 0;
    for (auto& pin : inputs) {
        LONGLONG one = 0;
        if (SysUpstreamDuration(pin->GetConnected(), &one)) {
            *duration = *duration > one ? *duration : one;
            known = true;
        }
    }
    return known;
}
