#pragma once
// Small filters of the tests' own, each over one base class: a pushing source (CSource), a
// byte-inverting transform (CTransformFilter), an in-place adder (CTransInPlaceFilter) and a
// recording sink (CBaseFilter with a CBaseInputPin). Frames are tiny RGB32 pictures whose
// bytes follow a pattern the tests can recompute.
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/dshow/CSource.h"
#include "platform/dshow/CTransInPlaceFilter.h"
#include "platform/dshow/CTransformFilter.h"
#include "platform/dshow/FilterRegistration.h"

namespace kttest {

DEFINE_GUID(kClsidTestSource, 0x5A0C1E01, 0x7D2B, 0x4E61, 0x9F, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66,
            0x01);
DEFINE_GUID(kClsidTestTransform, 0x5A0C1E01, 0x7D2B, 0x4E61, 0x9F, 0x10, 0x22, 0x33, 0x44, 0x55,
            0x66, 0x02);
DEFINE_GUID(kClsidTestInPlace, 0x5A0C1E01, 0x7D2B, 0x4E61, 0x9F, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66,
            0x03);
DEFINE_GUID(kClsidTestSink, 0x5A0C1E01, 0x7D2B, 0x4E61, 0x9F, 0x10, 0x22, 0x33, 0x44, 0x55, 0x66,
            0x04);

constexpr LONG kWidth = 4;
constexpr LONG kHeight = 2;
constexpr LONG kFrameBytes = kWidth * kHeight * 4;
constexpr REFERENCE_TIME kFrameTime = 400000; // 25 frames a second

// A video type of the given subtype with a VIDEOINFOHEADER for kWidth x kHeight.
CMediaType MakeVideoType(const GUID& subtype, WORD bitCount = 32);
// The sink's setup record ("Test Sink", one video input pin), for tests that register it.
extern const AMOVIESETUP_FILTER kTestSinkSetup;
// The byte at offset of frame number frame as the source writes it.
BYTE PatternByte(LONG frame, LONG offset);

// Source: one pin "Out" offering its types in order; pushes frameCount frames (-1: endless),
// or fails with failHr at frame failAt. Its pin answers IMediaSeeking in media time.
class TestSource : public CSource {
public:
    TestSource(LONG frameCount, std::vector<CMediaType> offered = {});
    virtual ~TestSource();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    void FailAt(LONG frame, HRESULT hr);
    std::atomic<int> threadsCreated{0};
    std::atomic<int> threadsDestroyed{0};
};

class TestSourceStream : public CSourceStream, public IMediaSeeking {
public:
    TestSourceStream(TestSource* filter, LONG frameCount, std::vector<CMediaType> offered);
    virtual ~TestSourceStream();
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT FillBuffer(IMediaSample* sample) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT OnThreadCreate() override;
    HRESULT OnThreadDestroy() override;
    HRESULT OnThreadStartPlay() override;

    // IMediaSeeking (media time only)
    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const GUID* format) override;
    HRESULT QueryPreferredFormat(GUID* format) override;
    HRESULT GetTimeFormat(GUID* format) override;
    HRESULT IsUsingTimeFormat(const GUID* format) override;
    HRESULT SetTimeFormat(const GUID* format) override;
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                              const GUID* sourceFormat) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                         DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(LONGLONG* preroll) override;

    LONG failAt = -1;
    HRESULT failHr = S_OK;

private:
    TestSource* mSource;
    LONG mFrameCount;
    std::vector<CMediaType> mOffered;
    std::atomic<LONG> mNextFrame{0};
    std::atomic<LONG> mStartFrame{0};
};

// Transform: same type out as in; each output byte is 255 - input byte.
class TestTransform : public CTransformFilter {
public:
    TestTransform();
    virtual ~TestTransform();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    std::atomic<int> startedStreaming{0};
    std::atomic<int> flushes{0};
    HRESULT BeginFlush() override;
};

// In place: adds 1 to every byte; accepts RGB32 video only.
class TestInPlace : public CTransInPlaceFilter {
public:
    TestInPlace();
    virtual ~TestInPlace();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    HRESULT Transform(IMediaSample* sample) override;
    HRESULT CheckInputType(const CMediaType* input) override;
};

class TestSink;

class TestSinkPin : public CBaseInputPin {
public:
    TestSinkPin(TestSink* filter, CCritSec* lock, std::vector<CMediaType> preferred,
                std::vector<CMediaType> accepted);
    virtual ~TestSinkPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

private:
    TestSink* mSink;
    std::vector<CMediaType> mPreferred;
    std::vector<CMediaType> mAccepted; // empty: RGB32 video of any format
};

// Sink: records every sample's bytes and times; raises EC_COMPLETE at end of stream. Answers
// IMediaSeeking for its stream position (the end time of the last sample).
class TestSink : public CBaseFilter, public IMediaSeeking {
public:
    TestSink(std::vector<CMediaType> preferred = {}, std::vector<CMediaType> accepted = {});
    virtual ~TestSink();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override { return index == 0 ? mPin : nullptr; }

    HRESULT GetCapabilities(DWORD* capabilities) override;
    HRESULT CheckCapabilities(DWORD* capabilities) override;
    HRESULT IsFormatSupported(const GUID* format) override;
    HRESULT QueryPreferredFormat(GUID* format) override;
    HRESULT GetTimeFormat(GUID* format) override;
    HRESULT IsUsingTimeFormat(const GUID* format) override;
    HRESULT SetTimeFormat(const GUID* format) override;
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                              const GUID* sourceFormat) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                         DWORD stopFlags) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetPreroll(LONGLONG* preroll) override;

    struct Received {
        std::vector<BYTE> bytes;
        REFERENCE_TIME start;
        REFERENCE_TIME stop;
        bool discontinuity;
        bool typeChanged; // a media type came attached to the sample
    };
    std::mutex lock; // guards the records below
    std::vector<Received> received;
    int endOfStreams = 0;
    int flushes = 0;
    REFERENCE_TIME position = 0;
    std::atomic<bool> inFlush{false};
    std::atomic<HRESULT> lastReceiveResult{S_OK};
    static std::atomic<int> sLive; // sinks alive now
    // Keeps a reference on every sample received (starving the upstream allocator) until
    // ReleaseHeld; guarded by lock.
    bool holdSamples = false;
    std::vector<IMediaSample*> held;
    void ReleaseHeld();

private:
    friend class TestSinkPin;
    CCritSec mLock;
    TestSinkPin* mPin;
};

// Releases an interface on scope exit.
template <class T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    explicit Ref(T* value) : p(value) {}
    Ref(Ref&& other) noexcept : p(other.p) { other.p = nullptr; }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref()
    {
        if (p)
            p->Release();
    }
    T** out() { return &p; }
    void** outVoid() { return reinterpret_cast<void**>(&p); }
    T* operator->() const { return p; }
    T* get() const { return p; }
};

// The pin of a filter with the given id, referenced.
IPin* PinOf(IBaseFilter* filter, const char16_t* id);
// Makes a filter object and hands out its IBaseFilter with one reference.
IBaseFilter* Make(CUnknown* object);

} // namespace kttest
