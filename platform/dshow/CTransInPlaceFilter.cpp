/*
 * Hands a sample from the input pin to the output pin in the same buffer, letting the derived
 * Transform change it on the way, and falls back to Copy when the two pins hold different
 * allocators. While connecting, the pins forward type lists, type checks and allocator requests to
 * the peer on the opposite side, and DecideAllocator settles whether buffers are shared. The pins
 * live in the base filter's pointers and are made by GetPin, which must run before the other
 * methods use them.
 */
#include "platform/dshow/CTransInPlaceFilter.h"

#include <cstring>

CTransInPlaceInputPin::CTransInPlaceInputPin(LPCTSTR objectName, CTransInPlaceFilter* filter,
                                             HRESULT* result, LPCWSTR name)
    : CTransformInputPin(objectName, filter, result, name), m_pTIPFilter(filter)
{}

CTransInPlaceInputPin::~CTransInPlaceInputPin() = default;

HRESULT CTransInPlaceInputPin::EnumMediaTypes(IEnumMediaTypes** types)
{
    CheckPointer(types, E_POINTER);
    *types = nullptr;
    IPin* downstream = m_pTIPFilter->m_pOutput->GetConnected();
    if (!downstream)
        return VFW_E_NOT_CONNECTED;
    return downstream->EnumMediaTypes(types);
}

// The filter's own check comes first, then a connected downstream pin must accept the type too.
// The output's current type is not consulted, because CompleteConnect brings the output into line
// afterwards.
HRESULT CTransInPlaceInputPin::CheckMediaType(const CMediaType* type)
{
    HRESULT hr = m_pTIPFilter->CheckInputType(type);
    if (hr != S_OK)
        return hr;
    IPin* downstream = m_pTIPFilter->m_pOutput->GetConnected();
    if (downstream && downstream->QueryAccept(type) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CTransInPlaceInputPin::GetAllocator(IMemAllocator** allocator)
{
    CheckPointer(allocator, E_POINTER);
    // Offer the downstream pin's allocator so that samples pass through uncopied.
    IMemInputPin* downstream = m_pTIPFilter->m_pOutput->ConnectedIMemInputPin();
    if (downstream) {
        HRESULT hr = downstream->GetAllocator(allocator);
        if (SUCCEEDED(hr)) {
            // Records the borrowed allocator on this pin at once, with FALSE for writable buffers;
            // the upstream pin may still choose another and notify again.
            NotifyAllocator(*allocator, FALSE);
            return hr;
        }
    }
    return CTransformInputPin::GetAllocator(allocator);
}

HRESULT CTransInPlaceInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly)
{
    return CTransformInputPin::NotifyAllocator(allocator, readOnly);
}

HRESULT CTransInPlaceInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties)
{
    IMemInputPin* downstream = m_pTIPFilter->m_pOutput->ConnectedIMemInputPin();
    // E_NOTIMPL tells the upstream pin that there are no special requirements.
    return downstream ? downstream->GetAllocatorRequirements(properties) : E_NOTIMPL;
}

CTransInPlaceOutputPin::CTransInPlaceOutputPin(LPCTSTR objectName, CTransInPlaceFilter* filter,
                                               HRESULT* result, LPCWSTR name)
    : CTransformOutputPin(objectName, filter, result, name), m_pTIPFilter(filter)
{}

CTransInPlaceOutputPin::~CTransInPlaceOutputPin() = default;

HRESULT CTransInPlaceOutputPin::EnumMediaTypes(IEnumMediaTypes** types)
{
    CheckPointer(types, E_POINTER);
    *types = nullptr;
    IPin* upstream = m_pTIPFilter->m_pInput->GetConnected();
    if (!upstream)
        return VFW_E_NOT_CONNECTED;
    return upstream->EnumMediaTypes(types);
}

HRESULT CTransInPlaceOutputPin::CheckMediaType(const CMediaType* type)
{
    HRESULT hr = m_pTIPFilter->CheckInputType(type);
    if (hr != S_OK)
        return hr;
    IPin* upstream = m_pTIPFilter->m_pInput->GetConnected();
    if (upstream && upstream->QueryAccept(type) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

// A read-only upstream allocator is not shared if the filter writes: the base sets up another one,
// the pointers differ, and Receive copies the media samples. If the filter does not write, the
// read-only allocator is shared and downstream is told TRUE for read-only.
HRESULT CTransInPlaceOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator)
{
    CheckPointer(pin, E_POINTER);
    *allocator = nullptr;
    auto* input = static_cast<CTransInPlaceInputPin*>(m_pTIPFilter->m_pInput);
    IMemAllocator* upstream = input->PeekAllocator();
    // Share the upstream allocator when samples may be written (or are not written at all).
    if (upstream && (!input->IsReadOnly() || !m_pTIPFilter->ModifiesData())) {
        if (SUCCEEDED(pin->NotifyAllocator(upstream, input->IsReadOnly()))) {
            upstream->AddRef();
            *allocator = upstream;
            return S_OK;
        }
    }
    return CTransformOutputPin::DecideAllocator(pin, allocator);
}

CTransInPlaceFilter::CTransInPlaceFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid,
                                         HRESULT* result, bool modifiesData)
    : CTransformFilter(name, outer, clsid), m_bModifiesData(modifiesData)
{
    if (result)
        *result = S_OK;
}

CTransInPlaceFilter::~CTransInPlaceFilter() = default;

// The base destructor deletes these pins. The static_casts to CTransInPlaceInputPin in this file
// rely on the pins being made here, so an override must create the same types.
CBasePin* CTransInPlaceFilter::GetPin(int index)
{
    if (!m_pInput) {
        HRESULT hr = S_OK;
        m_pInput = new CTransInPlaceInputPin("TransInPlace input pin", this, &hr, u"Input");
        m_pOutput = new CTransInPlaceOutputPin("TransInPlace output pin", this, &hr, u"Output");
        m_pInput->SetId(u"In");
        m_pOutput->SetId(u"Out");
    }
    if (index == 0)
        return m_pInput;
    if (index == 1)
        return m_pOutput;
    return nullptr;
}

HRESULT CTransInPlaceFilter::CheckTransform(const CMediaType*, const CMediaType*) { return S_OK; }
// Not needed for connecting, since both pins hand out the opposite peer's enumerator.
HRESULT CTransInPlaceFilter::GetMediaType(int, CMediaType*) { return E_UNEXPECTED; }

// Asks for at least the upstream count and size, so that Copy can fit a full upstream buffer: a
// request for 1 buffer of 0 bytes against 4 upstream buffers of 4096 becomes 4 of 4096. Without an
// upstream size the input type's sample size is used, then 1 byte as a last resort.
HRESULT CTransInPlaceFilter::DecideBufferSize(IMemAllocator* allocator,
                                              ALLOCATOR_PROPERTIES* request)
{
    ALLOCATOR_PROPERTIES wanted = *request;
    IMemAllocator* upstream = static_cast<CTransInPlaceInputPin*>(m_pInput)->PeekAllocator();
    if (upstream) {
        ALLOCATOR_PROPERTIES upstreamProps{};
        if (SUCCEEDED(upstream->GetProperties(&upstreamProps))) {
            if (upstreamProps.cBuffers > wanted.cBuffers)
                wanted.cBuffers = upstreamProps.cBuffers;
            if (upstreamProps.cbBuffer > wanted.cbBuffer)
                wanted.cbBuffer = upstreamProps.cbBuffer;
        }
    }
    if (wanted.cBuffers < 1)
        wanted.cBuffers = 1;
    if (wanted.cbBuffer < 1)
        wanted.cbBuffer = static_cast<LONG>(m_pInput->CurrentMediaType().GetSampleSize());
    if (wanted.cbBuffer < 1)
        wanted.cbBuffer = 1;
    if (wanted.cbAlign < 1)
        wanted.cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(&wanted, &actual);
    if (FAILED(hr))
        return hr;
    // SetProperties may succeed yet grant less: 3 buffers where 4 were wanted gives E_FAIL.
    return actual.cBuffers < wanted.cBuffers || actual.cbBuffer < wanted.cbBuffer ? E_FAIL : S_OK;
}

// The inequality test also ends the exchange: when the reconnected side calls back with both types
// equal, neither branch fires.
HRESULT CTransInPlaceFilter::CompleteConnect(PIN_DIRECTION direction, IPin*)
{
    // The two sides carry one type: a side connected later with another type reconnects the first.
    if (direction == PINDIR_INPUT && m_pOutput->IsConnected() &&
        !(m_pInput->CurrentMediaType() == m_pOutput->CurrentMediaType()))
        return ReconnectPin(m_pOutput, &m_pInput->CurrentMediaType());
    if (direction == PINDIR_OUTPUT && m_pInput->IsConnected() &&
        !(m_pInput->CurrentMediaType() == m_pOutput->CurrentMediaType()))
        return ReconnectPin(m_pInput, &m_pOutput->CurrentMediaType());
    return S_OK;
}

// Compares pointers, not properties, so two allocators of equal sizes still count as different.
bool CTransInPlaceFilter::UsingDifferentAllocators() const
{
    return static_cast<CTransInPlaceInputPin*>(m_pInput)->PeekAllocator() !=
           m_pOutput->PeekAllocator();
}

// The caller must release the returned copy. Times and flags come from the input pin's
// SampleProps, so source must be the sample that pin is receiving now.
IMediaSample* CTransInPlaceFilter::Copy(IMediaSample* source)
{
    AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
    IMediaSample* copy = nullptr;
    HRESULT hr = m_pOutput->GetDeliveryBuffer(&copy, nullptr, nullptr, 0);
    if (FAILED(hr) || !copy)
        return nullptr;
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    source->GetPointer(&from);
    copy->GetPointer(&to);
    const LONG length = source->GetActualDataLength();
    // Data is not truncated: 5000 bytes against a buffer of 4096 returns null, which Receive turns
    // into E_UNEXPECTED.
    if (length > copy->GetSize()) {
        copy->Release();
        return nullptr;
    }
    if (length > 0)
        std::memcpy(to, from, static_cast<size_t>(length));
    copy->SetActualDataLength(length);
    if (props->dwSampleFlags & AM_SAMPLE_TIMEVALID)
        copy->SetTime(&props->tStart,
                      (props->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &props->tStop : nullptr);
    copy->SetSyncPoint((props->dwSampleFlags & AM_SAMPLE_SPLICEPOINT) ? TRUE : FALSE);
    copy->SetPreroll((props->dwSampleFlags & AM_SAMPLE_PREROLL) ? TRUE : FALSE);
    copy->SetDiscontinuity((props->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) ? TRUE : FALSE);
    LONGLONG mediaStart = 0;
    LONGLONG mediaEnd = 0;
    if (source->GetMediaTime(&mediaStart, &mediaEnd) == S_OK)
        copy->SetMediaTime(&mediaStart, &mediaEnd);
    AM_MEDIA_TYPE* type = nullptr;
    // S_OK means the sample carries a type change, which must travel with the copy. The returned
    // structure is the caller's to free.
    if (source->GetMediaType(&type) == S_OK && type) {
        copy->SetMediaType(type);
        DeleteMediaType(type);
    }
    return copy;
}

HRESULT CTransInPlaceFilter::Receive(IMediaSample* sample)
{
    AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
    if (props->dwStreamId != AM_STREAM_MEDIA)
        return m_pOutput->Deliver(sample);
    IMediaSample* working = sample;
    if (UsingDifferentAllocators()) {
        working = Copy(sample);
        if (!working)
            return E_UNEXPECTED;
    } else {
        // Balances the Release at the end, so a shared sample and a copy leave by the same path.
        working->AddRef();
    }
    HRESULT hr = Transform(working);
    if (hr == S_OK) {
        hr = m_pOutput->Deliver(working);
        m_bSampleSkipped = FALSE;
    } else if (hr == S_FALSE) {
        // A dropped sample is reported upstream as success so that the stream goes on.
        hr = S_OK;
        m_bSampleSkipped = TRUE;
    }
    working->Release();
    return hr;
}
