#pragma once
// CSeekingSource: a source filter that answers IMediaSeeking in 100-ns units (media time only,
// rate 1) while its subclass keeps positions in seconds through six hooks. The current position
// is always set before the stop position. The base adds no lock: the subclass guards what its
// streaming threads and the seeking calls (graph's thread) share.
#include "platform/dshow/CSource.h"

class CSeekingSource : public CSource, public IMediaSeeking {
public:
    CSeekingSource(LPCTSTR name, LPUNKNOWN outer, CLSID clsid);
    virtual ~CSeekingSource();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // Hooks, in seconds.
    virtual double GetDurationSeconds() = 0;
    virtual double GetCurrentSeconds() = 0;
    virtual double GetStopSeconds() = 0;
    // False refuses the position.
    virtual bool SetCurrentSeconds(double seconds) = 0;
    virtual bool SetStopSeconds(double seconds) = 0;
    // After the current position moved; nothing by default.
    virtual void OnPositionSet() {}

    // Units: 100 ns to seconds and back (rounded to the nearest unit).
    static double ToSeconds(REFERENCE_TIME time) { return static_cast<double>(time) * 1e-7; }
    static REFERENCE_TIME ToReferenceTime(double seconds)
    {
        return static_cast<REFERENCE_TIME>(seconds * 1e7 + 0.5);
    }

    // IMediaSeeking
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
