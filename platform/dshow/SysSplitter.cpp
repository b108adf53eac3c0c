/*
 * Opens one kind of container, from an upstream file source or from a path, and streams its
 * compressed packets through output pins made for its streams. The input pin's CompleteConnect, or
 * Load for a reader, hands a byte source to OpenStreams, which builds the demuxer and the pins.
 * Pause then starts a thread whose loop reads packets and passes them to DeliverPacket. Output
 * pins forward seeking to the filter, whose SetPositions records the new place, ends the running
 * thread and starts another from there. The positions and the quit flag are atomics because that
 * thread shares them with the callers.
 */
#include "platform/dshow/SysSplitter.h"

#include <cstdio>

#include <algorithm>
#include <cstring>

#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysFileSource.h"
#include "platform/dshow/SysMediaTypes.h"
#include "platform/dshow/SysSetAllocator.h"
#include "platform/win32/TextConversion.h"

namespace {

constexpr REFERENCE_TIME kMaxTime = 0x7FFFFFFFFFFFFFFFLL;

// Byte positions and reads through a file source's IAsyncReader (borrowed while connected).
class PullByteSource final : public av::ByteSource {
public:
    explicit PullByteSource(IAsyncReader* reader) : mReader(reader) {}
    int64_t Size() override
    {
        LONGLONG total = 0, available = 0;
        // A failed length query becomes -1, which ReadAt turns into a failed read rather than an
        // end of file.
        return SUCCEEDED(mReader->Length(&total, &available)) ? total : -1;
    }
    bool ReadAt(int64_t offset, uint8_t* buffer, size_t size, size_t* done) override
    {
        *done = 0;
        // A read at or past the end succeeds with a count of 0. One that crosses the end is
        // shortened: 500 bytes at offset 800 of a 1,000-byte file asks for 200.
        const int64_t total = Size();
        if (total < 0 || offset < 0)
            return false;
        if (offset >= total)
            return true;
        // A pull read tells no count: ask only for what the file holds.
        const size_t wanted =
            static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), total - offset));
        size_t got = 0;
        while (got < wanted) {
            // SyncRead takes a LONG, so a large size_t request is cut into pieces of at most 1
            // MiB: 2.5 MiB goes as 1, 1 and 0.5. The count in done is set after the last piece, so
            // a failure midway reports 0 bytes.
            const LONG chunk = static_cast<LONG>(std::min<size_t>(wanted - got, 1 << 20));
            if (mReader->SyncRead(offset + static_cast<int64_t>(got), chunk, buffer + got) != S_OK)
                return false;
            got += static_cast<size_t>(chunk);
        }
        *done = got;
        return true;
    }

private:
    IAsyncReader* mReader;
};

} // namespace

// ---- input pin ----

CSysSplitterInputPin::CSysSplitterInputPin(CSysSplitter* filter, CCritSec* lock, HRESULT* result)
    : CBasePin("Splitter input", filter, lock, result, u"Input", PINDIR_INPUT), mSplitter(filter)
{}

CSysSplitterInputPin::~CSysSplitterInputPin()
{
    // Covers a pin destroyed after CheckConnect took the reader but with no BreakConnect to give
    // it back.
    if (mReader)
        mReader->Release();
}

HRESULT CSysSplitterInputPin::CheckMediaType(const CMediaType* type)
{
    if (type->majortype != MEDIATYPE_Stream)
        return S_FALSE;
    // A foreign subtype is refused at once; GUID_NULL or our own is tried by opening the data.
    if (type->subtype == GUID_NULL)
        return S_OK;
    const std::optional<av::Container> kind = SysContainerOfSubtype(type->subtype);
    return kind && *kind == mSplitter->Kind().container ? S_OK : S_FALSE;
}

HRESULT CSysSplitterInputPin::CheckConnect(IPin* pin)
{
    HRESULT hr = CBasePin::CheckConnect(pin);
    if (FAILED(hr))
        return hr;
    // A connection attempt can get this far and then fail on the media type, so a reader left from
    // an earlier attempt is dropped before the next is queried.
    if (mReader) {
        mReader->Release();
        mReader = nullptr;
    }
    hr = pin->QueryInterface(IID_IAsyncReader, reinterpret_cast<void**>(&mReader));
    return FAILED(hr) ? VFW_E_NO_TRANSPORT : S_OK;
}

HRESULT CSysSplitterInputPin::CompleteConnect(IPin* receivePin)
{
    HRESULT hr = CBasePin::CompleteConnect(receivePin);
    if (FAILED(hr) || !mReader)
        return FAILED(hr) ? hr : E_UNEXPECTED;
    // Opening the data is the real type check: a source whose bytes are not this container is
    // refused here, even if its media type passed. The byte source borrows mReader, which must
    // therefore outlive the demuxer.
    return mSplitter->OpenStreams(std::make_unique<PullByteSource>(mReader))
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CSysSplitterInputPin::BreakConnect()
{
    // The demuxer reads through mReader, so the streams are closed before the reference is
    // released.
    mSplitter->CloseStreams();
    if (mReader) {
        mReader->Release();
        mReader = nullptr;
    }
    return CBasePin::BreakConnect();
}

// ---- output pin ----

CSysSplitterOutputPin::CSysSplitterOutputPin(CSysSplitter* filter, CCritSec* lock, HRESULT* result,
                                             LPCWSTR name, int stream, const CMediaType& type,
                                             LONG bufferSize)
    : CBaseOutputPin("Splitter output", filter, lock, result, name), mSplitter(filter),
      mStream(stream), mType(type), mBufferSize(bufferSize)
{}

CSysSplitterOutputPin::~CSysSplitterOutputPin() = default;

HRESULT CSysSplitterOutputPin::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CBaseOutputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSysSplitterOutputPin::CheckMediaType(const CMediaType* type)
{
    // Tried both ways round because either type may be the partial one, with wildcard fields that
    // the other fills in.
    return type->MatchesPartial(&mType) || mType.MatchesPartial(type) ? S_OK : S_FALSE;
}

HRESULT CSysSplitterOutputPin::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    return type->Set(mType);
}

HRESULT CSysSplitterOutputPin::DecideBufferSize(IMemAllocator* allocator,
                                                ALLOCATOR_PROPERTIES* request)
{
    return SysSetAllocator(allocator, *request, 4, mBufferSize, 1);
}

HRESULT CSysSplitterOutputPin::DeliverPacket(const av::MediaPacket& packet, bool discontinuity)
{
    if (!IsConnected())
        return S_OK; // nobody takes this stream
    IMediaSample* sample = nullptr;
    HRESULT hr = GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
    if (FAILED(hr))
        return hr;
    BYTE* buffer = nullptr;
    sample->GetPointer(&buffer);
    // A packet larger than its buffer cannot go on whole: the stream stops with an error.
    if (packet.data.size() > static_cast<size_t>(sample->GetSize())) {
        sample->Release();
        return VFW_E_BUFFER_OVERFLOW;
    }
    if (!packet.data.empty())
        std::memcpy(buffer, packet.data.data(), packet.data.size());
    sample->SetActualDataLength(static_cast<LONG>(packet.data.size()));
    if (packet.start != av::kNoTime) {
        // Sample times count from the segment start: after a seek to 40,000,000 a packet at
        // 50,000,000 goes out at 10,000,000. A packet from before the seek point, say 38,000,000,
        // gets the negative time -2,000,000.
        REFERENCE_TIME start = packet.start - mSplitter->SegmentStart();
        REFERENCE_TIME stop =
            packet.stop != av::kNoTime ? packet.stop - mSplitter->SegmentStart() : start + 1;
        sample->SetTime(&start, packet.stop != av::kNoTime ? &stop : nullptr);
    }
    sample->SetSyncPoint(packet.keyFrame ? TRUE : FALSE);
    sample->SetDiscontinuity(discontinuity ? TRUE : FALSE);
    // Deliver's result goes back to StreamLoop, which decides from it whether this stream or the
    // whole run ends. The sample reference is released whatever the result.
    hr = Deliver(sample);
    sample->Release();
    return hr;
}

LONGLONG CSysSplitterOutputPin::SeekingPosition() { return mSplitter->CurrentPosition(); }

bool CSysSplitterOutputPin::SeekingDuration(LONGLONG* duration)
{
    *duration = mSplitter->Duration();
    return true;
}

HRESULT CSysSplitterOutputPin::GetCapabilities(DWORD* capabilities)
{
    CheckPointer(capabilities, E_POINTER);
    *capabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                    AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetCurrentPos |
                    AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
    return S_OK;
}

HRESULT CSysSplitterOutputPin::GetStopPosition(LONGLONG* stop)
{
    CheckPointer(stop, E_POINTER);
    // A stored stop of 0 stands for the end of the file, so the duration is reported in its place.
    const LONGLONG own = mSplitter->StopPosition();
    *stop = own > 0 ? own : mSplitter->Duration();
    return S_OK;
}

HRESULT CSysSplitterOutputPin::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                            DWORD stopFlags)
{
    return mSplitter->SetPositions(current, currentFlags, stop, stopFlags);
}

HRESULT CSysSplitterOutputPin::GetPositions(LONGLONG* current, LONGLONG* stop)
{
    if (current)
        GetCurrentPosition(current);
    if (stop)
        GetStopPosition(stop);
    return S_OK;
}

HRESULT CSysSplitterOutputPin::GetAvailable(LONGLONG* earliest, LONGLONG* latest)
{
    if (earliest)
        *earliest = 0;
    if (latest)
        *latest = mSplitter->Duration();
    return S_OK;
}

HRESULT CSysSplitterOutputPin::SetRate(double rate) { return rate == 1.0 ? S_OK : E_INVALIDARG; }

// ---- filter ----

CSysSplitter::CSysSplitter(const SysSplitterKind& kind, LPUNKNOWN outer, HRESULT* result)
    : CBaseFilter("Splitter", outer, &mLock, *kind.clsid, result), mKind(kind)
{
    // A reader has no input pin: mInput stays null, and GetPinCount and GetPin test it to number
    // the pins.
    if (!kind.reader) {
        HRESULT hr = S_OK;
        mInput = std::make_unique<CSysSplitterInputPin>(this, &mLock, &hr);
    }
}

CSysSplitter::~CSysSplitter()
{
    // The thread uses the pins and the demuxer, so it is joined before they go. The demuxer in
    // turn goes before the source it reads from.
    StopStreaming();
    mOutputs.clear();
    mRetired.clear();
    mDemuxer.reset();
    mSource.reset();
}

HRESULT CSysSplitter::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (riid == IID_IFileSourceFilter && mKind.reader)
        return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

int CSysSplitter::GetPinCount()
{
    CAutoLock lock(&mLock);
    return static_cast<int>(mOutputs.size()) + (mInput ? 1 : 0);
}

CBasePin* CSysSplitter::GetPin(int index)
{
    CAutoLock lock(&mLock);
    // The input, where there is one, is pin 0 and the outputs follow: a pull splitter with two
    // streams has outputs 1 and 2, a reader has them at 0 and 1.
    if (mInput) {
        if (index == 0)
            return mInput.get();
        --index;
    }
    return index >= 0 && index < static_cast<int>(mOutputs.size())
               ? mOutputs[static_cast<size_t>(index)].get()
               : nullptr;
}

bool CSysSplitter::OpenStreams(std::unique_ptr<av::ByteSource> source)
{
    CAutoLock lock(&mLock);
    // Earlier streams are dropped before the new data is tried, so a failed open leaves the filter
    // with no demuxer and no outputs. The lock is taken again inside CloseStreams and must allow
    // that.
    CloseStreams();
    std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::Open(source.get(), mKind.container);
    if (!demuxer)
        return false;
    std::vector<std::unique_ptr<CSysSplitterOutputPin>> outputs;
    int videos = 0, audios = 0;
    for (const av::StreamInfo& stream : demuxer->Streams()) {
        if (!stream.usable)
            continue;
        CMediaType type;
        LONG bufferSize = 0;
        // Streams without a media type get no pin, so a pin's place in the list can differ from
        // its stream number. The pin keeps stream.index, which StreamLoop uses to match packets.
        if (!SysStreamToMediaType(stream, &type, &bufferSize))
            continue;
        std::u16string name;
        const bool video = stream.kind == av::MediaKind::Video;
        if (mKind.pinsByStream) {
            char text[16];
            std::snprintf(text, sizeof text, "Stream %02d", static_cast<int>(outputs.size()));
            name.assign(text, text + std::strlen(text));
        } else {
            // The first pin of a kind has no digit and the second gets 1: Video, Video1, with
            // audio counted apart.
            const int number = video ? videos : audios;
            name = video ? u"Video" : u"Audio";
            if (number > 0)
                name += static_cast<char16_t>(u'0' + std::min(number, 9));
        }
        (video ? videos : audios) += 1;
        HRESULT hr = S_OK;
        outputs.push_back(std::make_unique<CSysSplitterOutputPin>(this, &mLock, &hr, name.c_str(),
                                                                  stream.index, type, bufferSize));
    }
    if (outputs.empty())
        return false;
    // The members are replaced once everything has succeeded. Moving the unique_ptr leaves the
    // source object where it is, so the demuxer's pointer to it stays good.
    mSource = std::move(source);
    mDemuxer = std::move(demuxer);
    mOutputs = std::move(outputs);
    mSeekTo = 0;
    mCurrent = 0;
    mStop = 0;
    IncrementPinVersion();
    return true;
}

void CSysSplitter::CloseStreams()
{
    CAutoLock lock(&mLock);
    for (auto& pin : mOutputs) {
        // Both ends are told to disconnect, since each pin holds its own record of the connection.
        if (IPin* other = pin->GetConnected()) {
            other->Disconnect();
            pin->Disconnect();
        }
    }
    // A pin shares the filter's reference count, so someone may still hold one: the pins go
    // out of the list but live as long as the filter.
    for (auto& pin : mOutputs)
        mRetired.push_back(std::move(pin));
    mOutputs.clear();
    mDemuxer.reset();
    mSource.reset();
    IncrementPinVersion();
}

LONGLONG CSysSplitter::Duration() const { return mDemuxer ? mDemuxer->Duration() : 0; }

HRESULT CSysSplitter::Load(LPCOLESTR file, const AM_MEDIA_TYPE*)
{
    CheckPointer(file, E_POINTER);
    if (!mKind.reader)
        return E_NOTIMPL;
    CAutoLock lock(&mLock);
    // One file per filter: a second Load is refused while a demuxer exists, but a failed Load
    // leaves none and may be tried again.
    if (mDemuxer)
        return E_UNEXPECTED;
    std::unique_ptr<av::ByteSource> source = av::OpenFileSource(WideToAnsi(file));
    if (!source)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (!OpenStreams(std::move(source)))
        return VFW_E_INVALID_FILE_FORMAT;
    // Stored after the open succeeds, so GetCurFile fails until a file is really loaded.
    mPath = file;
    return S_OK;
}

HRESULT CSysSplitter::GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type)
{
    CheckPointer(file, E_POINTER);
    *file = nullptr;
    CAutoLock lock(&mLock);
    if (mPath.empty())
        return E_FAIL;
    HRESULT hr = AMGetWideString(mPath.c_str(), file);
    if (SUCCEEDED(hr) && type) {
        CMediaType stream(&MEDIATYPE_Stream);
        const GUID subtype = SysContainerSubtype(mKind.container);
        stream.SetSubtype(&subtype);
        hr = CopyMediaType(type, &stream);
    }
    return hr;
}

HRESULT CSysSplitter::Pause()
{
    // Read before the base call changes the state. Going from running to paused keeps the existing
    // thread; leaving the stopped state starts one.
    const bool wasStopped = IsStopped();
    HRESULT hr = CBaseFilter::Pause();
    if (SUCCEEDED(hr) && wasStopped)
        StartStreaming();
    return hr;
}

HRESULT CSysSplitter::Stop()
{
    // Decommitting the allocators first frees a streaming thread waiting for a buffer.
    mQuit = true;
    // With mQuit already raised, a thread freed here returns from StreamLoop without reporting an
    // error or sending an end of stream.
    HRESULT hr = CBaseFilter::Stop();
    StopStreaming();
    return hr;
}

void CSysSplitter::StartStreaming()
{
    CAutoLock lock(&mLock);
    // A thread that has run to its end stays joinable until StopStreaming joins it, so it still
    // counts as started here.
    if (mThread.joinable() || !mDemuxer)
        return;
    if (!mDemuxer->Seek(mSeekTo) && mSeekTo != 0)
        mDemuxer->Seek(0);
    // Set before the thread exists, because DeliverPacket subtracts it from the first packet on.
    mSegmentStart = mSeekTo;
    mCurrent = mSeekTo;
    mQuit = false;
    // The segment runs from where the seek put the stream, in media time; sample times count
    // from its start.
    for (auto& pin : mOutputs)
        if (pin->IsConnected())
            pin->DeliverNewSegment(mSeekTo, mStop.load() > 0 ? mStop.load() : kMaxTime, 1.0);
    mThread = std::thread([this] { StreamLoop(); });
}

void CSysSplitter::StopStreaming()
{
    mQuit = true;
    // The join also collects a thread that ended by itself, which leaves mThread free for the next
    // start. With no thread this does nothing.
    if (mThread.joinable())
        mThread.join();
}

// Reads packets until the file ends, an error occurs or no connected stream is left open, then
// sends end of stream to the connected pins. A quit or a stopped downstream filter returns early
// instead, with no end of stream, since a stop or flush is under way.
void CSysSplitter::StreamLoop()
{
    std::vector<bool> ended(mOutputs.size(), false);
    std::vector<bool> first(mOutputs.size(), true);
    size_t open = 0;
    for (auto& pin : mOutputs)
        open += pin->IsConnected() ? 1 : 0;
    bool failed = false;
    HRESULT error = S_OK;
    av::MediaPacket packet;
    while (!mQuit && open > 0) {
        const av::Demuxer::Read read = mDemuxer->ReadPacket(&packet);
        if (read == av::Demuxer::Read::End)
            break;
        if (read == av::Demuxer::Read::Error) {
            failed = true;
            error = VFW_E_INVALID_FILE_FORMAT;
            break;
        }
        size_t at = 0;
        while (at < mOutputs.size() && mOutputs[at]->Stream() != packet.stream)
            ++at;
        // Packets are dropped when their stream has no pin, has already ended or has nobody
        // connected. Reading goes on, as the streams are interleaved in one file.
        if (at == mOutputs.size() || ended[at] || !mOutputs[at]->IsConnected())
            continue;
        const LONGLONG stop = mStop.load();
        // The stop is exclusive and tested on the packet's start: with a stop of 50,000,000 a
        // packet at 49,999,999 still goes and one at 50,000,000 ends its stream. Other streams
        // continue until they reach it too, and packets without a time pass.
        if (stop > 0 && packet.start != av::kNoTime && packet.start >= stop) {
            ended[at] = true; // this stream is past the stop position
            --open;
            continue;
        }
        const HRESULT hr = mOutputs[at]->DeliverPacket(packet, first[at]);
        first[at] = false;
        if (mQuit)
            return;
        if (hr == S_FALSE) {
            // S_FALSE ends this stream alone; the loop goes on while others are open.
            ended[at] = true;
            --open;
        } else if (hr == VFW_E_NOT_COMMITTED || hr == VFW_E_WRONG_STATE) {
            // A filter downstream has stopped (the graph stops them downstream first, so they
            // stop before this one): no error of the stream's. The stop on its way ends it.
            return;
        } else if (FAILED(hr)) {
            failed = true;
            error = hr;
            break;
        }
        // The position only rises within a run, because streams interleave: after video at
        // 10,000,000, audio at 9,500,000 leaves it unchanged.
        if (packet.start != av::kNoTime && packet.start > mCurrent.load())
            mCurrent = packet.start;
    }
    if (mQuit)
        return;
    // The error is reported first, and the end of stream still follows so that downstream filters
    // are not left waiting.
    if (failed)
        NotifyEvent(EC_ERRORABORT, error, 0);
    for (auto& pin : mOutputs)
        if (pin->IsConnected())
            pin->DeliverEndOfStream();
}

HRESULT CSysSplitter::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                   DWORD stopFlags)
{
    const DWORD currentMode = currentFlags & AM_SEEKING_PositioningBitsMask;
    const DWORD stopMode = stopFlags & AM_SEEKING_PositioningBitsMask;
    // A null pointer is allowed for an end that is not being moved.
    if ((currentMode != AM_SEEKING_NoPositioning && !current) ||
        (stopMode != AM_SEEKING_NoPositioning && !stop))
        return E_POINTER;
    CAutoLock lock(&mLock);
    if (!mDemuxer)
        return VFW_E_NOT_CONNECTED;
    if (stopMode == AM_SEEKING_AbsolutePositioning)
        mStop = std::max<LONGLONG>(*stop, 0);
    else if (stopMode == AM_SEEKING_RelativePositioning)
        mStop = std::max<LONGLONG>(mStop.load() + *stop, 0);
    // A call that moves the stop alone needs no flush: the running loop loads mStop again for each
    // packet it is about to deliver.
    if (currentMode == AM_SEEKING_NoPositioning)
        return S_OK;
    LONGLONG target =
        currentMode == AM_SEEKING_RelativePositioning ? mCurrent.load() + *current : *current;
    // Kept within the file: with a duration of 100,000,000 a target of 120,000,000 becomes
    // 100,000,000 and a negative one becomes 0.
    target = std::clamp<LONGLONG>(target, 0, std::max<LONGLONG>(Duration(), 0));
    mSeekTo = target;
    mCurrent = target;
    // While stopped, recording mSeekTo is enough, since the next StartStreaming seeks there. A
    // thread that has already reached the end of the file is still joinable, so a seek then
    // restarts it.
    if (!mThread.joinable() && IsStopped())
        return S_OK;
    // Streaming: flush what is under way downstream, then start again from the new place.
    mQuit = true;
    // The flush begins before the join because the thread may be blocked in a delivery downstream,
    // and the flush is what makes that delivery return.
    for (auto& pin : mOutputs)
        if (pin->IsConnected())
            pin->DeliverBeginFlush();
    StopStreaming();
    // The flush ends after the old thread is gone, so none of its packets can arrive behind the
    // flush and mix with the new segment.
    for (auto& pin : mOutputs)
        if (pin->IsConnected())
            pin->DeliverEndFlush();
    StartStreaming();
    return S_OK;
}
