/*
 * Turns the samples of its input pins into one container stream on a single output pin. Pause
 * builds a muxer and registers the connected inputs; Receive leads to WritePacket, and the muxer's
 * writes come back through Sink to DeliverBytesLocked, which sends byte ranges or, for a framed
 * setup, whole timed frames. Once the connected inputs have ended, FinishLocked completes the file
 * and sends end of stream. The filter lock guards the pin list and mMuxLock the muxing state;
 * where both are held, the filter lock comes first.
 */
#include "platform/dshow/SysStreamMux.h"

#include <algorithm>
#include <cstring>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysSetAllocator.h"

namespace {

constexpr LONG kStreamBufferSize = 1 << 20;

// Swallows what a trial muxer would write.
class NullSink final : public av::ByteSink {
public:
    bool WriteAt(int64_t, const uint8_t*, size_t) override { return true; }
};

} // namespace

bool SysMuxerHolds(av::MuxFormat format, const av::StreamInfo& stream)
{
    // Declared before the muxer that points to it, so it is destroyed after it. AddStream gives a
    // negative index for a stream the format cannot hold, and the trial never gets as far as
    // Begin.
    NullSink sink;
    std::unique_ptr<av::Muxer> trial = av::Muxer::Create(format, &sink);
    return trial && trial->AddStream(stream) >= 0;
}

// The muxer's byte sink: every write goes downstream (mMuxLock is held by the caller).
class CSysStreamMux::Sink final : public av::ByteSink {
public:
    explicit Sink(CSysStreamMux* mux) : mMux(mux) {}
    bool WriteAt(int64_t offset, const uint8_t* data, size_t size) override
    {
        // A false result makes the muxer's own call fail, which is how a delivery error reaches
        // WritePacket or FinishLocked.
        return mMux->DeliverBytesLocked(offset, data, size);
    }

private:
    CSysStreamMux* mMux; // borrowed: the owner
};

// ---- input pins ----

CSysStreamMuxInputPin::CSysStreamMuxInputPin(CSysStreamMux* filter, CCritSec* lock, HRESULT* result,
                                             LPCWSTR name)
    : CBaseInputPin("Multiplexer input", filter, lock, result, name), mMux(filter)
{}

CSysStreamMuxInputPin::~CSysStreamMuxInputPin() = default;

HRESULT CSysStreamMuxInputPin::CheckMediaType(const CMediaType* type)
{
    return mMux->CheckInputType(this, type);
}

HRESULT CSysStreamMuxInputPin::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    return mMux->GetInputType(this, position, type);
}

HRESULT CSysStreamMuxInputPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = CBaseInputPin::CompleteConnect(receivePin);
    if (SUCCEEDED(hr))
        mMux->InputConnected();
    return hr;
}

HRESULT CSysStreamMuxInputPin::Receive(IMediaSample* sample)
{
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Anything but S_OK from the base, S_FALSE included, means the sample is not to be processed,
    // so it does not reach the muxer.
    if (hr != S_OK)
        return hr;
    return mMux->WritePacket(this, sample);
}

HRESULT CSysStreamMuxInputPin::EndOfStream()
{
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr != S_OK)
        return hr;
    return mMux->InputEnded(this);
}

// ---- output pin ----

CSysStreamMuxOutputPin::CSysStreamMuxOutputPin(CSysStreamMux* filter, CCritSec* lock,
                                               HRESULT* result, LPCWSTR name)
    : CBaseOutputPin("Multiplexer output", filter, lock, result, name), mMux(filter)
{}

CSysStreamMuxOutputPin::~CSysStreamMuxOutputPin() = default;

HRESULT CSysStreamMuxOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // The writer downstream asks the pin where the multiplexer is.
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(mMux), ppv);
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysStreamMuxOutputPin::CheckMediaType(const CMediaType* type)
{
    // Only the major type and subtype are compared, and a GUID_NULL subtype is taken as no
    // preference. If the output type is not known yet, every proposal is refused.
    CMediaType own;
    if (FAILED(mMux->GetOutputType(&own)))
        return S_FALSE;
    return type->majortype == own.majortype &&
                   (type->subtype == own.subtype || type->subtype == GUID_NULL)
               ? S_OK
               : S_FALSE;
}

HRESULT CSysStreamMuxOutputPin::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    return mMux->GetOutputType(type);
}

HRESULT CSysStreamMuxOutputPin::DecideBufferSize(IMemAllocator* allocator,
                                                 ALLOCATOR_PROPERTIES* request)
{
    size_t frame = 0;
    int numerator = 0, denominator = 0;
    // For an unframed setup frame stays 0, which selects the stream buffer size below.
    if (mMux->GetSetup().framed && !mMux->GetFrameLayout(&frame, &numerator, &denominator))
        return VFW_E_NOT_CONNECTED;
    // A framed sample is never split, so each buffer must hold a whole frame.
    const LONG size = frame ? static_cast<LONG>(frame) : kStreamBufferSize;
    // A framed request is raised to at least one frame: for a 120,000-byte frame, 65,536 becomes
    // 120,000 while 200,000 stays. Unframed data can be cut anywhere, so 1 is enough there.
    return SysSetAllocator(allocator, *request, 4, size,
                           frame ? std::max(request->cbBuffer, size) : 1);
}

// ---- filter ----

CSysStreamMux::CSysStreamMux(const Setup& setup, LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter(setup.objectName, outer, &mLock, *setup.clsid, result), mSetup(setup)
{
    HRESULT hr = S_OK;
    mOutput = std::make_unique<CSysStreamMuxOutputPin>(this, &mLock, &hr, setup.outputName);
}

CSysStreamMux::~CSysStreamMux() = default;

HRESULT CSysStreamMux::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    if (riid == IID_IPassTime)
        return GetInterface(static_cast<IPassTime*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysStreamMux::GetInputType(CSysStreamMuxInputPin*, int, CMediaType*)
{
    return VFW_S_NO_MORE_ITEMS;
}

bool CSysStreamMux::DescribeInput(CSysStreamMuxInputPin* pin, av::StreamInfo* stream)
{
    return SysMediaTypeToStream(pin->CurrentMediaType(), stream);
}

// The default has no layout. A framed multiplexer must override this and GetOutputType, or
// DecideBufferSize and Pause refuse to go on.
bool CSysStreamMux::GetFrameLayout(size_t*, int*, int*) { return false; }

HRESULT CSysStreamMux::GetOutputType(CMediaType* type)
{
    if (mSetup.framed)
        return E_NOTIMPL;
    type->InitMediaType();
    type->SetType(&MEDIATYPE_Stream);
    type->SetSubtype(mSetup.outputSubtype);
    type->SetSampleSize(1);
    return S_OK;
}

CSysStreamMuxInputPin* CSysStreamMux::AddInput(const char16_t* name)
{
    CAutoLock lock(&mLock);
    HRESULT hr = S_OK;
    mInputs.push_back(std::make_unique<CSysStreamMuxInputPin>(this, &mLock, &hr, name));
    IncrementPinVersion();
    // The pointer is borrowed from the filter. It stays valid as more inputs are added, because
    // the vector moves the unique_ptrs and not the pins.
    return mInputs.back().get();
}

int CSysStreamMux::GetPinCount()
{
    CAutoLock lock(&mLock);
    return static_cast<int>(mInputs.size()) + 1;
}

CBasePin* CSysStreamMux::GetPin(int index)
{
    CAutoLock lock(&mLock);
    // Inputs come first and the output last, so the output's index moves up with each AddInput:
    // with two inputs it is 2, with three it is 3.
    if (index >= 0 && index < static_cast<int>(mInputs.size()))
        return mInputs[static_cast<size_t>(index)].get();
    return index == static_cast<int>(mInputs.size()) ? mOutput.get() : nullptr;
}

// The position is in units of 100 ns: 25,000,000 gives 2.5 seconds.
HRESULT CSysStreamMux::GetPassTime(double* seconds)
{
    CheckPointer(seconds, E_POINTER);
    *seconds = static_cast<double>(mPosition.load()) * 1e-7;
    return S_OK;
}

HRESULT CSysStreamMux::Pause()
{
    CAutoLock lock(&mLock);
    // The state is rebuilt when leaving the stopped state alone; pausing a running graph must keep
    // the muxer and the file it has begun.
    if (IsStopped()) {
        std::lock_guard<std::mutex> guard(mMuxLock);
        mSink = std::make_unique<Sink>(this);
        mMuxer = av::Muxer::Create(mSetup.format, mSink.get());
        mBegun = mFinished = mFailed = mDownstreamStopped = false;
        mPosition = 0;
        mFrame.clear();
        mFramesOut = 0;
        mFrameBytes = 0;
        mRateNumerator = mRateDenominator = 0;
        // The layout is checked here because DeliverBytesLocked depends on it: a frame size of 0
        // would keep its loop from ending, and the rate numerator is a divisor.
        if (mSetup.framed && (!GetFrameLayout(&mFrameBytes, &mRateNumerator, &mRateDenominator) ||
                              mFrameBytes == 0 || mRateNumerator <= 0 || mRateDenominator <= 0))
            return VFW_E_NOT_CONNECTED;
        if (!mMuxer)
            return E_FAIL;
        for (auto& pin : mInputs) {
            // -1 marks an input that takes no part in this run; WritePacket refuses samples from
            // it.
            pin->muxStream = -1;
            pin->ended = false;
            pin->samples = 0;
            pin->pictures = false;
            if (!pin->IsConnected())
                continue;
            const GUID major = pin->CurrentMediaType().majortype;
            pin->pictures = major == MEDIATYPE_Video || major == MEDIATYPE_Interleaved;
            av::StreamInfo stream;
            if (!DescribeInput(pin.get(), &stream))
                return VFW_E_TYPE_NOT_ACCEPTED;
            // Streams are registered before any data flows, and the file itself is begun by the
            // first packet, so nothing is sent downstream while the filter is still pausing.
            pin->muxStream = mMuxer->AddStream(stream);
            if (pin->muxStream < 0)
                return VFW_E_TYPE_NOT_ACCEPTED;
        }
    }
    return CBaseFilter::Pause();
}

HRESULT CSysStreamMux::Stop()
{
    // The base stops before mMuxLock is taken: a streaming thread can hold that lock while it
    // waits for an output buffer, and stopping is what frees it.
    HRESULT hr = CBaseFilter::Stop();
    std::lock_guard<std::mutex> guard(mMuxLock);
    mMuxer.reset(); // an unfinished file stays as far as it was written
    // The muxer writes through the sink, so the sink goes second.
    mSink.reset();
    return hr;
}

bool CSysStreamMux::SeekingDuration(LONGLONG* duration)
{
    CAutoLock lock(&mLock); // guards the pin list
    return SysLongestUpstreamDuration(mInputs, duration);
}

// Marks the run as failed, after which WritePacket refuses further samples with E_FAIL. Callers
// hold mMuxLock.
HRESULT CSysStreamMux::FailLocked()
{
    mFailed = true;
    // A writer that stopped first refuses what is still on its way: the graph is stopping, no
    // error.
    if (mDownstreamStopped)
        return VFW_E_WRONG_STATE;
    NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
    return E_FAIL;
}

bool CSysStreamMux::DeliveredLocked(HRESULT hr)
{
    // These two results mean a stopped filter downstream, and FailLocked reads the flag to keep
    // quiet about it. Other results, S_FALSE included, still count as not delivered.
    if (hr == VFW_E_WRONG_STATE || hr == VFW_E_NOT_COMMITTED)
        mDownstreamStopped = true;
    return hr == S_OK;
}

HRESULT CSysStreamMux::BeginLocked()
{
    // Runs the muxer's Begin once per run. Both the first packet and FinishLocked come through
    // here, so inputs that end without a packet still have the file begun before it is finished.
    if (mBegun)
        return mFailed ? E_FAIL : S_OK;
    mBegun = true;
    if (!mMuxer || !mMuxer->Begin())
        return FailLocked();
    return S_OK;
}

HRESULT CSysStreamMux::WritePacket(CSysStreamMuxInputPin* pin, IMediaSample* sample)
{
    std::lock_guard<std::mutex> guard(mMuxLock);
    if (!mMuxer || mFailed || pin->muxStream < 0 || pin->ended)
        return mFailed ? E_FAIL : VFW_E_WRONG_STATE;
    HRESULT hr = BeginLocked();
    if (FAILED(hr))
        return hr;
    // The sample's bytes go to the muxer where they lie: it copies them once into its own packet.
    av::MediaPacketView packet;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    packet.data = data;
    // The length is kept within the buffer: 5,000 claimed in a 4,096-byte sample gives 4,096, and
    // a negative length gives 0.
    packet.size =
        static_cast<size_t>(std::clamp<LONG>(sample->GetActualDataLength(), 0, sample->GetSize()));
    REFERENCE_TIME start = 0, stop = 0;
    // VFW_S_NO_STOP_TIME is a success code, so SUCCEEDED alone does not prove that stop was filled
    // in.
    const HRESULT timed = sample->GetTime(&start, &stop);
    if (SUCCEEDED(timed)) {
        packet.start = start;
        packet.stop = timed == VFW_S_NO_STOP_TIME ? av::kNoTime : stop;
        // The furthest time over all inputs, so it does not step back: after audio ending at
        // 30,000,000, video ending at 29,000,000 leaves it there.
        mPosition = std::max(mPosition.load(), timed == VFW_S_NO_STOP_TIME ? start : stop);
    }
    packet.keyFrame = sample->IsSyncPoint() == S_OK;
    if (!mMuxer->Write(pin->muxStream, packet))
        return FailLocked();
    // Empty samples are written but not counted, so InputEnded can tell a picture input that
    // delivered no data.
    if (packet.size > 0)
        ++pin->samples;
    return S_OK;
}

HRESULT CSysStreamMux::InputEnded(CSysStreamMuxInputPin* pin)
{
    // The connected inputs are read under the filter lock alone: Pause takes the filter lock
    // before the muxer's, so taking them the other way round here could deadlock. Pins live as
    // long as the filter and stay connected while it streams.
    std::vector<CSysStreamMuxInputPin*> connected;
    {
        CAutoLock lock(&mLock);
        for (auto& input : mInputs)
            if (input->IsConnected())
                connected.push_back(input.get());
    }
    std::lock_guard<std::mutex> guard(mMuxLock);
    // Set under mMuxLock, so when inputs end on different threads the last one finds the others
    // marked. With two inputs, the first to end returns S_OK below and the second goes on to
    // finish the file.
    pin->ended = true;
    for (CSysStreamMuxInputPin* input : connected)
        if (!input->ended)
            return S_OK;
    // A stream that claimed pictures and delivered none (every frame failed to decode, or was
    // empty) makes no usable file: the run ends with the error, then the end as always.
    for (CSysStreamMuxInputPin* input : connected)
        if (input->pictures && input->samples == 0 && !mFailed) {
            FailLocked();
            break;
        }
    return FinishLocked();
}

HRESULT CSysStreamMux::FinishLocked()
{
    // A second call, or one after Stop has dropped the muxer, does nothing, so the end of stream
    // goes out once per run.
    if (mFinished || !mMuxer)
        return S_OK;
    mFinished = true;
    HRESULT hr = BeginLocked();
    if (SUCCEEDED(hr) && !mMuxer->Finish())
        hr = FailLocked();
    // A framed container's last frame is whole; anything short of one is no frame.
    mFrame.clear();
    // The writer ends either way, so the graph completes or reports the error, never waits.
    mOutput->DeliverEndOfStream();
    return hr;
}

bool CSysStreamMux::DeliverSampleLocked(const uint8_t* data, size_t size, REFERENCE_TIME start,
                                        REFERENCE_TIME stop)
{
    IMediaSample* sample = nullptr;
    if (!DeliveredLocked(mOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0)))
        return false;
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    // A buffer too small for the data is refused rather than filled in part, as the receiver takes
    // one sample for one frame.
    if (static_cast<size_t>(std::max<LONG>(sample->GetSize(), 0)) < size) {
        sample->Release();
        return false;
    }
    std::memcpy(buffer, data, size);
    sample->SetActualDataLength(static_cast<LONG>(size));
    sample->SetTime(&start, &stop);
    sample->SetSyncPoint(TRUE);
    const HRESULT hr = mOutput->Deliver(sample);
    sample->Release();
    return DeliveredLocked(hr);
}

bool CSysStreamMux::DeliverBytesLocked(int64_t offset, const uint8_t* data, size_t size)
{
    if (mSetup.framed) {
        // A framed container is written front to back; whole frames leave as they fill.
        const int64_t expected =
            mFramesOut * static_cast<int64_t>(mFrameBytes) + static_cast<int64_t>(mFrame.size());
        // With 3 frames of 1,000 bytes sent and 250 bytes waiting, the next write must be at
        // 3,250. Frames already sent cannot be changed, so a write elsewhere fails.
        if (offset != expected)
            return false;
        mFrame.insert(mFrame.end(), data, data + size);
        size_t done = 0;
        // Frame n starts at n / rate seconds, exactly, so the times never drift.
        const auto frameStart = [this](LONGLONG n) {
            // Computed from the frame number, not by adding durations. At 30000/1001 frames 1, 2
            // and 3 start at 333,666, 667,333 and 1,001,000, while adding 333,666 three times
            // would give 1,000,998. The stop of one frame equals the start of the next.
            return n * av::kUnitsPerSecond * mRateDenominator / mRateNumerator;
        };
        // Writes need not match frames: with 1,000-byte frames, 700 bytes waiting and 1,600 new
        // ones send two frames and leave 300 for the next write.
        while (mFrame.size() - done >= mFrameBytes) {
            const REFERENCE_TIME start = frameStart(mFramesOut);
            const REFERENCE_TIME stop = frameStart(mFramesOut + 1);
            if (!DeliverSampleLocked(mFrame.data() + done, mFrameBytes, start, stop))
                return false;
            done += mFrameBytes;
            ++mFramesOut;
        }
        mFrame.erase(mFrame.begin(), mFrame.begin() + static_cast<std::ptrdiff_t>(done));
        return true;
    }
    size_t done = 0;
    while (done < size) {
        IMediaSample* sample = nullptr;
        if (!DeliveredLocked(mOutput->GetDeliveryBuffer(&sample, nullptr, nullptr, 0)))
            return false;
        BYTE* buffer = nullptr;
        sample->GetPointer(&buffer);
        // The data is cut to the buffer received: with 1,048,576-byte buffers, 2,500,000 bytes go
        // as two full samples and one of 402,848.
        const size_t chunk =
            std::min(size - done, static_cast<size_t>(std::max<LONG>(sample->GetSize(), 1)));
        std::memcpy(buffer, data + done, chunk);
        sample->SetActualDataLength(static_cast<LONG>(chunk));
        // In an unframed stream the sample times are byte positions, not clock times: 4,096 bytes
        // for offset 8,192 carry 8,192 to 12,288. The receiver can thus place data the muxer
        // writes out of order, such as a header filled in at the end.
        REFERENCE_TIME start = offset + static_cast<int64_t>(done);
        REFERENCE_TIME stop = start + static_cast<int64_t>(chunk);
        sample->SetTime(&start, &stop);
        const HRESULT hr = mOutput->Deliver(sample);
        sample->Release();
        if (!DeliveredLocked(hr))
            return false;
        done += chunk;
    }
    return true;
}

// ---- the audio-only multiplexers ----

const CSysStreamMux::Setup* SysAudioMuxSetup(REFCLSID clsid)
{
    static const CSysStreamMux::Setup setups[] = {
        {"WAV mux", &CLSID_WavMux, av::MuxFormat::Wav, u"Output", &MEDIASUBTYPE_WAVE, false},
        {"MP3 mux", &CLSID_Mp3Mux, av::MuxFormat::Mp3, u"Output", &MEDIASUBTYPE_MPEG1Audio, false},
        {"Ogg mux", &CLSID_OggMux, av::MuxFormat::Ogg, u"Output", &MEDIASUBTYPE_OggStream, false},
    };
    // The table is static, so the returned pointer stays valid; a class that is not in it gives
    // null, which the caller must handle.
    for (const auto& setup : setups)
        if (*setup.clsid == clsid)
            return &setup;
    return nullptr;
}

CSysAudioMux::CSysAudioMux(const Setup& setup, LPUNKNOWN outer, HRESULT* result)
    : CSysStreamMux(setup, outer, result)
{
    // With this single input, its end of stream is enough to finish the file.
    AddInput(u"Audio In");
}

CSysAudioMux::~CSysAudioMux() = default;

HRESULT CSysAudioMux::CheckInputType(CSysStreamMuxInputPin*, const CMediaType* type)
{
    av::StreamInfo stream;
    if (type->majortype != MEDIATYPE_Audio || !SysMediaTypeToStream(*type, &stream))
        return S_FALSE;
    // The same description and AddStream test are repeated in Pause, so a type the format cannot
    // hold is turned away at connection rather than when the graph starts.
    return SysMuxerHolds(GetSetup().format, stream) ? S_OK : S_FALSE;
}
