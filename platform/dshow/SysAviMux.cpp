#include "platform/dshow/SysAviMux.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"

namespace {
constexpr LONG kOutputBufferSize = 1 << 20;
}

// The muxer's byte sink: every write goes downstream as samples (mMuxLock is held by the caller).
class CSysAviMux::Sink final : public av::ByteSink {
public:
    explicit Sink(CSysAviMux* mux) : mMux(mux) {}
    bool WriteAt(int64_t offset, const uint8_t* data, size_t size) override
    {
        return mMux->DeliverBytes(offset, data, size);
    }

private:
    CSysAviMux* mMux;  // borrowed: the owner
};

// ---- input pins ----

CSysAviMuxInputPin::CSysAviMuxInputPin(CSysAviMux* filter, CCritSec* lock, HRESULT* result, LPCWSTR name)
    : CBaseInputPin("AVI mux input", filter, lock, result, name), mMux(filter)
{
}

CSysAviMuxInputPin::~CSysAviMuxInputPin() = default;

HRESULT CSysAviMuxInputPin::CheckMediaType(const CMediaType* type)
{
    av::StreamInfo stream;
    if (!SysMediaTypeToStream(*type, &stream))
        return S_FALSE;
    if (stream.kind == av::MediaKind::Video)
        return stream.rawVideo != av::RawVideo::None || stream.fourCC != 0 ? S_OK : S_FALSE;
    return stream.formatTag != 0 ? S_OK : S_FALSE;
}

HRESULT CSysAviMuxInputPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = CBaseInputPin::CompleteConnect(receivePin);
    if (SUCCEEDED(hr))
        mMux->InputConnected();
    return hr;
}

HRESULT CSysAviMuxInputPin::Receive(IMediaSample* sample)
{
    HRESULT hr = CBaseInputPin::Receive(sample);
    if (hr != S_OK)
        return hr;
    return mMux->WritePacket(this, sample);
}

HRESULT CSysAviMuxInputPin::EndOfStream()
{
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr != S_OK)
        return hr;
    return mMux->InputEnded(this);
}

// ---- output pin ----

CSysAviMuxOutputPin::CSysAviMuxOutputPin(CSysAviMux* filter, CCritSec* lock, HRESULT* result)
    : CBaseOutputPin("AVI mux output", filter, lock, result, u"AVI Out"), mMux(filter)
{
}

CSysAviMuxOutputPin::~CSysAviMuxOutputPin() = default;

HRESULT CSysAviMuxOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // The writer downstream asks the pin where the multiplexer is.
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(mMux), ppv);
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysAviMuxOutputPin::CheckMediaType(const CMediaType* type)
{
    return type->majortype == MEDIATYPE_Stream && (type->subtype == MEDIASUBTYPE_Avi || type->subtype == GUID_NULL)
               ? S_OK
               : S_FALSE;
}

HRESULT CSysAviMuxOutputPin::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    type->InitMediaType();
    type->SetType(&MEDIATYPE_Stream);
    type->SetSubtype(&MEDIASUBTYPE_Avi);
    type->SetSampleSize(1);
    return S_OK;
}

HRESULT CSysAviMuxOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    ALLOCATOR_PROPERTIES wanted = *request;
    wanted.cBuffers = std::max<LONG>(wanted.cBuffers, 4);
    wanted.cbBuffer = std::max<LONG>(wanted.cbBuffer, kOutputBufferSize);
    wanted.cbAlign = std::max<LONG>(wanted.cbAlign, 1);
    ALLOCATOR_PROPERTIES actual{};
    HRESULT hr = allocator->SetProperties(&wanted, &actual);
    if (FAILED(hr))
        return hr;
    return actual.cbBuffer > 0 ? S_OK : E_FAIL;
}

// ---- filter ----

CUnknown* CSysAviMux::CreateInstance(LPUNKNOWN outer, HRESULT* result) { return new CSysAviMux(outer, result); }

CSysAviMux::CSysAviMux(LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter("AVI mux", outer, &mLock, CLSID_AviDest, result)
{
    HRESULT hr = S_OK;
    mOutput = std::make_unique<CSysAviMuxOutputPin>(this, &mLock, &hr);
    InputConnected();  // the first free input
}

CSysAviMux::~CSysAviMux() = default;

HRESULT CSysAviMux::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    if (riid == IID_IConfigInterleaving)
        return GetInterface(static_cast<IConfigInterleaving*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysAviMux::put_Mode(InterleavingMode mode)
{
    if (mode < INTERLEAVE_NONE || mode > INTERLEAVE_NONE_BUFFERED)
        return E_INVALIDARG;
    CAutoLock lock(&mLock);
    mMode = mode;
    return S_OK;
}

HRESULT CSysAviMux::get_Mode(InterleavingMode* mode)
{
    CheckPointer(mode, E_POINTER);
    CAutoLock lock(&mLock);
    *mode = mMode;
    return S_OK;
}

HRESULT CSysAviMux::put_Interleaving(const REFERENCE_TIME* interleave, const REFERENCE_TIME* preroll)
{
    CAutoLock lock(&mLock);
    if ((interleave && *interleave <= 0) || (preroll && *preroll < 0))
        return E_INVALIDARG;
    if (interleave)
        mInterleave = *interleave;
    if (preroll)
        mPreroll = *preroll;
    return S_OK;
}

HRESULT CSysAviMux::get_Interleaving(REFERENCE_TIME* interleave, REFERENCE_TIME* preroll)
{
    CAutoLock lock(&mLock);
    if (interleave)
        *interleave = mInterleave;
    if (preroll)
        *preroll = mPreroll;
    return S_OK;
}

int CSysAviMux::GetPinCount()
{
    CAutoLock lock(&mLock);
    return static_cast<int>(mInputs.size()) + 1;
}

CBasePin* CSysAviMux::GetPin(int index)
{
    CAutoLock lock(&mLock);
    if (index >= 0 && index < static_cast<int>(mInputs.size()))
        return mInputs[static_cast<size_t>(index)].get();
    return index == static_cast<int>(mInputs.size()) ? mOutput.get() : nullptr;
}

void CSysAviMux::InputConnected()
{
    CAutoLock lock(&mLock);
    for (auto& pin : mInputs)
        if (!pin->IsConnected())
            return;  // a free one is left
    char text[16];
    std::snprintf(text, sizeof text, "Input %02d", static_cast<int>(mInputs.size() + 1));
    const std::u16string name(text, text + std::strlen(text));
    HRESULT hr = S_OK;
    mInputs.push_back(std::make_unique<CSysAviMuxInputPin>(this, &mLock, &hr, name.c_str()));
    IncrementPinVersion();
}

HRESULT CSysAviMux::Pause()
{
    CAutoLock lock(&mLock);
    if (IsStopped()) {
        std::lock_guard<std::mutex> guard(mMuxLock);
        mSink = std::make_unique<Sink>(this);
        mMuxer = av::Muxer::Create(av::MuxFormat::Avi, mSink.get());
        mBegun = mFinished = mFailed = false;
        mPosition = 0;
        if (!mMuxer)
            return E_FAIL;
        for (auto& pin : mInputs) {
            pin->muxStream = -1;
            pin->ended = false;
            if (!pin->IsConnected())
                continue;
            av::StreamInfo stream;
            if (!SysMediaTypeToStream(pin->CurrentMediaType(), &stream))
                return VFW_E_TYPE_NOT_ACCEPTED;
            pin->muxStream = mMuxer->AddStream(stream);
            if (pin->muxStream < 0)
                return VFW_E_TYPE_NOT_ACCEPTED;
        }
    }
    return CBaseFilter::Pause();
}

HRESULT CSysAviMux::Stop()
{
    HRESULT hr = CBaseFilter::Stop();
    std::lock_guard<std::mutex> guard(mMuxLock);
    mMuxer.reset();  // an unfinished file stays as far as it was written
    mSink.reset();
    return hr;
}

bool CSysAviMux::SeekingDuration(LONGLONG* duration)
{
    // The longest of the inputs' upstream durations.
    CAutoLock lock(&mLock);
    bool known = false;
    *duration = 0;
    for (auto& pin : mInputs) {
        IPin* upstream = pin->GetConnected();
        IMediaSeeking* seeking = nullptr;
        if (!upstream || FAILED(upstream->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking))))
            continue;
        LONGLONG one = 0;
        if (SUCCEEDED(seeking->GetDuration(&one))) {
            *duration = std::max(*duration, one);
            known = true;
        }
        seeking->Release();
    }
    return known;
}

HRESULT CSysAviMux::BeginLocked()
{
    if (mBegun)
        return mFailed ? E_FAIL : S_OK;
    mBegun = true;
    if (!mMuxer || !mMuxer->Begin()) {
        mFailed = true;
        NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CSysAviMux::WritePacket(CSysAviMuxInputPin* pin, IMediaSample* sample)
{
    std::lock_guard<std::mutex> guard(mMuxLock);
    if (!mMuxer || mFailed || pin->muxStream < 0 || pin->ended)
        return mFailed ? E_FAIL : VFW_E_WRONG_STATE;
    HRESULT hr = BeginLocked();
    if (FAILED(hr))
        return hr;
    av::MediaPacket packet;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    packet.data.assign(data, data + std::max<LONG>(sample->GetActualDataLength(), 0));
    REFERENCE_TIME start = 0, stop = 0;
    const HRESULT timed = sample->GetTime(&start, &stop);
    if (SUCCEEDED(timed)) {
        packet.start = start;
        packet.stop = timed == VFW_S_NO_STOP_TIME ? av::kNoTime : stop;
        mPosition = std::max(mPosition.load(), timed == VFW_S_NO_STOP_TIME ? start : stop);
    }
    packet.keyFrame = sample->IsSyncPoint() == S_OK;
    if (!mMuxer->Write(pin->muxStream, packet)) {
        mFailed = true;
        NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CSysAviMux::InputEnded(CSysAviMuxInputPin* pin)
{
    std::lock_guard<std::mutex> guard(mMuxLock);
    pin->ended = true;
    {
        CAutoLock lock(&mLock);
        for (auto& input : mInputs)
            if (input->IsConnected() && !input->ended)
                return S_OK;
    }
    return FinishLocked();
}

HRESULT CSysAviMux::FinishLocked()
{
    if (mFinished || !mMuxer)
        return S_OK;
    mFinished = true;
    HRESULT hr = BeginLocked();
    if (SUCCEEDED(hr) && !mMuxer->Finish()) {
        mFailed = true;
        NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
        hr = E_FAIL;
    }
    // The writer ends either way, so the graph completes or reports the error, never waits.
    mOutput->DeliverEndOfStream();
    return hr;
}

bool CSysAviMux::DeliverBytes(int64_t offset, const uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        IMediaSample* sample = nullptr;
        if (FAILED(mOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0)))
            return false;
        BYTE* buffer = nullptr;
        sample->GetPointer(&buffer);
        const size_t chunk = std::min(size - done, static_cast<size_t>(std::max<LONG>(sample->GetSize(), 1)));
        std::memcpy(buffer, data + done, chunk);
        sample->SetActualDataLength(static_cast<LONG>(chunk));
        REFERENCE_TIME start = offset + static_cast<int64_t>(done);
        REFERENCE_TIME stop = start + static_cast<int64_t>(chunk);
        sample->SetTime(&start, &stop);
        const HRESULT hr = mOutput->Deliver(sample);
        sample->Release();
        if (hr != S_OK)
            return false;
        done += chunk;
    }
    return true;
}
