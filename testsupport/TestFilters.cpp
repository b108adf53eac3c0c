/*
 * Provides small filters with predictable results: a source of numbered, patterned frames, a
 * transform that inverts bytes, an in-place filter that adds one to them, and a sink that records
 * what arrives. The source's streaming thread fills each sample, and the sink copies its bytes,
 * times and flags under the sink's own lock. Seeking calls made on the sink travel upstream to the
 * source's stream, which stores a start frame and begins there the next time its thread starts
 * playing.
 */
#include "testsupport/TestFilters.h"

#include <cstring>

namespace kttest {

CMediaType MakeVideoType(const GUID& subtype, WORD bitCount)
{
    CMediaType type(&MEDIATYPE_Video);
    type.SetSubtype(&subtype);
    type.SetFormatType(&FORMAT_VideoInfo);
    auto* info =
        reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    info->AvgTimePerFrame = kFrameTime;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = kWidth;
    info->bmiHeader.biHeight = kHeight;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = bitCount;
    // Computed after width, height and bit count, which it depends on.
    // TestTransform::DecideBufferSize later sizes its buffers from the sample size set here.
    info->bmiHeader.biSizeImage = GetBitmapSize(&info->bmiHeader);
    type.SetSampleSize(info->bmiHeader.biSizeImage);
    return type;
}

namespace {
const AMOVIESETUP_MEDIATYPE kSinkTypes[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kSinkPins[] = {
    {u"Input", TRUE, FALSE, FALSE, FALSE, nullptr, nullptr, 1, kSinkTypes}};
} // namespace

// MERIT_DO_NOT_USE keeps the graph manager from choosing this sink by itself when it renders a
// stream.
const AMOVIESETUP_FILTER kTestSinkSetup = {&kClsidTestSink, u"Test Sink", MERIT_DO_NOT_USE, 1,
                                           kSinkPins};

// Depends on both frame and offset, so a swapped frame or shifted data shows. Frame 2, offset 5
// gives 14 + 15 = 29; frame 40, offset 10 gives 310, which the mask cuts to 54.
BYTE PatternByte(LONG frame, LONG offset)
{
    return static_cast<BYTE>((frame * 7 + offset * 3) & 0xFF);
}

// Null when the filter has no pin of that id. A pin that is found carries a reference, which the
// caller must release.
IPin* PinOf(IBaseFilter* filter, const char16_t* id)
{
    IPin* pin = nullptr;
    filter->FindPin(id, &pin);
    return pin;
}

// Goes through the non-delegating query because that is what a bare CUnknown offers; the reference
// it takes belongs to the caller.
IBaseFilter* Make(CUnknown* object)
{
    IBaseFilter* filter = nullptr;
    object->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    return filter;
}

TestSource::TestSource(LONG frameCount, std::vector<CMediaType> offered)
    : CSource("Test source", nullptr, kClsidTestSource)
{
    new TestSourceStream(this, frameCount,
                         std::move(offered)); // registers itself; the filter owns it
}

TestSource::~TestSource() = default;

CUnknown* TestSource::CreateInstance(LPUNKNOWN, HRESULT* result)
{
    *result = S_OK;
    return new TestSource(3);
}

// The frame number counts from the clip's start, not from a seek: after a seek to frame 5,
// FailAt(3) has no effect. The cast holds because the constructor makes only a TestSourceStream.
void TestSource::FailAt(LONG frame, HRESULT hr)
{
    auto* stream = static_cast<TestSourceStream*>(m_paStreams.front());
    stream->failAt = frame;
    stream->failHr = hr;
}

TestSourceStream::TestSourceStream(TestSource* filter, LONG frameCount,
                                   std::vector<CMediaType> offered)
    : CSourceStream("Test source stream", nullptr, filter, u"Out"), mSource(filter),
      mFrameCount(frameCount), mOffered(std::move(offered))
{
    if (mOffered.empty())
        mOffered.push_back(MakeVideoType(MEDIASUBTYPE_RGB32));
}

TestSourceStream::~TestSourceStream() = default;

HRESULT TestSourceStream::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // Seeking is offered on the output pin, since that is where a downstream filter asks for it.
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT TestSourceStream::FillBuffer(IMediaSample* sample)
{
    // The counter moves on before the checks, so a failing frame is used up too. Failure is tested
    // before the end, so a failAt equal to the frame count wins over the normal finish.
    const LONG frame = mNextFrame++;
    if (frame == failAt)
        return failHr;
    // S_FALSE tells the base class to end the stream. With a count of 3, frames 0, 1 and 2 are
    // sent and the fourth call stops; a negative count never ends.
    if (mFrameCount >= 0 && frame >= mFrameCount)
        return S_FALSE;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const LONG size = sample->GetSize() < kFrameBytes ? sample->GetSize() : kFrameBytes;
    for (LONG i = 0; i < size; ++i)
        data[i] = PatternByte(frame, i);
    sample->SetActualDataLength(size);
    // Sample times count from the segment's start, media times from the clip's. After a seek to
    // frame 5, frame 6 runs from 1 to 2 frame times but has media time 6 to 7.
    REFERENCE_TIME start = (frame - mStartFrame) * kFrameTime;
    REFERENCE_TIME stop = start + kFrameTime;
    sample->SetTime(&start, &stop);
    LONGLONG mediaStart = frame;
    LONGLONG mediaStop = frame + 1;
    sample->SetMediaTime(&mediaStart, &mediaStop);
    sample->SetSyncPoint(TRUE);
    sample->SetDiscontinuity(frame == mStartFrame ? TRUE : FALSE);
    return S_OK;
}

HRESULT TestSourceStream::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    // This is a success code, so a caller walking the list must compare with S_OK to find the end.
    if (position >= static_cast<int>(mOffered.size()))
        return VFW_S_NO_MORE_ITEMS;
    *type = mOffered[static_cast<size_t>(position)];
    return S_OK;
}

// The proposed type must equal an offered one as a whole; sharing the major type and subtype is
// not enough.
HRESULT TestSourceStream::CheckMediaType(const CMediaType* type)
{
    for (const CMediaType& offered : mOffered)
        if (offered == *type)
            return S_OK;
    return S_FALSE;
}

HRESULT TestSourceStream::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    // The downstream request is only ever raised: at least two buffers, so one can be filled while
    // another is in use, and each big enough for a whole frame.
    ALLOCATOR_PROPERTIES wanted = *request;
    wanted.cBuffers = wanted.cBuffers < 2 ? 2 : wanted.cBuffers;
    wanted.cbBuffer = wanted.cbBuffer < kFrameBytes ? kFrameBytes : wanted.cbBuffer;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(&wanted, &actual);
}

HRESULT TestSourceStream::OnThreadCreate()
{
    // Counted on the filter, so a test can compare threads started with threads ended.
    ++mSource->threadsCreated;
    return S_OK;
}

HRESULT TestSourceStream::OnThreadDestroy()
{
    ++mSource->threadsDestroyed;
    return S_OK;
}

HRESULT TestSourceStream::OnThreadStartPlay()
{
    // A seek reaches the frame counter only here. The segment must go out before the first sample,
    // because the sink adds its start to sample times.
    mNextFrame = mStartFrame.load();
    return DeliverNewSegment(mStartFrame * kFrameTime, mFrameCount * kFrameTime, 1.0);
}

HRESULT TestSourceStream::GetCapabilities(DWORD* capabilities)
{
    *capabilities =
        AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration | AM_SEEKING_CanGetCurrentPos;
    return S_OK;
}
HRESULT TestSourceStream::CheckCapabilities(DWORD* capabilities)
{
    DWORD have = 0;
    GetCapabilities(&have);
    // S_OK needs every requested bit: absolute seeking plus duration passes, but adding one
    // capability the stream lacks gives S_FALSE.
    return (*capabilities & have) == *capabilities ? S_OK : S_FALSE;
}
HRESULT TestSourceStream::IsFormatSupported(const GUID* format)
{
    return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
}
HRESULT TestSourceStream::QueryPreferredFormat(GUID* format)
{
    *format = TIME_FORMAT_MEDIA_TIME;
    return S_OK;
}
HRESULT TestSourceStream::GetTimeFormat(GUID* format) { return QueryPreferredFormat(format); }
HRESULT TestSourceStream::IsUsingTimeFormat(const GUID* format)
{
    return IsFormatSupported(format);
}
HRESULT TestSourceStream::SetTimeFormat(const GUID* format)
{
    // S_FALSE would count as success to a caller using SUCCEEDED, so an unsupported format becomes
    // an error here.
    return IsFormatSupported(format) == S_OK ? S_OK : E_INVALIDARG;
}
HRESULT TestSourceStream::GetDuration(LONGLONG* duration)
{
    // An endless source has no duration; GetStopPosition and GetAvailable give the same answer
    // through this method.
    if (mFrameCount < 0)
        return E_NOTIMPL;
    *duration = mFrameCount * kFrameTime;
    return S_OK;
}
HRESULT TestSourceStream::GetStopPosition(LONGLONG* stop) { return GetDuration(stop); }
// The position of the next frame to be filled, which can be ahead of what the sink has received:
// with frames 0 and 1 filled it is two frame times.
HRESULT TestSourceStream::GetCurrentPosition(LONGLONG* current)
{
    *current = mNextFrame * kFrameTime;
    return S_OK;
}
HRESULT TestSourceStream::ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*)
{
    return E_NOTIMPL;
}
HRESULT TestSourceStream::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD)
{
    // Only an absolute current position is stored, rounded down to the frame that contains it: 2.5
    // frame times gives frame 2. Nothing is flushed or restarted here.
    if (current &&
        (currentFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning)
        mStartFrame = static_cast<LONG>(*current / kFrameTime);
    return S_OK;
}
HRESULT TestSourceStream::GetPositions(LONGLONG* current, LONGLONG* stop)
{
    if (current)
        GetCurrentPosition(current);
    // Either pointer may be null; the result is that of the stop query when a stop is asked for.
    return stop ? GetStopPosition(stop) : S_OK;
}
HRESULT TestSourceStream::GetAvailable(LONGLONG* earliest, LONGLONG* latest)
{
    if (earliest)
        *earliest = 0;
    return latest ? GetDuration(latest) : S_OK;
}
HRESULT TestSourceStream::SetRate(double rate) { return rate == 1.0 ? S_OK : E_INVALIDARG; }
HRESULT TestSourceStream::GetRate(double* rate)
{
    *rate = 1.0;
    return S_OK;
}
HRESULT TestSourceStream::GetPreroll(LONGLONG* preroll)
{
    *preroll = 0;
    return S_OK;
}

TestTransform::TestTransform() : CTransformFilter("Test transform", nullptr, kClsidTestTransform) {}
TestTransform::~TestTransform() = default;
CUnknown* TestTransform::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    *result = S_OK;
    (void)outer;
    return new TestTransform;
}

HRESULT TestTransform::Transform(IMediaSample* in, IMediaSample* out)
{
    BYTE* from = nullptr;
    BYTE* to = nullptr;
    in->GetPointer(&from);
    out->GetPointer(&to);
    const LONG length = in->GetActualDataLength();
    // Checked before any byte is written, because the loop trusts length for both buffers.
    if (length > out->GetSize())
        return E_FAIL;
    for (LONG i = 0; i < length; ++i)
        to[i] = static_cast<BYTE>(255 - from[i]);
    out->SetActualDataLength(length);
    return S_OK;
}

HRESULT TestTransform::CheckInputType(const CMediaType* input)
{
    return *input->Type() == MEDIATYPE_Video && *input->FormatType() == FORMAT_VideoInfo
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestTransform::CheckTransform(const CMediaType* input, const CMediaType* output)
{
    // Only byte values change, so the output must keep the input's exact type, the one
    // GetMediaType offers.
    return *input == *output ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TestTransform::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request)
{
    ALLOCATOR_PROPERTIES wanted = *request;
    wanted.cBuffers = wanted.cBuffers < 1 ? 1 : wanted.cBuffers;
    // Replaces the requested size instead of raising it. The input pin must be connected by now,
    // since its agreed type supplies the size.
    wanted.cbBuffer = static_cast<LONG>(InputPin()->CurrentMediaType().GetSampleSize());
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(&wanted, &actual);
}

HRESULT TestTransform::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    *type = InputPin()->CurrentMediaType();
    return S_OK;
}

HRESULT TestTransform::BeginFlush()
{
    // Counted before the base class passes the flush on downstream.
    ++flushes;
    return CTransformFilter::BeginFlush();
}

TestInPlace::TestInPlace()
    : CTransInPlaceFilter("Test in place", nullptr, kClsidTestInPlace, nullptr, true)
{}
TestInPlace::~TestInPlace() = default;
CUnknown* TestInPlace::CreateInstance(LPUNKNOWN, HRESULT* result)
{
    *result = S_OK;
    return new TestInPlace;
}

HRESULT TestInPlace::Transform(IMediaSample* sample)
{
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    for (LONG i = 0, n = sample->GetActualDataLength(); i < n; ++i)
        data[i] = static_cast<BYTE>(data[i] + 1);
    return S_OK;
}

HRESULT TestInPlace::CheckInputType(const CMediaType* input)
{
    return *input->Type() == MEDIATYPE_Video && *input->Subtype() == MEDIASUBTYPE_RGB32
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

TestSinkPin::TestSinkPin(TestSink* filter, CCritSec* lock, std::vector<CMediaType> preferred,
                         std::vector<CMediaType> accepted)
    : CBaseInputPin("Test sink pin", filter, lock, nullptr, u"In"), mSink(filter),
      mPreferred(std::move(preferred)), mAccepted(std::move(accepted))
{}

TestSinkPin::~TestSinkPin() = default;

HRESULT TestSinkPin::CheckMediaType(const CMediaType* type)
{
    // With no list given, any RGB32 video passes whatever its format block; with a list, the type
    // must equal an entry.
    if (mAccepted.empty())
        return *type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_RGB32 ? S_OK
                                                                                          : S_FALSE;
    for (const CMediaType& accepted : mAccepted)
        if (accepted == *type)
            return S_OK;
    return S_FALSE;
}

HRESULT TestSinkPin::GetMediaType(int position, CMediaType* type)
{
    if (position < 0)
        return E_INVALIDARG;
    // An empty preferred list proposes nothing, leaving the choice to the upstream pin's types.
    // This list is separate from the accepted one.
    if (position >= static_cast<int>(mPreferred.size()))
        return VFW_S_NO_MORE_ITEMS;
    *type = mPreferred[static_cast<size_t>(position)];
    return S_OK;
}

HRESULT TestSinkPin::Receive(IMediaSample* sample)
{
    // The base class must go first: it refuses samples while flushing or stopped and fills the
    // properties that SampleProps returns below. A refused sample leaves its result but no record.
    HRESULT hr = CBaseInputPin::Receive(sample);
    mSink->lastReceiveResult = hr;
    if (hr != S_OK)
        return hr;
    TestSink::Received record;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    record.bytes.assign(data, data + sample->GetActualDataLength());
    // A sample without times leaves both at -1.
    record.start = record.stop = -1;
    sample->GetTime(&record.start, &record.stop);
    record.discontinuity = sample->IsDiscontinuity() == S_OK;
    record.typeChanged = (SampleProps()->dwSampleFlags & AM_SAMPLE_TYPECHANGED) != 0;
    std::lock_guard<std::mutex> guard(mSink->lock);
    // Adding the segment's start gives a position in the clip: after a seek to frame 5, the first
    // sample stops at 1 frame time and the position becomes 6.
    mSink->position = record.stop + CurrentStartTime();
    mSink->received.push_back(std::move(record));
    if (mSink->holdSamples) {
        // The extra reference keeps the buffer from its allocator until ReleaseHeld. With two
        // buffers, holding both makes the source wait before its third frame.
        sample->AddRef();
        mSink->held.push_back(sample);
    }
    return S_OK;
}

HRESULT TestSinkPin::EndOfStream()
{
    HRESULT hr = CBaseInputPin::EndOfStream();
    if (hr != S_OK)
        return hr;
    {
        std::lock_guard<std::mutex> guard(mSink->lock);
        ++mSink->endOfStreams;
    }
    // Raised after the lock is dropped, so the graph's reaction, or a test woken by the event,
    // does not find it held.
    return mSink->NotifyEvent(EC_COMPLETE, S_OK, 0);
}

HRESULT TestSinkPin::BeginFlush()
{
    {
        std::lock_guard<std::mutex> guard(mSink->lock);
        ++mSink->flushes;
    }
    // Set before the base class starts refusing samples, and cleared in EndFlush before it accepts
    // them again.
    mSink->inFlush = true;
    return CBaseInputPin::BeginFlush();
}

HRESULT TestSinkPin::EndFlush()
{
    mSink->inFlush = false;
    return CBaseInputPin::EndFlush();
}

std::atomic<int> TestSink::sLive{0};

// Two locks are in play: mLock serves the base filter and pin, while the member named lock guards
// the records shared with the streaming thread.
TestSink::TestSink(std::vector<CMediaType> preferred, std::vector<CMediaType> accepted)
    : CBaseFilter("Test sink", nullptr, &mLock, kClsidTestSink),
      mPin(new TestSinkPin(this, &mLock, std::move(preferred), std::move(accepted)))
{
    ++sLive;
}

TestSink::~TestSink()
{
    // Held samples go back while the pin they came through still exists.
    ReleaseHeld();
    delete mPin;
    --sLive;
}

void TestSink::ReleaseHeld()
{
    std::vector<IMediaSample*> samples;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Swapped out under the lock but released outside it: a release can wake a streaming
        // thread waiting for a buffer, and that thread then needs this lock in Receive.
        samples.swap(held);
    }
    for (IMediaSample* sample : samples)
        sample->Release();
}

CUnknown* TestSink::CreateInstance(LPUNKNOWN, HRESULT* result)
{
    *result = S_OK;
    return new TestSink;
}

HRESULT TestSink::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    // The graph manager seeks through its renderers, so the sink must answer for this interface.
    if (riid == IID_IMediaSeeking)
        return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

// The sink's seeking: positions are its own; everything else goes upstream through the pin.
namespace {
// Null when the pin is unconnected or its peer cannot seek; otherwise the caller owns the returned
// reference.
IMediaSeeking* Upstream(CBasePin* pin)
{
    IPin* peer = pin->GetConnected();
    IMediaSeeking* seeking = nullptr;
    if (peer)
        peer->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking));
    return seeking;
}
} // namespace

// Forms the rest of a method body, with its own locals and the final return, so it fits once per
// method and must come last. The result is saved before the reference is released.
#define KT_UPSTREAM(call)                                                                          \
    IMediaSeeking* up = Upstream(mPin);                                                            \
    if (!up)                                                                                       \
        return E_NOTIMPL;                                                                          \
    HRESULT hr = up->call;                                                                         \
    up->Release();                                                                                 \
    return hr

HRESULT TestSink::GetCapabilities(DWORD* c) { KT_UPSTREAM(GetCapabilities(c)); }
HRESULT TestSink::CheckCapabilities(DWORD* c) { KT_UPSTREAM(CheckCapabilities(c)); }
HRESULT TestSink::IsFormatSupported(const GUID* f) { KT_UPSTREAM(IsFormatSupported(f)); }
HRESULT TestSink::QueryPreferredFormat(GUID* f) { KT_UPSTREAM(QueryPreferredFormat(f)); }
HRESULT TestSink::GetTimeFormat(GUID* f) { KT_UPSTREAM(GetTimeFormat(f)); }
HRESULT TestSink::IsUsingTimeFormat(const GUID* f) { KT_UPSTREAM(IsUsingTimeFormat(f)); }
HRESULT TestSink::SetTimeFormat(const GUID* f) { KT_UPSTREAM(SetTimeFormat(f)); }
HRESULT TestSink::GetDuration(LONGLONG* d) { KT_UPSTREAM(GetDuration(d)); }
HRESULT TestSink::GetStopPosition(LONGLONG* s) { KT_UPSTREAM(GetStopPosition(s)); }
HRESULT TestSink::GetCurrentPosition(LONGLONG* current)
{
    // Answered from the last received sample or seek, not from the source, which may have run
    // ahead.
    std::lock_guard<std::mutex> guard(lock);
    *current = position;
    return S_OK;
}
HRESULT TestSink::ConvertTimeFormat(LONGLONG* t, const GUID* tf, LONGLONG s, const GUID* sf)
{
    KT_UPSTREAM(ConvertTimeFormat(t, tf, s, sf));
}
HRESULT TestSink::SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf)
{
    // Stored before the call upstream, so the new position shows at once, even if upstream
    // refuses. The inner block drops the lock before that call.
    if (c && (cf & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning) {
        std::lock_guard<std::mutex> guard(lock);
        position = *c;
    }
    KT_UPSTREAM(SetPositions(c, cf, s, sf));
}
HRESULT TestSink::GetPositions(LONGLONG* c, LONGLONG* s)
{
    if (c)
        GetCurrentPosition(c);
    return s ? GetStopPosition(s) : S_OK;
}
HRESULT TestSink::GetAvailable(LONGLONG* e, LONGLONG* l) { KT_UPSTREAM(GetAvailable(e, l)); }
// The upstream stream decides; TestSourceStream takes 1.0 alone.
HRESULT TestSink::SetRate(double r) { KT_UPSTREAM(SetRate(r)); }
HRESULT TestSink::GetRate(double* r) { KT_UPSTREAM(GetRate(r)); }
HRESULT TestSink::GetPreroll(LONGLONG* p) { KT_UPSTREAM(GetPreroll(p)); }

} // namespace kttest
