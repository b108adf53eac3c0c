/*
 * Runs the general path of a filter with one input and one output: the pins combine their
 * base-class handling with virtual hooks of the filter, which derived classes override. A sample
 * enters through the input pin's Receive, gets an output buffer from InitializeOutputSample, is
 * processed by Transform and leaves through the output pin. Both pins use the filter's m_csFilter
 * as their lock, while m_csReceive keeps samples and end of stream apart from starting and
 * stopping. m_bSampleSkipped carries a dropped sample over to the next one, and m_bEOSDelivered
 * keeps Pause from announcing the end twice.
 */
#include "platform/dshow/CTransformFilter.h"

#include "platform/dshow/CPosPassThru.h"

CTransformInputPin::CTransformInputPin(LPCTSTR objectName, CTransformFilter* filter,
                                       HRESULT* result, LPCWSTR name)
    : CBaseInputPin(objectName, filter, &filter->m_csFilter, result, name),
      m_pTransformFilter(filter)
{}

CTransformInputPin::~CTransformInputPin() = default;

HRESULT CTransformInputPin::CheckConnect(IPin* pin)
{
    HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_INPUT, pin);
    return FAILED(hr) ? hr : CBaseInputPin::CheckConnect(pin);
}

HRESULT CTransformInputPin::BreakConnect()
{
    m_pTransformFilter->BreakConnect(PINDIR_INPUT);
    return CBaseInputPin::BreakConnect();
}

HRESULT CTransformInputPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_INPUT, receivePin);
    return FAILED(hr) ? hr : CBaseInputPin::CompleteConnect(receivePin);
}

HRESULT CTransformInputPin::CheckMediaType(const CMediaType* type)
{
    HRESULT hr = m_pTransformFilter->CheckInputType(type);
    if (hr != S_OK)
        return hr;
    // A reconnected input must still suit the connected output.
    CTransformOutputPin* output = m_pTransformFilter->m_pOutput;
    if (output && output->IsConnected())
        return m_pTransformFilter->CheckTransform(type, &output->CurrentMediaType());
    return S_OK;
}

// The pin takes the type before the filter's hook runs, and a failure there keeps the hook from
// being called.
HRESULT CTransformInputPin::SetMediaType(const CMediaType* type)
{
    HRESULT hr = CBasePin::SetMediaType(type);
    return FAILED(hr) ? hr : m_pTransformFilter->SetMediaType(PINDIR_INPUT, type);
}

HRESULT CTransformInputPin::CheckStreaming()
{
    if (!m_pTransformFilter->m_pOutput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    return CBaseInputPin::CheckStreaming();
}

// Holds m_csReceive through transform and delivery, so Stop has to wait for the sample to finish.
// The base call must come first: S_FALSE as well as an error ends the matter there, and the filter
// then reads this pin's SampleProps rather than asking the sample.
HRESULT CTransformInputPin::Receive(IMediaSample* sample)
{
    CAutoLock lock(&m_pTransformFilter->m_csReceive);
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK)
        return hr;
    return m_pTransformFilter->Receive(sample);
}

// Takes the same lock as Receive, so the end of the stream cannot overtake a sample still being
// transformed.
HRESULT CTransformInputPin::EndOfStream()
{
    CAutoLock lock(&m_pTransformFilter->m_csReceive);
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr != S_OK)
        return hr;
    return m_pTransformFilter->EndOfStream();
}

// Takes m_csFilter, not m_csReceive: a Receive blocked downstream holds m_csReceive, and the flush
// is what has to free it. The input enters the flush before downstream does, so that new samples
// do not follow it.
HRESULT CTransformInputPin::BeginFlush()
{
    CAutoLock lock(&m_pTransformFilter->m_csFilter);
    if (!IsConnected() || !m_pTransformFilter->m_pOutput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    HRESULT hr = CBaseInputPin::BeginFlush();
    return FAILED(hr) ? hr : m_pTransformFilter->BeginFlush();
}

// Reverses the order of BeginFlush: downstream leaves the flush first, so the input accepts
// samples again only when the rest is ready for them.
HRESULT CTransformInputPin::EndFlush()
{
    CAutoLock lock(&m_pTransformFilter->m_csFilter);
    if (!IsConnected() || !m_pTransformFilter->m_pOutput->IsConnected())
        return VFW_E_NOT_CONNECTED;
    HRESULT hr = m_pTransformFilter->EndFlush();
    return FAILED(hr) ? hr : CBaseInputPin::EndFlush();
}

HRESULT CTransformInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    CBasePin::NewSegment(start, stop, rate);
    return m_pTransformFilter->NewSegment(start, stop, rate);
}

CTransformOutputPin::CTransformOutputPin(LPCTSTR objectName, CTransformFilter* filter,
                                         HRESULT* result, LPCWSTR name)
    : CBaseOutputPin(objectName, filter, &filter->m_csFilter, result, name),
      m_pTransformFilter(filter)
{}

CTransformOutputPin::~CTransformOutputPin()
{
    if (m_pPosition)
        m_pPosition->Release();
}

// Seeking and position requests go to a pass-through tied to the input pin, built at the first
// request and kept for the pin's lifetime. The AddRef on the inner object is matched by the
// Release in the destructor.
HRESULT CTransformOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMediaSeeking || riid == IID_IMediaPosition) {
        if (!m_pPosition) {
            HRESULT hr = S_OK;
            // The pass-through is aggregated by this pin: its interfaces delegate to the pin.
            auto* passThru = new CPosPassThru("Transform seeking", GetOwner(), &hr,
                                              m_pTransformFilter->m_pInput);
            if (FAILED(hr)) {
                delete passThru;
                return hr;
            }
            m_pPosition = passThru->GetInner();
            m_pPosition->AddRef();
        }
        return m_pPosition->QueryInterface(riid, ppv);
    }
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

// Enforces the order of connection, input first, because output types are checked against the
// input's current type.
HRESULT CTransformOutputPin::CheckConnect(IPin* pin)
{
    if (!m_pTransformFilter->m_pInput->IsConnected())
        return E_UNEXPECTED;
    HRESULT hr = m_pTransformFilter->CheckConnect(PINDIR_OUTPUT, pin);
    return FAILED(hr) ? hr : CBaseOutputPin::CheckConnect(pin);
}

HRESULT CTransformOutputPin::BreakConnect()
{
    m_pTransformFilter->BreakConnect(PINDIR_OUTPUT);
    return CBaseOutputPin::BreakConnect();
}

HRESULT CTransformOutputPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = m_pTransformFilter->CompleteConnect(PINDIR_OUTPUT, receivePin);
    return FAILED(hr) ? hr : CBaseOutputPin::CompleteConnect(receivePin);
}

HRESULT CTransformOutputPin::CheckMediaType(const CMediaType* type)
{
    if (!m_pTransformFilter->m_pInput->IsConnected())
        return E_INVALIDARG;
    return m_pTransformFilter->CheckTransform(&m_pTransformFilter->m_pInput->CurrentMediaType(),
                                              type);
}

HRESULT CTransformOutputPin::SetMediaType(const CMediaType* type)
{
    HRESULT hr = CBasePin::SetMediaType(type);
    return FAILED(hr) ? hr : m_pTransformFilter->SetMediaType(PINDIR_OUTPUT, type);
}

HRESULT CTransformOutputPin::GetMediaType(int position, CMediaType* type)
{
    // The output's types follow from the input's: none before it connects.
    if (!m_pTransformFilter->m_pInput->IsConnected())
        return E_UNEXPECTED;
    return m_pTransformFilter->GetMediaType(position, type);
}

HRESULT CTransformOutputPin::DecideBufferSize(IMemAllocator* allocator,
                                              ALLOCATOR_PROPERTIES* request)
{
    return m_pTransformFilter->DecideBufferSize(allocator, request);
}

// S_FALSE from AlterQuality sends the message on to the pin that feeds the input; other results,
// errors included, end here. Without such a pin, or without IQualityControl on it, the answer is
// VFW_E_NOT_FOUND.
HRESULT CTransformOutputPin::Notify(IBaseFilter*, Quality quality)
{
    HRESULT hr = m_pTransformFilter->AlterQuality(quality);
    if (hr != S_FALSE)
        return hr;
    IPin* upstream = m_pTransformFilter->m_pInput->GetConnected();
    if (!upstream)
        return VFW_E_NOT_FOUND;
    IQualityControl* control = nullptr;
    if (FAILED(upstream->QueryInterface(IID_IQualityControl, reinterpret_cast<void**>(&control))) ||
        !control)
        return VFW_E_NOT_FOUND;
    hr = control->Notify(m_pTransformFilter, quality);
    control->Release();
    return hr;
}

// The base constructor runs before m_csFilter is constructed, so it may keep the address but must
// not lock it.
CTransformFilter::CTransformFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID clsid)
    : CBaseFilter(name, outer, &m_csFilter, clsid)
{}

CTransformFilter::~CTransformFilter()
{
    delete m_pInput;
    delete m_pOutput;
}

int CTransformFilter::GetPinCount() { return 2; }

// Making pins through this virtual method lets a derived filter supply its own types. Testing
// m_pInput alone is enough because both pins are made together, which an override must preserve.
CBasePin* CTransformFilter::GetPin(int index)
{
    if (!m_pInput) {
        HRESULT hr = S_OK;
        m_pInput = new CTransformInputPin("Transform input pin", this, &hr, u"XForm In");
        m_pOutput = new CTransformOutputPin("Transform output pin", this, &hr, u"XForm Out");
    }
    if (index == 0)
        return m_pInput;
    if (index == 1)
        return m_pOutput;
    return nullptr;
}

HRESULT CTransformFilter::FindPin(LPCWSTR id, IPin** pin)
{
    GetPin(0); // the pins exist before they are looked for
    return CBaseFilter::FindPin(id, pin);
}

// The lock order is m_csFilter, then m_csReceive, as in Pause. Taking m_csReceive waits for a
// Receive in progress, so Transform is not running when StopStreaming is called.
HRESULT CTransformFilter::Stop()
{
    CAutoLock filterLock(&m_csFilter);
    if (m_State == State_Stopped)
        return S_OK;
    // Pause does not call StartStreaming while a pin is unconnected, so StopStreaming is skipped
    // here too.
    if (!m_pInput || !m_pInput->IsConnected() || !m_pOutput->IsConnected()) {
        m_State = State_Stopped;
        m_bEOSDelivered = FALSE;
        return S_OK;
    }
    // Decommitting the input's allocator first releases a streaming thread waiting for a buffer.
    m_pInput->Inactive();
    CAutoLock receiveLock(&m_csReceive);
    m_pOutput->Inactive();
    HRESULT hr = StopStreaming();
    if (SUCCEEDED(hr)) {
        m_State = State_Stopped;
        m_bEOSDelivered = FALSE;
    }
    return hr;
}

// StartStreaming runs on the way from stopped to paused, not when a running filter pauses. If it
// fails, the base Pause is not called.
HRESULT CTransformFilter::Pause()
{
    CAutoLock lock(&m_csFilter);
    HRESULT hr = S_OK;
    if (m_State == State_Paused)
        return S_OK;
    if (!m_pInput || !m_pInput->IsConnected()) {
        // Nothing will come: tell downstream at once so that the graph can complete.
        if (m_pOutput && m_pOutput->IsConnected() && !m_bEOSDelivered) {
            m_pOutput->DeliverEndOfStream();
            // Stays set until Stop or EndFlush clears it, so another Pause does not repeat the end
            // of stream.
            m_bEOSDelivered = TRUE;
        }
        m_State = State_Paused;
        return S_OK;
    }
    if (!m_pOutput->IsConnected()) {
        m_State = State_Paused;
        return S_OK;
    }
    if (m_State == State_Stopped) {
        CAutoLock receiveLock(&m_csReceive);
        hr = StartStreaming();
    }
    if (SUCCEEDED(hr))
        hr = CBaseFilter::Pause();
    m_bSampleSkipped = FALSE;
    m_bQualityChanged = FALSE;
    return hr;
}

// Fails by default, so a filter that replaces Receive, as CTransInPlaceFilter does, need not
// supply it.
HRESULT CTransformFilter::Transform(IMediaSample*, IMediaSample*) { return E_UNEXPECTED; }
HRESULT CTransformFilter::StartStreaming() { return S_OK; }
HRESULT CTransformFilter::StopStreaming() { return S_OK; }
HRESULT CTransformFilter::AlterQuality(Quality) { return S_FALSE; }
HRESULT CTransformFilter::SetMediaType(PIN_DIRECTION, const CMediaType*) { return S_OK; }
HRESULT CTransformFilter::CheckConnect(PIN_DIRECTION, IPin*) { return S_OK; }
HRESULT CTransformFilter::BreakConnect(PIN_DIRECTION) { return S_OK; }

HRESULT CTransformFilter::CompleteConnect(PIN_DIRECTION direction, IPin*)
{
    // A new input type may not suit the connected output: reconnect the output with it.
    if (direction == PINDIR_INPUT && m_pOutput && m_pOutput->IsConnected()) {
        if (m_pOutput->GetConnected()->QueryAccept(&m_pOutput->CurrentMediaType()) != S_OK)
            return ReconnectPin(m_pOutput, &m_pOutput->CurrentMediaType());
    }
    return S_OK;
}

// The caller gets one reference to release; on failure *output is left untouched. The flags
// describe the sample to the allocator: after a dropped sample, an input that is not a sync point
// asks with AM_GBF_PREVFRAMESKIPPED | AM_GBF_NOTASYNCPOINT, 1 | 2 = 3.
HRESULT CTransformFilter::InitializeOutputSample(IMediaSample* input, IMediaSample** output)
{
    AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
    DWORD flags = m_bSampleSkipped ? AM_GBF_PREVFRAMESKIPPED : 0;
    if (!(props->dwSampleFlags & AM_SAMPLE_SPLICEPOINT))
        flags |= AM_GBF_NOTASYNCPOINT;
    IMediaSample* sample = nullptr;
    HRESULT hr = m_pOutput->GetDeliveryBuffer(
        &sample, (props->dwSampleFlags & AM_SAMPLE_TIMEVALID) ? &props->tStart : nullptr,
        (props->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &props->tStop : nullptr, flags);
    if (FAILED(hr))
        return hr;
    if (props->dwSampleFlags & AM_SAMPLE_TIMEVALID)
        sample->SetTime(&props->tStart,
                        (props->dwSampleFlags & AM_SAMPLE_STOPVALID) ? &props->tStop : nullptr);
    sample->SetSyncPoint((props->dwSampleFlags & AM_SAMPLE_SPLICEPOINT) ? TRUE : FALSE);
    sample->SetPreroll((props->dwSampleFlags & AM_SAMPLE_PREROLL) ? TRUE : FALSE);
    // A dropped sample leaves a gap in the output, so the next one is marked discontinuous even if
    // the input was not.
    if ((props->dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) || m_bSampleSkipped)
        sample->SetDiscontinuity(TRUE);
    LONGLONG mediaStart = 0;
    LONGLONG mediaEnd = 0;
    if (input->GetMediaTime(&mediaStart, &mediaEnd) == S_OK)
        sample->SetMediaTime(&mediaStart, &mediaEnd);
    *output = sample;
    return S_OK;
}

// Samples of other stream ids bypass the transform. Once the output sample exists, each way out
// must release it.
HRESULT CTransformFilter::Receive(IMediaSample* sample)
{
    AM_SAMPLE2_PROPERTIES* props = m_pInput->SampleProps();
    if (props->dwStreamId != AM_STREAM_MEDIA)
        return m_pOutput->Deliver(sample);
    IMediaSample* output = nullptr;
    HRESULT hr = InitializeOutputSample(sample, &output);
    if (FAILED(hr))
        return hr;
    // Read after the buffer is obtained, so only a type change made during Transform counts: a
    // version going from 3 to 4 attaches the new type before delivery.
    const LONG outputTypeVersion = m_pOutput->GetMediaTypeVersion();
    hr = Transform(sample, output);
    if (FAILED(hr)) {
        output->Release();
        return hr;
    }
    if (hr == S_OK) {
        // A type change the transform made on the output travels with the sample.
        if (m_pOutput->GetMediaTypeVersion() != outputTypeVersion)
            output->SetMediaType(const_cast<CMediaType*>(&m_pOutput->CurrentMediaType()));
        hr = m_pOutput->Deliver(output);
        m_bSampleSkipped = FALSE;
    } else {
        // S_FALSE: the transform dropped this sample.
        hr = S_OK;
        // Remembered for the next InitializeOutputSample, while S_OK lets upstream keep sending.
        m_bSampleSkipped = TRUE;
    }
    output->Release();
    return hr;
}

HRESULT CTransformFilter::EndOfStream()
{
    if (!m_pOutput)
        return S_OK;
    // Set before delivery, so a later Pause with the input disconnected does not send it again.
    m_bEOSDelivered = TRUE;
    return m_pOutput->DeliverEndOfStream();
}

HRESULT CTransformFilter::BeginFlush() { return m_pOutput ? m_pOutput->DeliverBeginFlush() : S_OK; }

HRESULT CTransformFilter::EndFlush()
{
    // A new end of stream may follow the flush, so it counts as undelivered again.
    m_bEOSDelivered = FALSE;
    return m_pOutput ? m_pOutput->DeliverEndFlush() : S_OK;
}

HRESULT CTransformFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    // Without a connected output the segment goes no further, which counts as success.
    return m_pOutput && m_pOutput->IsConnected() ? m_pOutput->DeliverNewSegment(start, stop, rate)
                                                 : S_OK;
}
