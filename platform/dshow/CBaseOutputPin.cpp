/*
 * Connects to a downstream input pin, settles on a shared allocator and passes samples and stream
 * commands on. CheckConnect must come first, as it finds the IMemInputPin that CompleteConnect
 * gives to DecideAllocator. Active and Inactive then commit and decommit the chosen allocator,
 * which GetDeliveryBuffer draws from. Samples travel through m_pInputPin, while end of stream,
 * flushes and segments go through m_Connected.
 */
#include "platform/dshow/CBaseOutputPin.h"

#include "platform/dshow/CMemAllocator.h"

CBaseOutputPin::CBaseOutputPin(LPCTSTR objectName, CBaseFilter* filter, CCritSec* lock,
                               HRESULT* result, LPCWSTR name)
    : CBasePin(objectName, filter, lock, result, name, PINDIR_OUTPUT)
{}

CBaseOutputPin::~CBaseOutputPin()
{
    SafeRelease(&m_pAllocator);
    SafeRelease(&m_pInputPin);
}

HRESULT CBaseOutputPin::CompleteConnect(IPin*)
{
    return DecideAllocator(m_pInputPin, &m_pAllocator);
}

HRESULT CBaseOutputPin::CheckConnect(IPin* pin)
{
    HRESULT hr = CBasePin::CheckConnect(pin);
    if (FAILED(hr))
        return hr;
    // An earlier attempt may have left an interface here, which the query below would overwrite
    // without releasing.
    SafeRelease(&m_pInputPin);
    hr = pin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&m_pInputPin));
    return FAILED(hr) ? VFW_E_NO_TRANSPORT : S_OK;
}

HRESULT CBaseOutputPin::BreakConnect()
{
    if (m_pAllocator) {
        // Decommit comes before the release because the downstream pin may hold its own reference,
        // so dropping ours needn't end the allocator.
        m_pAllocator->Decommit();
        SafeRelease(&m_pAllocator);
    }
    SafeRelease(&m_pInputPin);
    return S_OK;
}

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator)
{
    CheckPointer(pin, E_POINTER);
    *allocator = nullptr;
    ALLOCATOR_PROPERTIES request{};
    // The result is ignored on purpose: a pin may answer E_NOTIMPL, as CBaseInputPin does, and the
    // zeroed request then stands, with an alignment of 1 set below.
    pin->GetAllocatorRequirements(&request);
    if (request.cbAlign == 0)
        request.cbAlign = 1;
    HRESULT hr = pin->GetAllocator(allocator);
    if (SUCCEEDED(hr) && *allocator) {
        hr = DecideBufferSize(*allocator, &request);
        if (SUCCEEDED(hr)) {
            hr = pin->NotifyAllocator(*allocator, FALSE);
            if (SUCCEEDED(hr))
                return S_OK;
        }
    }
    // Reached when the downstream allocator is missing, can't be sized or is refused. Its
    // reference is dropped before the pin's own allocator goes through the same steps, and only
    // this second attempt's result is returned.
    SafeRelease(allocator);
    hr = InitAllocator(allocator);
    if (SUCCEEDED(hr)) {
        hr = DecideBufferSize(*allocator, &request);
        if (SUCCEEDED(hr)) {
            hr = pin->NotifyAllocator(*allocator, FALSE);
            if (SUCCEEDED(hr))
                return S_OK;
        }
    }
    SafeRelease(allocator);
    return hr;
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** allocator)
{
    HRESULT hr = S_OK;
    CUnknown* made = CMemAllocator::CreateInstance(nullptr, &hr);
    if (!made)
        return E_OUTOFMEMORY;
    if (FAILED(hr)) {
        // No interface has been handed out yet, so no reference exists to release and the object
        // is deleted directly.
        delete made;
        return hr;
    }
    // This query gives the caller its reference.
    return made->NonDelegatingQueryInterface(IID_IMemAllocator,
                                             reinterpret_cast<void**>(allocator));
}

HRESULT CBaseOutputPin::Active()
{
    if (!m_pAllocator)
        return VFW_E_NO_ALLOCATOR;
    return m_pAllocator->Commit();
}

HRESULT CBaseOutputPin::Inactive()
{
    m_bRunTimeError = FALSE;
    if (!m_pAllocator)
        return VFW_E_NO_ALLOCATOR;
    return m_pAllocator->Decommit();
}

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start,
                                          REFERENCE_TIME* end, DWORD flags)
{
    if (!m_pAllocator)
        return VFW_E_NO_ALLOCATOR;
    return m_pAllocator->GetBuffer(sample, start, end, flags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* sample)
{
    if (!m_pInputPin)
        return VFW_E_NOT_CONNECTED;
    // The receiver's answer is passed back unchanged, so the S_FALSE of a flushing input pin
    // reaches the streaming code.
    return m_pInputPin->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream()
{
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    return m_Connected->EndOfStream();
}

HRESULT CBaseOutputPin::DeliverBeginFlush()
{
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    return m_Connected->BeginFlush();
}

HRESULT CBaseOutputPin::DeliverEndFlush()
{
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    return m_Connected->EndFlush();
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    if (!m_Connected)
        return VFW_E_NOT_CONNECTED;
    return m_Connected->NewSegment(start, stop, rate);
}
