#pragma once
// CDoubleBufferFilter: hands samples from the upstream streaming thread to a delivery thread of
// its own through a one-sample slot, so that the upstream may run one sample ahead. Types,
// allocators and seeking pass straight through: the sample the upstream filled is the one
// delivered, never copied. The upstream's Receive polls every 5 ms while the slot is full; the
// worker waits on an event of its own in steps of 600 ms. mSlotLock guards the slot and the
// running and ended flags (never the state lock, which Stop holds while it waits for the
// worker). Owns both pins, the pending sample's reference and the seeking pass-through.
#include "filters/pace/PaceFilterInterfaces.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CSource.h"

class CDoubleBufferFilter;

class CDoubleBufferInputPin : public CBaseInputPin {
public:
    CDoubleBufferInputPin(CDoubleBufferFilter* filter, HRESULT* result);
    virtual ~CDoubleBufferInputPin();

    HRESULT GetAllocator(IMemAllocator** allocator) override;
    HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

    // Borrowed; the allocator the upstream delivers with (null before one is agreed).
    IMemAllocator* PeekAllocator() const { return m_pAllocator; }

private:
    CDoubleBufferFilter* mBuffer; // borrowed: the owner
};

class CDoubleBufferOutputPin : public CSourceStream {
public:
    CDoubleBufferOutputPin(CDoubleBufferFilter* filter, HRESULT* result);
    virtual ~CDoubleBufferOutputPin();

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT FillBuffer(IMediaSample*) override { return S_FALSE; }
    HRESULT DoBufferProcessingLoop() override;

    // The allocator agreed on the input side becomes this pin's (referenced).
    void UseAllocator(IMemAllocator* allocator);
    // The upstream's side: parks a sample (referenced) once the slot is free.
    void Put(IMediaSample* sample);
    // The worker's side: the parked sample (the caller's reference), or null.
    IMediaSample* Take();
    void SetRunning(bool running);
    void SetEnded(bool ended);
    // Lets a parked sample go undelivered.
    void DropPending();

protected:
    void OnRequestSent() override;

private:
    CDoubleBufferFilter* mBuffer; // borrowed: the owner
    CCritSec mSlotLock;
    IMediaSample* mPending = nullptr; // guarded by mSlotLock; one reference
    bool mRunning = false;            // guarded by mSlotLock
    bool mEnded = false;              // guarded by mSlotLock
    CAMEvent mSampleEvent;            // a sample, the end, a stop or a command came
    IUnknown* mPosition = nullptr;    // owned: the seeking pass-through, made on demand
};

class CDoubleBufferFilter : public CSource {
public:
    explicit CDoubleBufferFilter(LPUNKNOWN outer, HRESULT* result = nullptr);
    virtual ~CDoubleBufferFilter();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT Stop() override;

    // The reconnection step both pins run when their connection completes.
    virtual HRESULT CompletePinConnect(PIN_DIRECTION direction);

    CDoubleBufferInputPin* Input();
    CDoubleBufferOutputPin* Output() { return mOutput; }
    CCritSec* ReceiveLock() { return &mReceiveLock; }

private:
    CCritSec mReceiveLock;
    CDoubleBufferInputPin* mInput = nullptr;   // owned, made on first demand
    CDoubleBufferOutputPin* mOutput = nullptr; // registered with CSource, which deletes it
};
