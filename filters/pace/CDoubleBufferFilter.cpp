/*
 * Parks one sample between upstream and downstream so that both can work at the same time. The
 * input pin's Receive passes each sample to the output pin's Put, which waits while the slot is
 * full; the worker thread in DoBufferProcessingLoop fetches it with Take and delivers it.
 * mPending, mRunning and mEnded are shared under mSlotLock, and mSampleEvent wakes the worker
 * after a change. Samples are passed on by reference, so the pins share an allocator, and each
 * asks the neighbour on the other side about media types.
 */
#include "filters/pace/CDoubleBufferFilter.h"

#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "filters/base/FilterFactory.h"
#include "platform/dshow/CPosPassThru.h"

namespace {
// How long Put sleeps before it looks at a full slot again.
constexpr auto kSlotPoll = std::chrono::milliseconds(5);
// The longest single wait of the worker. A new sample, a state change or a command sets the event
// and ends it sooner.
constexpr DWORD kWorkerWaitMs = 600;
} // namespace

// ---- input pin

CDoubleBufferInputPin::CDoubleBufferInputPin(CDoubleBufferFilter* filter, HRESULT* result)
    : CBaseInputPin("Double buffer input pin", filter, filter->ReceiveLock(), result, u"Input"),
      mBuffer(filter)
{}

CDoubleBufferInputPin::~CDoubleBufferInputPin() = default;

HRESULT CDoubleBufferInputPin::GetAllocator(IMemAllocator** allocator)
{
    CheckPointer(allocator, E_POINTER);
    CAutoLock lock(mBuffer->ReceiveLock());
    // Once the output is connected, upstream is given the downstream pin's allocator, so its
    // samples can be passed on without a copy. Until then the base class supplies one.
    IMemInputPin* downstream = mBuffer->Output()->ConnectedIMemInputPin();
    if (downstream == nullptr)
        return CBaseInputPin::GetAllocator(allocator);
    HRESULT hr = downstream->GetAllocator(allocator);
    if (SUCCEEDED(hr) && *allocator != nullptr)
        mBuffer->Output()->UseAllocator(*allocator);
    return hr;
}

HRESULT CDoubleBufferInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly)
{
    CheckPointer(allocator, E_POINTER);
    CAutoLock lock(mBuffer->ReceiveLock());
    IMemInputPin* downstream = mBuffer->Output()->ConnectedIMemInputPin();
    if (downstream != nullptr) {
        // Downstream is told first: if it refuses the allocator, neither pin of this filter has
        // changed yet.
        HRESULT hr = downstream->NotifyAllocator(allocator, readOnly);
        if (FAILED(hr))
            return hr;
        mBuffer->Output()->UseAllocator(allocator);
    }
    HRESULT hr = CBaseInputPin::NotifyAllocator(allocator, readOnly);
    if (FAILED(hr))
        return hr;
    // One buffer parked and one being filled.
    UFilterAllocators::RaiseSingleBuffer(allocator);
    return hr;
}

HRESULT CDoubleBufferInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties)
{
    CheckPointer(properties, E_POINTER);
    CAutoLock lock(mBuffer->ReceiveLock());
    IMemInputPin* downstream = mBuffer->Output()->ConnectedIMemInputPin();
    if (downstream == nullptr)
        return E_NOTIMPL;
    HRESULT hr = downstream->GetAllocatorRequirements(properties);
    // One buffer more than downstream asks for, since one can be parked in the slot: a request for
    // 1 becomes 2.
    if (SUCCEEDED(hr))
        properties->cBuffers += 1;
    return hr;
}

HRESULT CDoubleBufferInputPin::EnumMediaTypes(IEnumMediaTypes** types)
{
    CheckPointer(types, E_POINTER);
    *types = nullptr;
    IPin* downstream = mBuffer->Output()->GetConnected();
    return downstream ? downstream->EnumMediaTypes(types) : VFW_E_NOT_CONNECTED;
}

HRESULT CDoubleBufferInputPin::CheckMediaType(const CMediaType* type)
{
    // While the output is open any type passes. If the output later settles on another one,
    // CompletePinConnect reconnects this side.
    IPin* downstream = mBuffer->Output()->GetConnected();
    return downstream ? downstream->QueryAccept(type) : S_OK;
}

HRESULT CDoubleBufferInputPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = mBuffer->CompletePinConnect(PINDIR_INPUT);
    return FAILED(hr) ? hr : CBaseInputPin::CompleteConnect(receivePin);
}

HRESULT CDoubleBufferInputPin::Receive(IMediaSample* sample)
{
    // Only a plain S_OK goes on; S_FALSE, as during a flush, is handed back without touching the
    // slot. Put may then hold the upstream thread until the slot is free.
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK)
        return hr;
    mBuffer->Output()->Put(sample);
    return S_OK;
}

HRESULT CDoubleBufferInputPin::EndOfStream()
{
    // Only sets a flag. The worker still delivers a parked sample first and sends the end of
    // stream once Take comes back empty.
    mBuffer->Output()->SetEnded(true);
    return CBaseInputPin::EndOfStream();
}

HRESULT CDoubleBufferInputPin::BeginFlush()
{
    // The base class goes first so that new samples are refused, then the parked one is dropped.
    // The flush sent downstream releases a worker blocked in Deliver.
    HRESULT hr = CBaseInputPin::BeginFlush();
    mBuffer->Output()->DropPending();
    mBuffer->Output()->DeliverBeginFlush();
    return hr;
}

HRESULT CDoubleBufferInputPin::EndFlush()
{
    // The reverse order of BeginFlush: downstream is ready again before this pin accepts samples.
    mBuffer->Output()->DeliverEndFlush();
    return CBaseInputPin::EndFlush();
}

// ---- output pin

CDoubleBufferOutputPin::CDoubleBufferOutputPin(CDoubleBufferFilter* filter, HRESULT* result)
    : CSourceStream("Double buffer output pin", result, filter, u"Output"), mBuffer(filter)
{}

CDoubleBufferOutputPin::~CDoubleBufferOutputPin()
{
    DropPending();
    if (mPosition != nullptr)
        mPosition->Release();
}

HRESULT CDoubleBufferOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    CheckPointer(ppv, E_POINTER);
    if (riid == IID_IMediaSeeking || riid == IID_IMediaPosition) {
        // Built on the first request and then kept, with one reference that the destructor
        // releases. It passes seeking on to upstream through the input pin.
        if (mPosition == nullptr) {
            HRESULT hr = S_OK;
            auto* passThru = new (std::nothrow)
                CPosPassThru("Double buffer seeking", GetOwner(), &hr, mBuffer->Input());
            if (passThru == nullptr)
                return E_OUTOFMEMORY;
            if (FAILED(hr)) {
                delete passThru;
                return hr;
            }
            mPosition = passThru->GetInner();
            mPosition->AddRef();
        }
        return mPosition->QueryInterface(riid, ppv);
    }
    return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CDoubleBufferOutputPin::EnumMediaTypes(IEnumMediaTypes** types)
{
    CheckPointer(types, E_POINTER);
    *types = nullptr;
    IPin* upstream = mBuffer->Input()->GetConnected();
    return upstream ? upstream->EnumMediaTypes(types) : VFW_E_NOT_CONNECTED;
}

HRESULT CDoubleBufferOutputPin::CheckMediaType(const CMediaType* type)
{
    IPin* upstream = mBuffer->Input()->GetConnected();
    return upstream ? upstream->QueryAccept(type) : S_OK;
}

HRESULT CDoubleBufferOutputPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = mBuffer->CompletePinConnect(PINDIR_OUTPUT);
    return FAILED(hr) ? hr : CSourceStream::CompleteConnect(receivePin);
}

HRESULT CDoubleBufferOutputPin::DecideBufferSize(IMemAllocator* allocator,
                                                 ALLOCATOR_PROPERTIES* request)
{
    CheckPointer(allocator, E_POINTER);
    CheckPointer(request, E_POINTER);
    // The least an allocator can be asked for, used when the input has no allocator to copy from.
    // Otherwise the upstream values replace it, and the checks below raise those under 1.
    ALLOCATOR_PROPERTIES wanted{1, 1, 1, 0};
    IMemAllocator* upstream = mBuffer->Input()->PeekAllocator();
    if (mBuffer->Input()->IsConnected() && upstream != nullptr)
        upstream->GetProperties(&wanted);
    if (wanted.cBuffers < 1)
        wanted.cBuffers = 1;
    if (wanted.cbBuffer < 1)
        wanted.cbBuffer = 1;
    if (wanted.cbAlign < 1)
        wanted.cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(&wanted, &actual);
    if (FAILED(hr))
        return hr;
    *request = wanted;
    // An allocator may grant less than asked without an error, and that counts as a failure here.
    return actual.cBuffers < wanted.cBuffers || actual.cbBuffer < wanted.cbBuffer ||
                   actual.cbAlign < wanted.cbAlign
               ? E_FAIL
               : S_OK;
}

void CDoubleBufferOutputPin::UseAllocator(IMemAllocator* allocator)
{
    if (allocator == m_pAllocator)
        return;
    // The new allocator is referenced before the old one is released. m_pAllocator owns one
    // reference, and null just clears it.
    if (allocator != nullptr)
        allocator->AddRef();
    if (m_pAllocator != nullptr)
        m_pAllocator->Release();
    m_pAllocator = allocator;
}

void CDoubleBufferOutputPin::Put(IMediaSample* sample)
{
    for (;;) {
        {
            CAutoLock lock(&mSlotLock);
            // Waits only while the slot is full and the worker is active. When stopped or ended,
            // nothing may come to empty it, so the new sample replaces the parked one.
            if (mPending == nullptr || !mRunning || mEnded) {
                if (mPending != nullptr)
                    mPending->Release();
                // The slot needs its own reference, because the upstream may release the sample as
                // soon as Receive returns.
                sample->AddRef();
                mPending = sample;
                break;
            }
        }
        // Sleeps outside the lock, or Take could not empty the slot.
        std::this_thread::sleep_for(kSlotPoll);
    }
    mSampleEvent.Set();
}

// Passes the slot's reference to the caller, who must release it. Null means a stop, an end of
// stream or a waiting command; the loop finds out which.
IMediaSample* CDoubleBufferOutputPin::Take()
{
    for (;;) {
        {
            CAutoLock lock(&mSlotLock);
            if (mPending != nullptr || !mRunning || mEnded)
                break;
        }
        Command command;
        // Looks without answering, so the command is still there for the loop to handle.
        if (CheckRequest(&command))
            break;
        mSampleEvent.Wait(kWorkerWaitMs);
    }
    CAutoLock lock(&mSlotLock);
    IMediaSample* sample = mPending;
    mPending = nullptr;
    // The stop may have come after the wait ended, and a sample must not go out then.
    if (sample != nullptr && !mRunning) {
        sample->Release();
        sample = nullptr;
    }
    return sample;
}

void CDoubleBufferOutputPin::SetRunning(bool running)
{
    {
        CAutoLock lock(&mSlotLock);
        if (running == mRunning)
            return;
        mRunning = running;
        if (!running && mPending != nullptr) {
            mPending->Release();
            mPending = nullptr;
        }
    }
    // Set after the lock is released, so the woken worker does not run straight into it.
    mSampleEvent.Set();
}

void CDoubleBufferOutputPin::SetEnded(bool ended)
{
    {
        CAutoLock lock(&mSlotLock);
        if (ended == mEnded)
            return;
        mEnded = ended;
    }
    mSampleEvent.Set();
}

void CDoubleBufferOutputPin::DropPending()
{
    CAutoLock lock(&mSlotLock);
    if (mPending != nullptr) {
        mPending->Release();
        mPending = nullptr;
    }
}

void CDoubleBufferOutputPin::OnRequestSent()
{
    CSourceStream::OnRequestSent();
    // Lets a command interrupt the worker's wait at once instead of after up to 600 ms.
    mSampleEvent.Set();
}

HRESULT CDoubleBufferOutputPin::DoBufferProcessingLoop()
{
    OnThreadStartPlay();
    {
        CAutoLock lock(&mSlotLock);
        // A new run clears the end left by the previous one, or Take would return null at once on
        // an empty slot.
        mEnded = false;
    }
    SetRunning(true);
    for (;;) {
        Command command;
        if (CheckRequest(&command)) {
            if (command == CMD_STOP)
                return S_FALSE; // the thread's loop answers it
            // The sender of a command blocks until it is answered. Run and pause need no action
            // while the loop is already going, so they just succeed.
            Reply(command == CMD_RUN || command == CMD_PAUSE ? S_OK
                                                             : static_cast<DWORD>(E_UNEXPECTED));
            continue;
        }
        IMediaSample* sample = Take();
        if (sample == nullptr) {
            bool ended = false;
            {
                CAutoLock lock(&mSlotLock);
                ended = mEnded;
            }
            // A command comes before the end of the stream, so a stop arriving together with the
            // end is handled first.
            if (CheckRequest(&command))
                continue;
            if (ended) {
                DeliverEndOfStream();
                return S_OK;
            }
            mSampleEvent.Wait(kWorkerWaitMs); // stopping: the command is on its way
            continue;
        }
        HRESULT hr = Deliver(sample);
        sample->Release();
        // S_FALSE from a flushing or stopping downstream ends the loop just as an error does. The
        // reference from Take has already been released by then.
        if (hr != S_OK)
            return S_OK;
    }
}

// ---- filter

CDoubleBufferFilter::CDoubleBufferFilter(LPUNKNOWN outer, HRESULT* result)
    : CSource("Double Buffer", outer, kClsidDoubleBuffer)
{
    HRESULT hr = S_OK;
    // The output pin adds itself to CSource, which deletes it. The input pin is not a source
    // stream, so the filter's destructor has to delete that one.
    mOutput = new (std::nothrow) CDoubleBufferOutputPin(this, &hr);
    if (result != nullptr)
        *result = mOutput == nullptr ? E_OUTOFMEMORY : hr;
}

CDoubleBufferFilter::~CDoubleBufferFilter() { delete mInput; }

CUnknown* CDoubleBufferFilter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return CreateCheckedFilter<CDoubleBufferFilter>(outer, result);
}

CDoubleBufferInputPin* CDoubleBufferFilter::Input()
{
    // Made on first use, whichever of GetPin, FindPin or the output pin asks first.
    if (mInput == nullptr) {
        HRESULT hr = S_OK;
        mInput = new (std::nothrow) CDoubleBufferInputPin(this, &hr);
    }
    return mInput;
}

int CDoubleBufferFilter::GetPinCount() { return 2; }

CBasePin* CDoubleBufferFilter::GetPin(int index)
{
    if (index == 0)
        return Input();
    return index == 1 ? mOutput : nullptr;
}

HRESULT CDoubleBufferFilter::FindPin(LPCWSTR id, IPin** pin)
{
    CheckPointer(pin, E_POINTER);
    // The output pin answers to the id "1", and the reference added is the caller's. Every other
    // id, null included, goes to the base class.
    if (id != nullptr && std::u16string(id) == u"1") {
        *pin = mOutput;
        mOutput->AddRef();
        return S_OK;
    }
    Input();
    return CBaseFilter::FindPin(id, pin);
}

HRESULT CDoubleBufferFilter::Stop()
{
    // First, so that the worker's wait and the upstream's poll end at once.
    mOutput->SetRunning(false);
    return CSource::Stop();
}

HRESULT CDoubleBufferFilter::CompletePinConnect(PIN_DIRECTION direction)
{
    // Reconnecting is done through the graph, so a filter outside one cannot keep both sides on
    // the same type.
    if (m_pGraph == nullptr)
        return VFW_E_NOT_IN_GRAPH;
    CDoubleBufferInputPin* input = Input();
    // Samples pass through unchanged, so both pins must carry one type. If the input runs on YUY2
    // and the output now agrees on RGB32, the input is reconnected with RGB32; the branch below
    // does the same the other way round.
    if (direction == PINDIR_OUTPUT && input->IsConnected() &&
        !(input->CurrentMediaType() == mOutput->CurrentMediaType()))
        return ReconnectPin(input, &mOutput->CurrentMediaType());
    if (direction == PINDIR_INPUT && mOutput->IsConnected() &&
        !(input->CurrentMediaType() == mOutput->CurrentMediaType()))
        return ReconnectPin(mOutput, &input->CurrentMediaType());
    return S_OK;
}
