#pragma once
// CBaseInputPin: an input pin that receives samples through IMemInputPin. Receive checks the
// stream state (connected, not stopped, not flushing, not past end of stream, no earlier run-time
// error) and the sample's properties, including a media type attached to the sample, which must
// pass CheckMediaType. Receive runs on the upstream streaming thread; the flush and end-of-stream
// commands may come from any thread.
#include "platform/dshow/CBasePin.h"

class CBaseInputPin : public CBasePin, public IMemInputPin {
public:
    CBaseInputPin(LPCTSTR objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                  LPCWSTR name);
    virtual ~CBaseInputPin();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IMemInputPin
    HRESULT GetAllocator(IMemAllocator** allocator) override;
    HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
    // Optional: derived pins call this first and then process the sample.
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
    HRESULT ReceiveCanBlock() override;

    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT BreakConnect() override;
    HRESULT Inactive() override;
    HRESULT Active() override;
    HRESULT Notify(IBaseFilter* self, Quality quality) override;

    // S_OK when samples may be received now; S_FALSE while flushing; an error otherwise.
    virtual HRESULT CheckStreaming();
    BOOL IsReadOnly() const { return m_bReadOnly; }
    BOOL IsFlushing() const { return m_bFlushing; }
    // The properties of the sample being received (valid inside Receive).
    AM_SAMPLE2_PROPERTIES* SampleProps() { return &m_SampleProps; }

protected:
    IMemAllocator* m_pAllocator = nullptr; // a reference once made or notified
    BOOL m_bReadOnly = FALSE;
    volatile BOOL m_bFlushing = FALSE;
    volatile BOOL m_bAtEndOfStream = FALSE;
    AM_SAMPLE2_PROPERTIES m_SampleProps{};
};
