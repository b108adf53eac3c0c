// The colour converter and the pulse regulator where they change nothing (same size, format and
// rate): their cost per 720x576 YUY2 frame, fed by a source pin of the benchmark's own into a
// sink that only takes the sample, against the anchor, one copy of that frame, measured in the
// same run. The table at the end prints each filter's time per frame and its ratio to the copy
// (the target: below 0.05, no copy of the picture).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "filters/pace/CPulseRegulatorFilter.h"
#include "filters/video/CColorConverterFilter.h"
#include "graph/base/UDirectShowUtils.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowRuntime.h"

namespace {

constexpr unsigned short kWidth = 720;
constexpr unsigned short kHeight = 576;
// YUY2 takes two bytes a pixel, so a frame is 720 * 576 * 2 = 829440 bytes.
constexpr LONG kFrameBytes = kWidth * kHeight * 2;
// In units of 100 ns: 40 ms, or 25 frames a second, the rate BM_PulseRegulator sets.
constexpr REFERENCE_TIME kFrameTime = 400000;

DEFINE_GUID(kClsidBenchFeeder, 0x6E3B1F20, 0x41A7, 0x4C3E, 0x9D, 0x51, 0x27, 0x0B, 0x8C, 0x44, 0x19,
            0xA1);
DEFINE_GUID(kClsidBenchSink, 0x6E3B1F21, 0x41A7, 0x4C3E, 0x9D, 0x51, 0x27, 0x0B, 0x8C, 0x44, 0x19,
            0xA1);

CMediaType FrameType()
{
    CMediaType type(&MEDIATYPE_Video);
    UDirectShowUtils::MakeVideoInfo(&type, kColorYuy2, true, kWidth, kHeight);
    // Written after MakeVideoInfo, which has to lay out the format block first.
    reinterpret_cast<VIDEOINFOHEADER*>(type.Format())->AvgTimePerFrame = kFrameTime;
    return type;
}

class CFeeder;

// Offers one type and accepts no other, so a connection cannot settle on a different format and
// bring a conversion into the measurement.
class CFeederPin final : public CBaseOutputPin {
public:
    CFeederPin(CBaseFilter* filter, CCritSec* lock, HRESULT* result)
        : CBaseOutputPin("Bench feeder pin", filter, lock, result, u"Output")
    {}
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        return *type == FrameType() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override
    {
        if (position != 0)
            return VFW_S_NO_MORE_ITEMS;
        *type = FrameType();
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override
    {
        // A request for more than four buffers is kept, a smaller one is raised to four. Each
        // buffer holds exactly one frame.
        request->cBuffers = request->cBuffers < 4 ? 4 : request->cBuffers;
        request->cbBuffer = kFrameBytes;
        request->cbAlign = 1;
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(request, &actual);
    }
};

// Has no streaming thread: the loop in RunThrough fetches the buffers and delivers them through
// Pin() on the benchmark's own thread.
class CFeeder final : public CBaseFilter {
public:
    CFeeder() : CBaseFilter("Bench feeder", nullptr, &mLock, kClsidBenchFeeder)
    {
        HRESULT hr = S_OK;
        mPin = new CFeederPin(this, &mLock, &hr);
    }
    ~CFeeder() override { delete mPin; }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override { return index == 0 ? mPin : nullptr; }
    CFeederPin* Pin() { return mPin; }

private:
    CCritSec mLock;
    CFeederPin* mPin;
};

class CSinkPin final : public CBaseInputPin {
public:
    CSinkPin(CBaseFilter* filter, CCritSec* lock, HRESULT* result)
        : CBaseInputPin("Bench sink pin", filter, lock, result, u"Input")
    {}
    HRESULT CheckMediaType(const CMediaType* type) override
    {
        return type->majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT Receive(IMediaSample* sample) override
    {
        // Counted before the base class decides on the sample, so this is the number of arrivals.
        // RunThrough compares it with the iterations.
        ++received;
        return CBaseInputPin::Receive(sample);
    }
    long received = 0;
};

class CSink final : public CBaseFilter {
public:
    CSink() : CBaseFilter("Bench sink", nullptr, &mLock, kClsidBenchSink)
    {
        HRESULT hr = S_OK;
        mPin = new CSinkPin(this, &mLock, &hr);
    }
    ~CSink() override { delete mPin; }
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override { return index == 0 ? mPin : nullptr; }
    CSinkPin* Pin() { return mPin; }

private:
    CCritSec mLock;
    CSinkPin* mPin;
};

// RunThrough uses index 0 for a filter's input and 1 for its output. Skip moves the enumerator
// past the earlier pins, and Next then adds the reference that the caller must release.
IPin* PinOf(IBaseFilter* filter, int index)
{
    IEnumPins* pins = nullptr;
    filter->EnumPins(&pins);
    IPin* pin = nullptr;
    pins->Skip(static_cast<ULONG>(index));
    pins->Next(1, &pin, nullptr);
    pins->Release();
    return pin; // one reference for the caller
}

// Feeds frames through the filter (null: the feeder straight into the sink) in a running graph.
void RunThrough(benchmark::State& state, IBaseFilter* filter)
{
    CoInitialize(nullptr);
    DShowRuntimeInitialize();
    IGraphBuilder* graph = nullptr;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(&graph));
    auto* feeder = new CFeeder();
    auto* sink = new CSink();
    // These references keep feeder and sink alive beyond the graph's own. They are given up at the
    // end, after the graph has been released.
    feeder->NonDelegatingAddRef();
    sink->NonDelegatingAddRef();
    graph->AddFilter(feeder, u"Feeder");
    graph->AddFilter(sink, u"Sink");
    bool connected = false;
    if (filter != nullptr) {
        graph->AddFilter(filter, u"Filter");
        IPin* in = PinOf(filter, 0);
        IPin* out = PinOf(filter, 1);
        const CMediaType type = FrameType();
        // The feeder's side is connected with the exact frame type. The null type on the other
        // side leaves the choice to the filter and the sink.
        connected = SUCCEEDED(graph->ConnectDirect(feeder->Pin(), in, &type)) &&
                    SUCCEEDED(graph->ConnectDirect(out, sink->Pin(), nullptr));
        in->Release();
        out->Release();
    } else {
        const CMediaType type = FrameType();
        connected = SUCCEEDED(graph->ConnectDirect(feeder->Pin(), sink->Pin(), &type));
    }
    IMediaFilter* control = nullptr;
    graph->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&control));
    // Without a reference clock there is no presentation time to wait for, so the loop measures
    // work and not the 40 ms pace of the stamps.
    control->SetSyncSource(nullptr);
    IMediaControl* run = nullptr;
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&run));
    // A failure only marks the benchmark as skipped. Both branches go on to the same cleanup
    // below.
    if (!connected || FAILED(run->Run())) {
        state.SkipWithError("the graph did not connect or run");
    } else {
        REFERENCE_TIME start = 0;
        // One iteration is one frame, with all the graph setup outside the timing. The picture
        // bytes are not written here, so the time is that of the delivery alone. The stamps follow
        // without a gap: 0 to 400000, then 400000 to 800000.
        for (auto _ : state) {
            IMediaSample* sample = nullptr;
            feeder->Pin()->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
            REFERENCE_TIME stop = start + kFrameTime;
            sample->SetTime(&start, &stop);
            sample->SetActualDataLength(kFrameBytes);
            feeder->Pin()->Deliver(sample);
            // Gives up the loop's reference. Without this the allocator would run out of buffers
            // and GetDeliveryBuffer would block.
            sample->Release();
            start = stop;
        }
        // One frame may be outstanding at the end: after 1000 iterations 999 arrivals pass and 998
        // are an error.
        if (sink->Pin()->received < static_cast<long>(state.iterations()) - 1)
            state.SkipWithError("frames were lost on the way");
    }
    // The graph stops before anything is released, and COM is closed only after the last interface
    // has gone.
    run->Stop();
    run->Release();
    control->Release();
    graph->Release();
    feeder->NonDelegatingRelease();
    sink->NonDelegatingRelease();
    CoUninitialize();
}

void BM_FrameCopy(benchmark::State& state)
{
    // Both buffers are filled before the timing starts, so the loop does not pay for their first
    // use.
    std::vector<BYTE> from(kFrameBytes, 1);
    std::vector<BYTE> to(kFrameBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // This and the clobber below make the compiler treat the copy as used. Otherwise it could
        // drop the memcpy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// The cost of feeder, graph and sink alone, which main subtracts from each filter's time.
void BM_Delivery(benchmark::State& state) { RunThrough(state, nullptr); }

void BM_ColorConverter(benchmark::State& state)
{
    HRESULT hr = S_OK;
    CUnknown* object = CColorConverterFilter::CreateInstance(nullptr, &hr);
    IBaseFilter* filter = nullptr;
    // The reference gained here is the one released after the run, so the filter outlives the
    // graph that RunThrough builds and releases.
    object->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    RunThrough(state, filter);
    filter->Release();
}

void BM_PulseRegulator(benchmark::State& state)
{
    HRESULT hr = S_OK;
    CUnknown* object = CPulseRegulatorFilter::CreateInstance(nullptr, &hr);
    IBaseFilter* filter = nullptr;
    object->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    // 25 frames a second match the 400000 units of each fed frame, which leaves the regulator no
    // rate to change. It is set before the graph runs.
    static_cast<CPulseRegulatorFilter*>(object)->SetFrameRate(25.0);
    RunThrough(state, filter);
    filter->Release();
}

// The function names are the keys under which main looks up the times, so renaming one means
// changing it there too.
BENCHMARK(BM_FrameCopy);
BENCHMARK(BM_Delivery);
BENCHMARK(BM_ColorConverter);
BENCHMARK(BM_PulseRegulator);

// Keeps each benchmark's time per frame for the table (the median when repeated).
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Failed runs and aggregates other than the median are passed over. A later entry
        // overwrites an earlier one, and the library reports aggregates after the single runs, so
        // the median is what stays.
        for (const Run& run : runs)
            if (!run.error_occurred &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                mTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> mTimes; // nanoseconds per frame
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that was filtered out or failed has no entry, and operator[] then yields 0. The
    // table guards its division against that.
    const double copy = reporter.mTimes["BM_FrameCopy"];
    const double delivery = reporter.mTimes["BM_Delivery"];
    std::printf("\n| filter, 720x576 YUY2, nothing to change | ns per frame | added to a plain "
                "delivery | ratio to one frame copy (%.0f ns) |\n|---|---|---|---|\n",
                copy);
    for (const char* name : {"BM_ColorConverter", "BM_PulseRegulator"}) {
        const double time = reporter.mTimes[name];
        // Noise can put a filter below the plain delivery, and the difference then counts as 0.
        // With a delivery of 250 ns, a filter at 300 ns and a copy of 50000 ns, the row shows 50
        // added and the ratio 0.001.
        const double added = time > delivery ? time - delivery : 0.0;
        // Adding 3 to the name skips its "BM_" prefix.
        std::printf("| %s | %.0f | %.0f | %.3f |\n", name + 3, time, added,
                    copy > 0 ? added / copy : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
