/*
 * Copies every sample that arrives at one input into a fresh buffer for each connected output, and
 * passes stream events on to the same outputs. The input pin drives everything on the upstream
 * thread: it asks the filter for a snapshot of connected outputs, taken under the filter lock, and
 * delivers with that lock released. The outputs look back at the input for their media type and
 * buffer size, so the input must be connected before they can be. In the infinite tee a completed
 * output connection leads to a new free pin.
 */
#include "platform/dshow/SysInfTee.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysSetAllocator.h"

CSysTeeInputPin::CSysTeeInputPin(CSysTee* filter, CCritSec* lock, HRESULT* result)
    : CBaseInputPin("Tee input", filter, lock, result, u"Input"), mTee(filter)
{}

CSysTeeInputPin::~CSysTeeInputPin() = default;

HRESULT CSysTeeInputPin::CheckMediaType(const CMediaType* type)
{
    // Only the type's validity counts; the tee copies bytes and never interprets them.
    return type->IsValid() ? S_OK : S_FALSE;
}

HRESULT CSysTeeInputPin::Receive(IMediaSample* sample)
{
    // The base class decides first whether the pin may take the sample. Anything but S_OK goes
    // straight back upstream and no output sees the sample.
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK)
        return hr;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // A negative length becomes 0, as it would turn into a huge size_t in the memcpy below.
    const LONG length = std::max<LONG>(sample->GetActualDataLength(), 0);
    REFERENCE_TIME start = 0, stop = 0;
    const HRESULT timed = sample->GetTime(&start, &stop);
    bool anyTook = false;
    for (CSysTeeOutputPin* pin : mTee->ConnectedOutputs()) {
        IMediaSample* out = nullptr;
        // An output that cannot supply a buffer misses this sample, while the others still get it.
        if (FAILED(pin->GetDeliveryBuffer(&out, nullptr, nullptr, 0)))
            continue;
        // A buffer that is too small ends the whole call, not just this output. The buffer is
        // released first, since the loop's own Release is not reached, and EC_ERRORABORT tells the
        // application.
        if (out->GetSize() < length) {
            out->Release();
            mTee->NotifyEvent(EC_ERRORABORT, VFW_E_BUFFER_OVERFLOW, 0);
            return VFW_E_BUFFER_OVERFLOW;
        }
        BYTE* target = nullptr;
        out->GetPointer(&target);
        if (length)
            std::memcpy(target, data, static_cast<size_t>(length));
        out->SetActualDataLength(length);
        // VFW_S_NO_STOP_TIME is a success code, so the start time is still copied and the stop
        // time is passed as null. A sample without times leaves the output's times unset.
        if (SUCCEEDED(timed))
            out->SetTime(&start, timed == VFW_S_NO_STOP_TIME ? nullptr : &stop);
        out->SetSyncPoint(sample->IsSyncPoint() == S_OK);
        out->SetDiscontinuity(sample->IsDiscontinuity() == S_OK);
        out->SetPreroll(sample->IsPreroll() == S_OK);
        // One output taking the sample is enough to keep the stream going. S_FALSE goes upstream
        // only when none did, which includes having no output connected.
        if (pin->Deliver(out) == S_OK)
            anyTook = true;
        out->Release();
    }
    return anyTook ? S_OK : S_FALSE;
}

HRESULT CSysTeeInputPin::EndOfStream()
{
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr != S_OK)
        return hr;
    for (CSysTeeOutputPin* pin : mTee->ConnectedOutputs())
        pin->DeliverEndOfStream();
    return S_OK;
}

HRESULT CSysTeeInputPin::BeginFlush()
{
    // The input enters its flushing state before the outputs are told, so no new sample slips in
    // behind the flush. EndFlush goes the other way round: the outputs leave the flush first, and
    // only then does the input accept data again.
    CBaseInputPin::BeginFlush();
    for (CSysTeeOutputPin* pin : mTee->ConnectedOutputs())
        pin->DeliverBeginFlush();
    return S_OK;
}

HRESULT CSysTeeInputPin::EndFlush()
{
    for (CSysTeeOutputPin* pin : mTee->ConnectedOutputs())
        pin->DeliverEndFlush();
    return CBaseInputPin::EndFlush();
}

HRESULT CSysTeeInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    CBaseInputPin::NewSegment(start, stop, rate);
    for (CSysTeeOutputPin* pin : mTee->ConnectedOutputs())
        pin->DeliverNewSegment(start, stop, rate);
    return S_OK;
}

CSysTeeOutputPin::CSysTeeOutputPin(CSysTee* filter, CCritSec* lock, HRESULT* result, LPCWSTR name)
    : CBaseOutputPin("Tee output", filter, lock, result, name), mTee(filter)
{}

CSysTeeOutputPin::~CSysTeeOutputPin() = default;

HRESULT CSysTeeOutputPin::CheckMediaType(const CMediaType* type)
{
    CSysTeeInputPin* input = mTee->Input();
    // There is no type to compare with until the input is connected, so outputs cannot connect
    // first.
    if (!input->IsConnected())
        return VFW_E_NOT_CONNECTED;
    return *type == input->CurrentMediaType() ? S_OK : S_FALSE;
}

HRESULT CSysTeeOutputPin::GetMediaType(int position, CMediaType* type)
{
    CSysTeeInputPin* input = mTee->Input();
    if (!input->IsConnected())
        return E_UNEXPECTED;
    if (position < 0)
        return E_INVALIDARG;
    // Exactly one type is offered, at position 0: the one the input is connected with.
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    return type->Set(input->CurrentMediaType());
}

HRESULT CSysTeeOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    // As large as the upstream's buffers, so any sample fits.
    ALLOCATOR_PROPERTIES upstream{1, 1 << 16, 1, 0};
    IMemAllocator* inputAllocator = nullptr;
    // If the input has no allocator yet, the defaults above stand: one buffer of 65,536 bytes.
    if (SUCCEEDED(mTee->Input()->GetAllocator(&inputAllocator)) && inputAllocator) {
        inputAllocator->GetProperties(&upstream);
        inputAllocator->Release();
    }
    const LONG bytes = std::max<LONG>(upstream.cbBuffer, 1);
    // Asks for at least two buffers even when upstream uses one. With one upstream buffer of
    // 65,536 bytes and a downstream request for 100,000, the values passed are 2, 65,536 and
    // 100,000.
    return SysSetAllocator(allocator, *request, std::max<LONG>(upstream.cBuffers, 2), bytes,
                           std::max(request->cbBuffer, bytes));
}

HRESULT CSysTeeOutputPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = CBaseOutputPin::CompleteConnect(receivePin);
    // Called only after the base class has succeeded, because the infinite tee reacts by adding a
    // pin and a failed connection must not grow the list.
    if (SUCCEEDED(hr))
        mTee->OutputConnected();
    return hr;
}

CSysTee::CSysTee(const char* objectName, REFCLSID clsid, LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter(objectName, outer, &mLock, clsid, result)
{
    HRESULT hr = S_OK;
    mInput = std::make_unique<CSysTeeInputPin>(this, &mLock, &hr);
}

CSysTee::~CSysTee() = default;

int CSysTee::GetPinCount()
{
    CAutoLock lock(&mLock);
    return static_cast<int>(mOutputs.size()) + 1;
}

CBasePin* CSysTee::GetPin(int index)
{
    CAutoLock lock(&mLock);
    // Index 0 is the input and index n is mOutputs[n - 1]. With two outputs, 2 gives the second
    // and 3 gives null.
    if (index == 0)
        return mInput.get();
    return index > 0 && index <= static_cast<int>(mOutputs.size())
               ? mOutputs[static_cast<size_t>(index - 1)].get()
               : nullptr;
}

void CSysTee::AddOutput(std::unique_ptr<CSysTeeOutputPin> pin)
{
    CAutoLock lock(&mLock);
    mOutputs.push_back(std::move(pin));
    // The new version tells pin enumerators already handed out that their list is out of date.
    IncrementPinVersion();
}

bool CSysTee::AllOutputsConnected(size_t* count)
{
    CAutoLock lock(&mLock);
    *count = mOutputs.size();
    // An empty list counts as all connected, which is how the infinite tee gets its first output.
    for (auto& pin : mOutputs)
        if (!pin->IsConnected())
            return false;
    return true;
}

std::vector<CSysTeeOutputPin*> CSysTee::ConnectedOutputs()
{
    CAutoLock lock(&mLock);
    // Plain pointers are copied out so that the caller can deliver without holding the filter
    // lock.
    std::vector<CSysTeeOutputPin*> connected;
    for (auto& pin : mOutputs)
        if (pin->IsConnected())
            connected.push_back(pin.get());
    return connected;
}

CUnknown* CSysInfTee::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysInfTee(outer, result);
}

CSysInfTee::CSysInfTee(LPUNKNOWN outer, HRESULT* result)
    : CSysTee("Infinite pin tee", CLSID_InfTee, outer, result)
{
    // No outputs exist yet, so the check passes with a count of 0 and "Output1" is added.
    OutputConnected(); // the first free output
}

CSysInfTee::~CSysInfTee() = default;

void CSysInfTee::OutputConnected()
{
    size_t count = 0;
    if (AllOutputsConnected(&count) == false)
        return; // a free one is left
    char text[16];
    // Names count from 1: with one output, now connected, the next is "Output2".
    std::snprintf(text, sizeof text, "Output%d", static_cast<int>(count + 1));
    const std::u16string name(text, text + std::strlen(text));
    HRESULT hr = S_OK;
    AddOutput(std::make_unique<CSysTeeOutputPin>(this, &mLock, &hr, name.c_str()));
}
