#pragma once
// CBaseOutputPin: an output pin that delivers samples to a connected IMemInputPin.
// On connection it decides the allocator: the downstream pin's first, else one of its own,
// sized by DecideBufferSize (required). Active commits the allocator, Inactive decommits it
// (which frees a streaming thread blocked in GetDeliveryBuffer). Delivery runs on the caller's
// (streaming) thread; connection calls hold the filter's lock.
#include "platform/dshow/CBasePin.h"

class CBaseOutputPin : public CBasePin {
public:
    CBaseOutputPin(LPCTSTR objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                   LPCWSTR name);
    virtual ~CBaseOutputPin();

    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT BreakConnect() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    // An output pin receives no stream commands.
    HRESULT EndOfStream() override { return E_UNEXPECTED; }
    HRESULT BeginFlush() override { return E_UNEXPECTED; }
    HRESULT EndFlush() override { return E_UNEXPECTED; }

    // Optional: chooses and sizes the allocator (see above).
    virtual HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator);
    // Required: sets the allocator's properties from the downstream request.
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
    // Optional: makes the pin's own allocator (base: a CMemAllocator).
    virtual HRESULT InitAllocator(IMemAllocator** allocator);

    // A free sample of the allocator (blocking); the caller owns the reference.
    virtual HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start,
                                      REFERENCE_TIME* end, DWORD flags);
    virtual HRESULT Deliver(IMediaSample* sample);
    virtual HRESULT DeliverEndOfStream();
    virtual HRESULT DeliverBeginFlush();
    virtual HRESULT DeliverEndFlush();
    virtual HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

    // Borrowed; valid while connected.
    IMemAllocator* PeekAllocator() const { return m_pAllocator; }
    IMemInputPin* ConnectedIMemInputPin() const { return m_pInputPin; }

protected:
    IMemAllocator* m_pAllocator = nullptr; // a reference while connected
    IMemInputPin* m_pInputPin = nullptr;   // a reference while connected
};
