#pragma once
// CSysNullRenderer: the audio renderer (CLSID_DSoundRender) and the video renderers
// (CLSID_VideoRendererDefault, CLSID_VideoRenderer) as null sinks: the input pin "In" takes
// PCM (audio) or uncompressed video, drops every sample after noting how far the stream has
// come, and end of stream raises EC_COMPLETE. IMediaSeeking reports that position (it drives
// progress) and the upstream duration. No window and no sound device are used here.
// Receive runs on the upstream streaming thread.
#include <atomic>
#include <memory>

#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/SysPositionSeeking.h"

class CSysNullRenderer;

class CSysNullRendererPin final : public CBaseInputPin {
public:
    CSysNullRendererPin(CSysNullRenderer* filter, CCritSec* lock, HRESULT* result);
    virtual ~CSysNullRendererPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

private:
    CSysNullRenderer* mRenderer;  // borrowed: the owner
};

class CSysNullRenderer final : public CBaseFilter, public CSysPositionSeeking {
public:
    template <const CLSID* Clsid, bool Video>
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result)
    {
        return new CSysNullRenderer(*Clsid, Video, outer, result);
    }
    CSysNullRenderer(REFCLSID clsid, bool video, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysNullRenderer();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override;
    HRESULT Pause() override;

    LONGLONG SeekingPosition() override { return mPosition.load(); }
    bool SeekingDuration(LONGLONG* duration) override;

    bool IsVideo() const { return mVideo; }
    void Rendered(IMediaSample* sample);
    void Ended();

private:
    CCritSec mLock;  // the filter lock
    bool mVideo;
    std::unique_ptr<CSysNullRendererPin> mPin;
    std::atomic<LONGLONG> mPosition{0};
};
