/*
 * Takes interleaved DV samples apart into DV video frames and PCM sound. The input pin hands each
 * sample to SplitSample, which checks that it holds whole frames, works out each frame's times and
 * calls SplitFrame to deliver the picture and then the sound. All of it happens on the calling
 * thread and no frame is held back, so end of stream needs no draining. The output pins derive
 * their types from the connected input, so they have none to offer before it is connected. The
 * frame and sound counters span a run and restart only when the filter leaves the stopped state.
 */
#include "platform/dshow/SysDvSplitter.h"

#include <algorithm>
#include <cstring>

#include "platform/av/Demuxer.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysSetAllocator.h"

namespace {

// At 48000 Hz and 25 frames a second a frame carries about 1920 stereo samples of 4 bytes, or 7680
// bytes, which is under half of this.
constexpr LONG kAudioBufferSize = 1 << 14; // more than one frame's sound at any DV rate

// One DV frame, borrowed, as the demuxer's byte source.
class FrameSource final : public av::ByteSource {
public:
    FrameSource(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    int64_t Size() override { return static_cast<int64_t>(mSize); }
    bool ReadAt(int64_t offset, uint8_t* buffer, size_t size, size_t* done) override
    {
        *done = 0;
        if (offset < 0)
            return false;
        // Reading at or past the end succeeds with zero bytes, which tells end of data from a
        // failure. A read that crosses the end is cut short: 4000 bytes asked for at offset 119000
        // of a 120000-byte frame give 1000.
        if (static_cast<size_t>(offset) >= mSize)
            return true;
        *done = std::min(size, mSize - static_cast<size_t>(offset));
        std::memcpy(buffer, mData + offset, *done);
        return true;
    }

private:
    const uint8_t* mData;
    size_t mSize;
};

} // namespace

// ---- input ----

CSysDvSplitterInputPin::CSysDvSplitterInputPin(CSysDvSplitter* filter, CCritSec* lock,
                                               HRESULT* result)
    : CBaseInputPin("DV splitter input", filter, lock, result, u"Input"), mSplitter(filter)
{}

CSysDvSplitterInputPin::~CSysDvSplitterInputPin() = default;

HRESULT CSysDvSplitterInputPin::CheckMediaType(const CMediaType* type)
{
    SysDvLayout layout;
    return SysDvLayoutOfType(*type, &layout) ? S_OK : S_FALSE;
}

HRESULT CSysDvSplitterInputPin::Receive(IMediaSample* sample)
{
    HRESULT hr = CBaseInputPin::Receive(sample);
    // Success codes other than S_OK, such as S_FALSE, also mean that the sample must not be split,
    // so testing with FAILED would not be enough.
    if (hr != S_OK)
        return hr;
    return mSplitter->SplitSample(sample);
}

HRESULT CSysDvSplitterInputPin::EndOfStream()
{
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr != S_OK)
        return hr;
    for (CSysDvSplitterOutputPin* pin : mSplitter->ConnectedOutputs())
        pin->DeliverEndOfStream();
    return S_OK;
}

// The input enters its flushing state first, so that it takes no new samples while the outputs
// pass the flush downstream. EndFlush goes the other way: the outputs are ready again before the
// input reopens.
HRESULT CSysDvSplitterInputPin::BeginFlush()
{
    CBaseInputPin::BeginFlush();
    for (CSysDvSplitterOutputPin* pin : mSplitter->ConnectedOutputs())
        pin->DeliverBeginFlush();
    return S_OK;
}

HRESULT CSysDvSplitterInputPin::EndFlush()
{
    for (CSysDvSplitterOutputPin* pin : mSplitter->ConnectedOutputs())
        pin->DeliverEndFlush();
    return CBaseInputPin::EndFlush();
}

HRESULT CSysDvSplitterInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    CBaseInputPin::NewSegment(start, stop, rate);
    for (CSysDvSplitterOutputPin* pin : mSplitter->ConnectedOutputs())
        pin->DeliverNewSegment(start, stop, rate);
    return S_OK;
}

// ---- outputs ----

CSysDvSplitterOutputPin::CSysDvSplitterOutputPin(CSysDvSplitter* filter, CCritSec* lock,
                                                 HRESULT* result, LPCWSTR name, bool video)
    : CBaseOutputPin("DV splitter output", filter, lock, result, name), mSplitter(filter),
      mVideo(video)
{}

CSysDvSplitterOutputPin::~CSysDvSplitterOutputPin() = default;

// Each output has at most one type, fixed by the input. The sound pin has none when the format
// block names no sound, so it then ends the list at position 0.
HRESULT CSysDvSplitterOutputPin::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    SysDvLayout layout;
    if (!mSplitter->InputLayout(&layout))
        return VFW_E_NOT_CONNECTED;
    if (position > 0 || (!mVideo && layout.sampleRate == 0))
        return VFW_S_NO_MORE_ITEMS;
    if (mVideo)
        return SysDvVideoType(layout, type) ? S_OK : E_FAIL;
    SysDvAudioType(layout, type);
    return S_OK;
}

HRESULT CSysDvSplitterOutputPin::CheckMediaType(const CMediaType* type)
{
    CMediaType own;
    // The end of the list is a success code, so a sound pin without sound is caught only by
    // comparing with S_OK.
    if (GetMediaType(0, &own) != S_OK)
        return S_FALSE;
    return *type == own ? S_OK : S_FALSE;
}

HRESULT CSysDvSplitterOutputPin::DecideBufferSize(IMemAllocator* allocator,
                                                  ALLOCATOR_PROPERTIES* request)
{
    SysDvLayout layout;
    if (!mSplitter->InputLayout(&layout))
        return VFW_E_NOT_CONNECTED;
    // Video needs room for a whole frame, 144000 or 120000 bytes; DeliverData refuses to write
    // into a smaller sample.
    const LONG size = mVideo ? static_cast<LONG>(layout.FrameBytes()) : kAudioBufferSize;
    return SysSetAllocator(allocator, *request, 4, size, size);
}

HRESULT CSysDvSplitterOutputPin::DeliverData(const uint8_t* data, size_t size, REFERENCE_TIME start,
                                             REFERENCE_TIME stop)
{
    IMediaSample* sample = nullptr;
    HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr))
        return hr;
    // A negative buffer size is raised to 0 before the cast, which would otherwise turn it into a
    // huge number and let the copy run past the buffer.
    if (static_cast<size_t>(std::max<LONG>(sample->GetSize(), 0)) < size) {
        sample->Release();
        return VFW_E_BUFFER_OVERFLOW;
    }
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    std::memcpy(buffer, data, size);
    sample->SetActualDataLength(static_cast<LONG>(size));
    sample->SetTime(&start, &stop);
    // DV frames are coded without reference to each other and PCM needs no earlier data, so
    // decoding can start at each sample.
    sample->SetSyncPoint(TRUE);
    hr = Deliver(sample);
    sample->Release();
    return hr;
}

// ---- filter ----

CUnknown* CSysDvSplitter::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    return new CSysDvSplitter(outer, result);
}

CSysDvSplitter::CSysDvSplitter(LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter("DV splitter", outer, &mLock, CLSID_DVSplitter, result)
{
    HRESULT hr = S_OK;
    mInput = std::make_unique<CSysDvSplitterInputPin>(this, &mLock, &hr);
    mVideo = std::make_unique<CSysDvSplitterOutputPin>(this, &mLock, &hr, u"Video", true);
    mAudio = std::make_unique<CSysDvSplitterOutputPin>(this, &mLock, &hr, u"Audio", false);
}

CSysDvSplitter::~CSysDvSplitter() = default;

CBasePin* CSysDvSplitter::GetPin(int index)
{
    switch (index) {
    case 0:
        return mInput.get();
    case 1:
        return mVideo.get();
    case 2:
        return mAudio.get();
    default:
        return nullptr;
    }
}

HRESULT CSysDvSplitter::Pause()
{
    CAutoLock lock(&mLock);
    // This must come before the base call, which changes the state being tested. Pausing a running
    // filter keeps the counts, so the timeline goes on.
    if (IsStopped())
        mFrames = mAudioSamples = 0;
    return CBaseFilter::Pause();
}

// The format block is parsed again at each call, so the layout matches the current connection.
bool CSysDvSplitter::InputLayout(SysDvLayout* layout)
{
    return mInput->IsConnected() && SysDvLayoutOfType(mInput->CurrentMediaType(), layout);
}

std::vector<CSysDvSplitterOutputPin*> CSysDvSplitter::ConnectedOutputs()
{
    std::vector<CSysDvSplitterOutputPin*> connected;
    for (CSysDvSplitterOutputPin* pin : {mVideo.get(), mAudio.get()})
        if (pin->IsConnected())
            connected.push_back(pin);
    return connected;
}

// A sample may hold several frames: 288000 bytes of 625-line DV are two, while 200000 bytes or an
// empty sample abort the stream.
HRESULT CSysDvSplitter::SplitSample(IMediaSample* sample)
{
    SysDvLayout layout;
    if (!InputLayout(&layout))
        return VFW_E_NOT_CONNECTED;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const size_t length =
        static_cast<size_t>(std::clamp<LONG>(sample->GetActualDataLength(), 0, sample->GetSize()));
    const size_t frameBytes = layout.FrameBytes();
    // Only whole frames can be taken apart; anything else is a broken stream.
    if (length == 0 || length % frameBytes != 0) {
        NotifyEvent(EC_ERRORABORT, VFW_E_INVALIDMEDIATYPE, 0);
        return VFW_E_INVALIDMEDIATYPE;
    }
    const size_t frames = length / frameBytes;
    REFERENCE_TIME start = 0, stop = 0;
    const HRESULT timed = sample->GetTime(&start, &stop);
    for (size_t k = 0; k < frames; ++k) {
        // Times are computed from the frame number, not by adding a rounded duration, so rounding
        // does not build up. At 29.97 frames a second, frames 1, 2 and 3 start at 333,666, 667,333
        // and 1,001,000 units.
        const auto frameStart = [&](LONGLONG n) {
            return n * av::kUnitsPerSecond * layout.RateDenominator() / layout.RateNumerator();
        };
        REFERENCE_TIME frameFrom = frameStart(mFrames);
        REFERENCE_TIME frameTo = frameStart(mFrames + 1);
        // A single frame keeps the sample's own times. With several frames, or no stop time (a
        // success code of its own), frames are spaced from the sample's start: two 625-line frames
        // from 1,000,000 run to 1,400,000 and 1,800,000. A sample without times falls back on the
        // count of the run.
        if (SUCCEEDED(timed) && timed != VFW_S_NO_STOP_TIME && frames == 1) {
            frameFrom = start;
            frameTo = stop;
        } else if (SUCCEEDED(timed)) {
            frameFrom = start + frameStart(static_cast<LONGLONG>(k));
            frameTo = start + frameStart(static_cast<LONGLONG>(k) + 1);
        }
        HRESULT hr = SplitFrame(data + k * frameBytes, layout, frameFrom, frameTo);
        ++mFrames;
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CSysDvSplitter::SplitFrame(const uint8_t* frame, const SysDvLayout& layout,
                                   REFERENCE_TIME start, REFERENCE_TIME stop)
{
    const size_t frameBytes = layout.FrameBytes();
    if (mVideo->IsConnected()) {
        HRESULT hr = mVideo->DeliverData(frame, frameBytes, start, stop);
        // Only failures end the work. A success code such as S_FALSE from the video side still
        // lets the sound go out.
        if (FAILED(hr))
            return hr;
    }
    if (!mAudio->IsConnected() || layout.sampleRate == 0)
        return S_OK;
    // The sound is spread over the frame's audio blocks; FFmpeg's DV demuxer gathers it.
    FrameSource source(frame, frameBytes);
    // Each frame gets a fresh demuxer, so no demuxing state passes from one frame to the next.
    std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::Open(&source, av::Container::Dv);
    if (!demuxer)
        return S_OK; // a frame whose sound cannot be read leaves a gap, as a dropout does
    const av::StreamInfo* audio = demuxer->FirstStream(av::MediaKind::Audio);
    av::MediaPacket packet;
    while (audio && demuxer->ReadPacket(&packet) == av::Demuxer::Read::Packet) {
        if (packet.stream != audio->index || packet.data.empty())
            continue;
        const int blockAlign = 4; // 16-bit stereo
        // Only whole stereo samples count and are delivered: 7682 bytes would give 1920 samples
        // and 7680 bytes.
        const LONGLONG samples = static_cast<LONGLONG>(packet.data.size() / blockAlign);
        // Both times come from the running total, so each block starts exactly where the one
        // before it stopped. The first 1920 samples at 48000 Hz span 0 to 400,000 units.
        const REFERENCE_TIME from = mAudioSamples * av::kUnitsPerSecond / layout.sampleRate;
        mAudioSamples += samples;
        const REFERENCE_TIME to = mAudioSamples * av::kUnitsPerSecond / layout.sampleRate;
        HRESULT hr = mAudio->DeliverData(packet.data.data(), samples * blockAlign, from, to);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
