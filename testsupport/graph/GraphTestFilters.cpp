/*
 * Supplies small DirectShow filters that tests create by class id: a source that pushes numbered
 * frames, a pass-through, a sink that counts what reaches it, and a splitter that only offers
 * types. Tests talk to them through process-wide objects instead of the filters themselves. The
 * source and the splitter copy their settings when constructed, so those must be filled in before
 * creation, and a new sink resets the counters, so results must be read before the next one is
 * made. RegisterTestFilters has to run before a class id can be resolved.
 */
#include "testsupport/graph/GraphTestFilters.h"

#include <cstring>

#include "graph/base/UDirectShowUtils.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CBaseOutputPin.h"
#include "platform/dshow/CSource.h"
#include "platform/dshow/CTransInPlaceFilter.h"

namespace graphtest {

// Returns the same object on each call, built on first use. A source takes a copy, so a later
// change reaches the next source and not one that already exists.
SGraphTestSettings& Settings()
{
    static SGraphTestSettings settings;
    return settings;
}

SSinkCounters& SinkCounters()
{
    static SSinkCounters counters;
    return counters;
}

// The list keeps its contents from one test to the next until a caller changes it, and a splitter
// copies it during construction.
std::vector<CMediaType>& SplitterVideoTypes()
{
    static std::vector<CMediaType> types;
    return types;
}

std::vector<CMediaType>& SplitterAudioTypes()
{
    static std::vector<CMediaType> types;
    return types;
}

// Channels and bits are narrowed to char on the way to MakeAudioInfo, so they must fit one: 2
// channels of 16 bits do.
CMediaType AudioType(ULONG rate, WORD channels, WORD bits)
{
    CMediaType type(&MEDIATYPE_Audio);
    type.SetSubtype(&MEDIASUBTYPE_PCM);
    type.SetFormatType(&FORMAT_WaveFormatEx);
    UDirectShowUtils::MakeAudioInfo(&type, rate, static_cast<char>(channels),
                                    static_cast<char>(bits));
    return type;
}

// Builds a new value on each call. The source pin offers it, checks against it and sizes its
// buffers from it, so these three agree as long as they all come here.
CMediaType SourceType()
{
    CMediaType type(&MEDIATYPE_Video);
    UDirectShowUtils::MakeVideoInfo(&type, kColorRgb32, false, kWidth, kHeight);
    // MakeVideoInfo has to come first, since it makes the format block that this cast writes into.
    // The unit is 100 ns, so 400,000 is 40 ms, or 25 frames a second.
    reinterpret_cast<VIDEOINFO*>(type.Format())->AvgTimePerFrame = kFrameTime;
    return type;
}

namespace {

class CTestSource;

// The output pin: pushes frames from the start frame on; seeks in media time.
class CTestStream : public CSourceStream, public IMediaSeeking {
public:
    CTestStream(CSource* filter, const SGraphTestSettings& settings)
        : CSourceStream("test stream", nullptr, filter, u"Output"), mSettings(settings)
    {}
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override
    {
        // Seeking is offered by the pin itself, so a query on the output pin finds it; other ids
        // go on to the stream base class.
        if (IsEqualGUID(riid, IID_IMediaSeeking))
            return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
        return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
    }

    // Makes one frame per call on the streaming thread. S_FALSE is not an error here: it tells the
    // base class's loop to end the stream.
    HRESULT FillBuffer(IMediaSample* sample) override
    {
        // The counter moves on even in the call that ends the stream. With 25 frames, calls 1 to
        // 25 read 0 to 24 and the next one reads 25 and stops.
        const LONG frame = mNext++;
        // Tested before the frame count, so a failAt of 25 in a stream of 25 frames still raises
        // the error, on the call that would otherwise just end. A larger failAt is not reached
        // when playing from the start.
        if (frame == mSettings.failAt) {
            // The error is raised before the stream ends, as a reader that fails reports it.
            m_pFilter->NotifyEvent(EC_ERRORABORT, mSettings.failHr, 0);
            return S_FALSE;
        }
        if (frame >= mSettings.frameCount)
            return S_FALSE;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const LONG size = sample->GetSize();
        // Fills the whole picture with the low byte of the frame number, so a test can tell frames
        // apart: frame 3 is all 0x03, and the pattern repeats after 256 frames.
        std::memset(data, frame & 0xFF, static_cast<size_t>(size));
        sample->SetActualDataLength(size);
        // Times count from frame 0 of the media and not from the seek position. Playing from frame
        // 10 stamps the first sample 4,000,000 to 4,400,000.
        REFERENCE_TIME start = frame * kFrameTime;
        REFERENCE_TIME stop = start + kFrameTime;
        sample->SetTime(&start, &stop);
        sample->SetSyncPoint(TRUE);
        return S_OK;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override
    {
        if (position < 0)
            return E_INVALIDARG;
        if (position > 0)
            return VFW_S_NO_MORE_ITEMS;
        *type = SourceType();
        return S_OK;
    }
    // Compares with a fresh copy of the one type GetMediaType offers, so a type that differs in
    // the comparison is turned down with S_FALSE.
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        return *type == SourceType() ? S_OK : S_FALSE;
    }
    // Raises the request where it is too small and keeps larger wishes: at least two buffers, each
    // holding at least a frame. A picture of 8 by 4 pixels at 4 bytes each needs 128 bytes.
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        ALLOCATOR_PROPERTIES wanted = *request;
        wanted.cBuffers = wanted.cBuffers < 2 ? 2 : wanted.cBuffers;
        const LONG frameBytes = static_cast<LONG>(SourceType().GetSampleSize());
        wanted.cbBuffer = wanted.cbBuffer < frameBytes ? frameBytes : wanted.cbBuffer;
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(&wanted, &actual);
    }
    HRESULT OnThreadStartPlay() override
    {
        // Each start of play goes back to the last seek position, so a graph that is stopped and
        // played again repeats the same frames instead of carrying on at the end.
        mNext = mStart.load();
        return S_OK;
    }

    // IMediaSeeking, media time only.
    HRESULT GetCapabilities(DWORD* caps) override
    {
        *caps =
            AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetDuration;
        return S_OK;
    }
    HRESULT CheckCapabilities(DWORD* caps) override { return *caps == 0 ? S_OK : S_OK; }
    HRESULT IsFormatSupported(const GUID* format) override
    {
        return IsEqualGUID(*format, TIME_FORMAT_MEDIA_TIME) ? S_OK : S_FALSE;
    }
    HRESULT QueryPreferredFormat(GUID* format) override { return GetTimeFormat(format); }
    HRESULT GetTimeFormat(GUID* format) override
    {
        *format = TIME_FORMAT_MEDIA_TIME;
        return S_OK;
    }
    HRESULT IsUsingTimeFormat(const GUID* format) override { return IsFormatSupported(format); }
    HRESULT SetTimeFormat(const GUID* format) override
    {
        return IsEqualGUID(*format, TIME_FORMAT_MEDIA_TIME) ? S_OK : E_INVALIDARG;
    }
    HRESULT GetDuration(LONGLONG* duration) override
    {
        *duration = mSettings.frameCount * kFrameTime;
        return S_OK;
    }
    // A negative mStop means no stop was set, and the duration stands in for it: 25 frames give
    // 10,000,000 units, one second.
    HRESULT GetStopPosition(LONGLONG* stop) override
    {
        if (mStop.load() >= 0) {
            *stop = mStop;
            return S_OK;
        }
        return GetDuration(stop);
    }
    // Reports the start of the frame to be made next, which is ahead of what the sink has received
    // while samples are in flight.
    HRESULT GetCurrentPosition(LONGLONG* current) override
    {
        *current = mNext.load() * kFrameTime;
        return S_OK;
    }
    // Media time is the one format SetTimeFormat takes, so the value passes through and both
    // format arguments are ignored.
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID*, LONGLONG source, const GUID*) override
    {
        *target = source;
        return S_OK;
    }
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                         DWORD stopFlags) override
    {
        // The mask strips modifier bits from the flags before the comparison. Only absolute
        // positions are taken; with other kinds, or a null pointer, the old value stays. The
        // division rounds down to a whole frame: 1,000,000 / 400,000 gives frame 2, which starts
        // at 800,000.
        if ((currentFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning &&
            current != nullptr) {
            mStart = static_cast<LONG>(*current / kFrameTime);
            // Moves the live counter too, so GetCurrentPosition shows the new place before the
            // streaming thread starts.
            mNext = mStart.load();
        }
        if ((stopFlags & AM_SEEKING_PositioningBitsMask) == AM_SEEKING_AbsolutePositioning &&
            stop != nullptr)
            mStop = *stop;
        return S_OK;
    }
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override
    {
        GetCurrentPosition(current);
        return GetStopPosition(stop);
    }
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override
    {
        *earliest = 0;
        return GetDuration(latest);
    }
    HRESULT SetRate(double rate) override { return rate == 1.0 ? S_OK : E_INVALIDARG; }
    HRESULT GetRate(double* rate) override
    {
        *rate = 1.0;
        return S_OK;
    }
    HRESULT GetPreroll(LONGLONG* preroll) override
    {
        *preroll = 0;
        return S_OK;
    }

private:
    SGraphTestSettings mSettings;
    // Atomic because seek calls come from the application's thread while FillBuffer advances the
    // counter on the streaming thread.
    std::atomic<LONG> mStart{0};
    std::atomic<LONG> mNext{0};
    std::atomic<LONGLONG> mStop{-1}; // -1: the end
};

class CTestSource : public CSource {
public:
    CTestSource() : CSource("test source", nullptr, kClsidTestSource)
    {
        new CTestStream(this, Settings()); // registers itself; the filter owns it
    }
};

class CTestInPlace : public CTransInPlaceFilter {
public:
    // The final false tells the base class that samples are not modified, which fits the empty
    // Transform and lets read-only buffers pass without a copy.
    CTestInPlace()
        : CTransInPlaceFilter("test in place", nullptr, kClsidTestInPlace, nullptr, false)
    {}
    HRESULT Transform(IMediaSample*) override { return S_OK; }
    HRESULT CheckInputType(const CMediaType* input) override
    {
        return IsEqualGUID(*input->Type(), MEDIATYPE_Video) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
};

class CTestSink;

// Takes any video type but proposes none, so the type of a connection has to come from the
// upstream pin.
class CTestSinkPin : public CBaseInputPin {
public:
    CTestSinkPin(CBaseFilter* filter, CCritSec* lock)
        : CBaseInputPin("test sink pin", filter, lock, nullptr, u"Input")
    {}
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        return IsEqualGUID(*type->Type(), MEDIATYPE_Video) ? S_OK : S_FALSE;
    }
    HRESULT GetMediaType(int, CMediaType*) override { return VFW_S_NO_MORE_ITEMS; }
    HRESULT Receive(IMediaSample* sample) override
    {
        // The base class decides first whether the pin may take data. A sample it turns down, for
        // instance during a flush, goes back with its result and is not counted.
        const HRESULT hr = CBaseInputPin::Receive(sample);
        if (hr != S_OK)
            return hr;
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        // The old count is tested, so GetTime is called for the first sample only. If that one
        // carries no time, firstStart stays at -1 and later samples do not fill it in.
        if (SinkCounters().samples++ == 0 && SUCCEEDED(sample->GetTime(&start, &stop)))
            SinkCounters().firstStart = start;
        return S_OK;
    }
    // Counts before sending the event, so a test woken by the completion already sees the new
    // count. A renderer has to send EC_COMPLETE, because the graph waits for it before it reports
    // the end to the application.
    HRESULT EndOfStream() override
    {
        const HRESULT hr = CBaseInputPin::EndOfStream();
        ++SinkCounters().endOfStreams;
        m_pFilter->NotifyEvent(EC_COMPLETE, S_OK, 0);
        return hr;
    }
};

class CTestSink : public CBaseFilter {
public:
    CTestSink()
        : CBaseFilter("test sink", nullptr, &mLock, kClsidTestSink),
          mPin(new CTestSinkPin(this, &mLock))
    {
        SinkCounters().samples = 0;
        SinkCounters().endOfStreams = 0;
        SinkCounters().firstStart = -1;
    }
    // The pin is deleted in the destructor's body, while the lock it was given still exists.
    ~CTestSink() override { delete mPin; }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override { return index == 0 ? mPin : nullptr; }

private:
    CCritSec mLock;
    CTestSinkPin* mPin;
};

// An output pin that offers a fixed list of types and streams nothing.
class CTestOfferingPin : public CBaseOutputPin {
public:
    CTestOfferingPin(CBaseFilter* filter, CCritSec* lock, LPCWSTR name,
                     std::vector<CMediaType> offered)
        : CBaseOutputPin("test offering pin", filter, lock, nullptr, name),
          mOffered(std::move(offered))
    {}
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        for (const CMediaType& offered : mOffered)
            if (offered == *type)
                return S_OK;
        return S_FALSE;
    }
    // The enumeration ends at the list's size: with two types, positions 0 and 1 give a type and 2
    // says there are no more. An empty list offers nothing at once.
    HRESULT GetMediaType(int position, CMediaType* type) override
    {
        if (position < 0)
            return E_INVALIDARG;
        if (position >= static_cast<int>(mOffered.size()))
            return VFW_S_NO_MORE_ITEMS;
        *type = mOffered[static_cast<size_t>(position)];
        return S_OK;
    }
    // No data flows, so one small buffer is enough to let a connection succeed. Alignment and
    // prefix stay as the other side asked.
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        ALLOCATOR_PROPERTIES wanted = *request;
        wanted.cBuffers = 1;
        wanted.cbBuffer = 4096;
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(&wanted, &actual);
    }

private:
    std::vector<CMediaType> mOffered;
};

class CAnyInputPin : public CBaseInputPin {
public:
    CAnyInputPin(CBaseFilter* filter, CCritSec* lock)
        : CBaseInputPin("any input", filter, lock, nullptr, u"Input")
    {}
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }
    HRESULT GetMediaType(int, CMediaType*) override { return VFW_S_NO_MORE_ITEMS; }
};

class CTestSplitter : public CBaseFilter {
public:
    CTestSplitter() : CBaseFilter("test splitter", nullptr, &mLock, kClsidTestSplitter)
    {
        // The index is the pin order that callers see, so it must stay input, video, audio. The
        // offered types are fixed here for the splitter's life.
        mPins[0] = new CAnyInputPin(this, &mLock);
        mPins[1] = new CTestOfferingPin(this, &mLock, u"Video Out", SplitterVideoTypes());
        mPins[2] = new CTestOfferingPin(this, &mLock, u"Audio Out", SplitterAudioTypes());
    }
    ~CTestSplitter() override
    {
        for (CBasePin* pin : mPins)
            delete pin;
    }
    int GetPinCount() override { return 3; }
    CBasePin* GetPin(int index) override
    {
        return index >= 0 && index < 3 ? mPins[index] : nullptr;
    }

private:
    CCritSec mLock;
    CBasePin* mPins[3];
};

// The factory function for a test filter. A new object has no references, so one is held during
// the query. Releasing it leaves the caller's reference on success, and destroys the object when
// the interface is not supported.
template <typename T>
HRESULT Make(IUnknown* outer, REFIID riid, void** ppv)
{
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    T* object = new T();
    object->NonDelegatingAddRef();
    const HRESULT hr = object->NonDelegatingQueryInterface(riid, ppv);
    object->NonDelegatingRelease();
    return hr;
}

} // namespace

void RegisterTestFilters()
{
    // The initialiser of a function-local static runs once, even with several threads calling, so
    // repeated calls do not register the classes again.
    static const bool registered = [] {
        ComRegisterClass(kClsidTestSource, &Make<CTestSource>);
        ComRegisterClass(kClsidTestInPlace, &Make<CTestInPlace>);
        ComRegisterClass(kClsidTestSink, &Make<CTestSink>);
        ComRegisterClass(kClsidTestSplitter, &Make<CTestSplitter>);
        return true;
    }();
    (void)registered;
}

} // namespace graphtest
