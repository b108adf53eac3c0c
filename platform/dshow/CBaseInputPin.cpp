/*
 * Accepts samples from an upstream pin, holds the allocator both sides share and tracks whether
 * data may flow. Receive asks CheckStreaming first, then fills m_SampleProps and checks the buffer
 * length and any attached type. The flush, end-of-stream and run-time error flags are what
 * CheckStreaming reads; EndOfStream and a refused type set them, and Active, Inactive and EndFlush
 * clear them for a new stretch of data. GetAllocator and NotifyAllocator are called during
 * connection, and BreakConnect drops the allocator again.
 */
#include "platform/dshow/CBaseInputPin.h"

#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CMemAllocator.h"

CBaseInputPin::CBaseInputPin(LPCTSTR objectName, CBaseFilter* filter, CCritSec* lock,
                             HRESULT* result, LPCWSTR name)
    : CBasePin(objectName, filter, lock, result, name, PINDIR_INPUT)
{}

CBaseInputPin::~CBaseInputPin() { SafeRelease(&m_pAllocator); }

HRESULT CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMemInputPin)
        return GetInterface(static_cast<IMemInputPin*>(this), ppv);
    return CBasePin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CBaseInputPin::GetAllocator(IMemAllocator** allocator)
{
    CheckPointer(allocator, E_POINTER);
    CAutoLock lock(m_pLock);
    // Made on first request and then kept, so later calls return the same allocator. The query's
    // reference stays in m_pAllocator; the AddRef below is the caller's own.
    if (!m_pAllocator) {
        HRESULT hr = S_OK;
        CUnknown* made = CMemAllocator::CreateInstance(nullptr, &hr);
        if (!made)
            return E_OUTOFMEMORY;
        hr = made->NonDelegatingQueryInterface(IID_IMemAllocator,
                                               reinterpret_cast<void**>(&m_pAllocator));
        if (FAILED(hr))
            return hr;
    }
    *allocator = m_pAllocator;
    m_pAllocator->AddRef();
    return S_OK;
}

HRESULT CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly)
{
    CheckPointer(allocator, E_POINTER);
    CAutoLock lock(m_pLock);
    // The allocator passed in may be the one GetAllocator handed out and this pin still holds, so
    // the new reference comes before the old one is released.
    allocator->AddRef();
    SafeRelease(&m_pAllocator);
    m_pAllocator = allocator;
    m_bReadOnly = readOnly;
    return S_OK;
}

HRESULT CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

// The order decides which answer wins: a pin that is both flushing and at end of stream reports
// S_FALSE, not VFW_E_SAMPLE_REJECTED_EOS.
HRESULT CBaseInputPin::CheckStreaming()
{
    if (!IsConnected())
        return VFW_E_NOT_CONNECTED;
    if (IsStopped())
        return VFW_E_WRONG_STATE;
    if (m_bFlushing)
        return S_FALSE;
    if (m_bAtEndOfStream)
        return VFW_E_SAMPLE_REJECTED_EOS;
    if (m_bRunTimeError)
        return VFW_E_RUNTIME_ERROR;
    return S_OK;
}

HRESULT CBaseInputPin::Receive(IMediaSample* sample)
{
    CheckPointer(sample, E_POINTER);
    HRESULT hr = CheckStreaming();
    // Compared with S_OK rather than tested with FAILED, because the S_FALSE of a flush must also
    // turn the sample away.
    if (hr != S_OK)
        return hr;
    IMediaSample2* sample2 = nullptr;
    if (SUCCEEDED(sample->QueryInterface(IID_IMediaSample2, reinterpret_cast<void**>(&sample2))) &&
        sample2) {
        hr = sample2->GetProperties(sizeof m_SampleProps, reinterpret_cast<BYTE*>(&m_SampleProps));
        sample2->Release();
        if (FAILED(hr))
            return hr;
    } else {
        // Samples without IMediaSample2 have the same structure built from single calls, so
        // derived pins can read SampleProps either way. It starts from zero so that nothing of the
        // previous sample remains.
        m_SampleProps = AM_SAMPLE2_PROPERTIES{};
        m_SampleProps.cbData = sizeof m_SampleProps;
        hr = sample->GetTime(&m_SampleProps.tStart, &m_SampleProps.tStop);
        if (SUCCEEDED(hr)) {
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_TIMEVALID;
            // A success code other than S_OK means only the start time is known, so the stop time
            // isn't marked valid.
            if (hr == S_OK)
                m_SampleProps.dwSampleFlags |= AM_SAMPLE_STOPVALID;
        }
        if (sample->IsSyncPoint() == S_OK)
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_SPLICEPOINT;
        if (sample->IsDiscontinuity() == S_OK)
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_DATADISCONTINUITY;
        if (sample->IsPreroll() == S_OK)
            m_SampleProps.dwSampleFlags |= AM_SAMPLE_PREROLL;
        m_SampleProps.lActual = sample->GetActualDataLength();
        m_SampleProps.cbBuffer = sample->GetSize();
        sample->GetPointer(&m_SampleProps.pbBuffer);
    }
    // The data length a sample claims never exceeds its buffer.
    if (m_SampleProps.lActual < 0 || m_SampleProps.lActual > m_SampleProps.cbBuffer)
        return VFW_E_BUFFER_OVERFLOW;
    if (m_SampleProps.dwSampleFlags & AM_SAMPLE_TYPECHANGED) {
        AM_MEDIA_TYPE* attached = nullptr;
        if (sample->GetMediaType(&attached) == S_OK && attached) {
            CMediaType changed(*attached);
            // CMediaType has its own copy by now, so the attached type is freed before the check
            // and no return path below has to do it.
            DeleteMediaType(attached);
            if (CheckMediaType(&changed) != S_OK) {
                // From here CheckStreaming refuses further samples with VFW_E_RUNTIME_ERROR until
                // Active, Inactive or EndFlush clears the flag.
                m_bRunTimeError = TRUE;
                EndOfStream();
                m_pFilter->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
                return VFW_E_INVALIDMEDIATYPE;
            }
        }
    }
    return S_OK;
}

HRESULT CBaseInputPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed)
{
    CheckPointer(samples, E_POINTER);
    HRESULT hr = S_OK;
    LONG done = 0;
    while (done < count) {
        hr = Receive(samples[done]);
        // Stops at the first sample not fully accepted: if the third of five returns S_FALSE,
        // processed is 2 and S_FALSE is returned. A count of zero gives S_OK.
        if (hr != S_OK)
            break;
        ++done;
    }
    if (processed)
        *processed = done;
    return hr;
}

HRESULT CBaseInputPin::ReceiveCanBlock() { return S_OK; }

HRESULT CBaseInputPin::EndOfStream()
{
    // The end is recorded only while samples could be received; during a flush this returns
    // S_FALSE, and a second call returns VFW_E_SAMPLE_REJECTED_EOS.
    HRESULT hr = CheckStreaming();
    if (hr == S_OK)
        m_bAtEndOfStream = TRUE;
    return hr;
}

HRESULT CBaseInputPin::BeginFlush()
{
    CAutoLock lock(m_pLock);
    m_bFlushing = TRUE;
    return S_OK;
}

HRESULT CBaseInputPin::EndFlush()
{
    CAutoLock lock(m_pLock);
    m_bFlushing = FALSE;
    m_bRunTimeError = FALSE;
    m_bAtEndOfStream = FALSE;
    return S_OK;
}

HRESULT CBaseInputPin::BreakConnect()
{
    SafeRelease(&m_pAllocator);
    return S_OK;
}

HRESULT CBaseInputPin::Active()
{
    // The allocator isn't committed here; the connected output pin does that in its own Active.
    m_bAtEndOfStream = FALSE;
    m_bRunTimeError = FALSE;
    return S_OK;
}

HRESULT CBaseInputPin::Inactive()
{
    m_bRunTimeError = FALSE;
    m_bFlushing = FALSE;
    m_bAtEndOfStream = FALSE;
    if (!m_pAllocator)
        return VFW_E_NO_ALLOCATOR;
    return m_pAllocator->Decommit();
}

HRESULT CBaseInputPin::Notify(IBaseFilter*, Quality) { return E_NOTIMPL; }
