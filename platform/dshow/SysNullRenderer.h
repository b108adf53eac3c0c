#pragma once
// CSysNullRenderer: the sink every renderer builds on, and a null sink by itself. Its input pin
// "In" takes PCM (audio) or uncompressed video, notes how far the stream has come from each
// sample's end time (plus the segment start) and drops it; end of stream raises EC_COMPLETE.
// IMediaSeeking reports that position (it drives progress) and the upstream duration, and passes
// a seek upstream to the stream's source (through the decoders' pass-throughs), the position
// then starting where the seek put it.
// The video and audio renderers (SysVideoRenderer.h, SysAudioRenderer.h) derive from it and
// show or play what they can through the hooks below, falling back on this behaviour where
// they cannot. Receive and the hooks run on the upstream streaming thread; the position is
// atomic, so any thread may ask.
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
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;

private:
    CSysNullRenderer* mRenderer; // borrowed: the owner
};

class CSysNullRenderer : public CBaseFilter, public CSysPositionSeeking {
public:
    CSysNullRenderer(REFCLSID clsid, bool video, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysNullRenderer();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override;
    HRESULT Pause() override;

    LONGLONG SeekingPosition() override { return mPosition.load(); }
    bool SeekingDuration(LONGLONG* duration) override;
    // What upstream can do besides reporting, and a seek handed on to it.
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                         DWORD stopFlags) override;

    bool IsVideo() const { return mVideo; }

    // Hooks of the renderers, called by the pin. Streaming thread: a sample that passed the
    // pin's checks (base: notes its end as the position); end of stream (base: EC_COMPLETE);
    // the start of a flush (base: nothing). Connection thread: the pin connected with a type.
    virtual HRESULT RenderSample(IMediaSample* sample);
    virtual void EndOfStreamReached();
    virtual void FlushStarted() {}
    virtual void InputConnected(const CMediaType& type) { (void)type; }

protected:
    // The sample's end in stream time (its stop, else its start, plus the segment start);
    // false when it carries no time.
    bool SampleEnd(IMediaSample* sample, LONGLONG* end) const;
    // Moves the reported position forward to end (never back).
    void AdvancePosition(LONGLONG end);
    CSysNullRendererPin* InputPin() const { return mPin.get(); }

    CCritSec mLock; // the filter lock

private:
    bool mVideo;
    std::unique_ptr<CSysNullRendererPin> mPin;
    std::atomic<LONGLONG> mPosition{0};
    std::atomic<LONGLONG> mStart{
        0}; // where the last seek put the stream; a run from Stopped starts there
};
