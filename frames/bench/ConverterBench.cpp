// CVideoConverter against libswscale's point scaler doing the same work, one thread, at the
// picture sizes of PAL and NTSC. Each pair runs in one process; the table at the end gives the
// time of each side per frame and their ratio (ours / libswscale; below 1.0 is faster).
#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "frames/CVideoConverter.h"

namespace {

// One conversion to time: the source layout and size, then the target's. The name is also the key
// under which both sides' times are stored and looked up again, so two rows with the same name
// would overwrite each other's results.
struct SCase {
    const char* name;
    EColorFormat from;
    int w, h;
    EColorFormat to;
    int tw, th;
};

// The widths are even, which lets Planes halve them for the 4:2:0 chroma strides without a
// remainder. The benchmarks keep pointers to these rows, so the array has to live as long as the
// run.
const SCase kCases[] = {
    {"YUY2 to RGB24 720x576", kColorYuy2, 720, 576, kColorRgb24, 720, 576},
    {"YUY2 to RGB32 720x576", kColorYuy2, 720, 576, kColorRgb32, 720, 576},
    {"I420 to YUY2 720x576", kColorIyuv, 720, 576, kColorYuy2, 720, 576},
    {"YV12 to UYVY 720x576", kColorYv12, 720, 576, kColorUyvy, 720, 576},
    {"RGB24 720x576 to YUY2 352x288", kColorRgb24, 720, 576, kColorYuy2, 352, 288},
    {"YUY2 to RGB24 720x480", kColorYuy2, 720, 480, kColorRgb24, 720, 480},
    {"YUY2 to RGB32 720x480", kColorYuy2, 720, 480, kColorRgb32, 720, 480},
    {"I420 to YUY2 720x480", kColorIyuv, 720, 480, kColorYuy2, 720, 480},
    {"YV12 to UYVY 720x480", kColorYv12, 720, 480, kColorUyvy, 720, 480},
    {"RGB24 720x480 to YUY2 352x288", kColorRgb24, 720, 480, kColorYuy2, 352, 288},
    {"YUY2 720x480 to 720x576", kColorYuy2, 720, 480, kColorYuy2, 720, 576},
};

// I420 and YV12 share one libswscale format because they differ only in the order of the chroma
// planes, and Planes settles that by swapping pointers. The RGB layouts map to the BGR names since
// blue comes first in memory.
AVPixelFormat ToAv(EColorFormat f)
{
    switch (f) {
    case kColorYuy2:
        return AV_PIX_FMT_YUYV422;
    case kColorUyvy:
        return AV_PIX_FMT_UYVY422;
    case kColorRgb24:
        return AV_PIX_FMT_BGR24;
    case kColorRgb32:
        return AV_PIX_FMT_BGR0;
    case kColorIyuv:
    case kColorYv12:
        return AV_PIX_FMT_YUV420P;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// Plane pointers and strides of a picture in our layout, as libswscale addresses it.
void Planes(EColorFormat f, unsigned char* data, int w, int h, uint8_t* planes[4], int strides[4])
{
    // The array parameters are really pointers, so the size is spelt out as four elements; sizeof
    // planes alone would give the size of one pointer. Packed formats leave entries 1 to 3 zero.
    std::memset(planes, 0, 4 * sizeof planes[0]);
    std::memset(strides, 0, 4 * sizeof strides[0]);
    planes[0] = data;
    switch (f) {
    case kColorYuy2:
    case kColorUyvy:
        strides[0] = 2 * w;
        break;
    case kColorRgb24:
        // Rounds the row up to a multiple of 4 bytes: 720 pixels take 2160 bytes and need no
        // padding, while 350 pixels would take 1050 and become 1052.
        strides[0] = (3 * w + 3) / 4 * 4;
        break;
    case kColorRgb32:
        strides[0] = 4 * w;
        break;
    case kColorIyuv:
    case kColorYv12: {
        // At 720x576 the luma plane is 414720 bytes and each chroma plane a quarter of that, so
        // the chroma planes start at 414720 and 518400.
        const size_t p = static_cast<size_t>(w) * h;
        unsigned char* first = data + p;          // U for I420, V for YV12
        unsigned char* second = data + p * 5 / 4; // V for I420, U for YV12
        strides[0] = w;
        strides[1] = strides[2] = w / 2;
        // libswscale expects U in entry 1 and V in entry 2 whatever their order in memory, hence
        // the exchange for YV12.
        planes[1] = f == kColorIyuv ? first : second;
        planes[2] = f == kColorIyuv ? second : first;
        break;
    }
    default:
        break;
    }
}

// Builds a source picture of pseudo-random bytes. The seed is fixed, so both sides of a pair
// convert identical data on every run.
std::vector<unsigned char> Input(const SCase& c)
{
    std::vector<unsigned char> in(CVideoConverter::GetBufferSize(
        c.from, static_cast<unsigned short>(c.w), static_cast<unsigned short>(c.h)));
    uint32_t s = 12345;
    for (auto& b : in) {
        s = s * 1103515245u + 12345u;
        // Takes the upper half of the state, as the low bits of such a generator repeat quickly.
        // The remainder 0..219 plus 16 keeps bytes within 16..235; the first one is 54236 % 220 +
        // 16 = 132.
        b = static_cast<unsigned char>(16 + (s >> 16) % 220);
    }
    return in;
}

// Times our converter. Buffers, formats and one trial conversion are dealt with before the loop,
// so only repeated Convert calls are measured.
void BM_Lumetra(benchmark::State& state, const SCase* c)
{
    auto in = Input(*c);
    CVideoConverter converter;
    converter.SetInputFormat(c->from, static_cast<unsigned short>(c->w),
                             static_cast<unsigned short>(c->h));
    converter.SetOutputFormat(c->to, static_cast<unsigned short>(c->tw),
                              static_cast<unsigned short>(c->th));
    std::vector<unsigned char> out(converter.GetOutputBufferSize(), 0xA5);
    // A conversion that draws nothing would time an empty call.
    converter.Convert(in.data(), out.data(), 0);
    // The output was filled with 0xA5, so a buffer still holding nothing else means that the trial
    // call wrote no picture.
    if (std::all_of(out.begin(), out.end(), [](unsigned char b) { return b == 0xA5; })) {
        state.SkipWithError("the converter drew nothing");
        return;
    }
    for (auto _ : state) {
        converter.Convert(in.data(), out.data(), 0);
        // These two calls make the compiler treat the output as read, so it cannot drop the stores
        // being timed.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// Times libswscale on the same input. The output buffer is sized by our own converter, so both
// sides write the same layout, row padding included.
void BM_Swscale(benchmark::State& state, const SCase* c)
{
    auto in = Input(*c);
    std::vector<unsigned char> out(CVideoConverter::GetBufferSize(
        c->to, static_cast<unsigned short>(c->tw), static_cast<unsigned short>(c->th)));
    // Created once outside the loop, because building the context is costly and would distort the
    // time per frame. SWS_POINT picks the nearest sample without filtering.
    SwsContext* sws = sws_getContext(c->w, c->h, ToAv(c->from), c->tw, c->th, ToAv(c->to),
                                     SWS_POINT, nullptr, nullptr, nullptr);
    if (!sws) {
        state.SkipWithError("libswscale has no such conversion");
        return;
    }
    uint8_t* src[4];
    uint8_t* dst[4];
    int srcStride[4], dstStride[4];
    Planes(c->from, in.data(), c->w, c->h, src, srcStride);
    Planes(c->to, out.data(), c->tw, c->th, dst, dstStride);
    for (auto _ : state) {
        sws_scale(sws, src, srcStride, 0, c->h, dst, dstStride);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // The early return above happens only when there is no context, so this single release covers
    // the path that created one.
    sws_freeContext(sws);
}

// Keeps the console output and collects the time per frame of every run by name.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that a saved table stays plain text.
    CRatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    // Prints as usual, then stores times for PrintRatios. A median replaces a single run's time,
    // and mMedian stops a later single run from overwriting it.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the pair; a single run stands for itself.
        for (const Run& run : runs) {
            // A failed run leaves no entry, which PrintRatios shows as dashes.
            if (run.error_occurred)
                continue;
            // Only the registered name, without suffixes such as the real-time marker, so it
            // matches the keys PrintRatios builds.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mTimes[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                     !mMedian.count(name))
                mTimes[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mMedian.insert(name);
        }
    }
    void PrintRatios() const
    {
        std::printf("\n%-32s %14s %14s %8s\n", "conversion (one thread)", "Lumetra us",
                    "libswscale us", "ratio");
        // Walks the case table, not the map, so rows keep their order and a pair with a side
        // filtered out or failed still gets a line.
        for (const SCase& c : kCases) {
            const auto ours = mTimes.find(std::string("Lumetra/") + c.name);
            const auto theirs = mTimes.find(std::string("libswscale/") + c.name);
            if (ours == mTimes.end() || theirs == mTimes.end()) {
                std::printf("%-32s %14s %14s %8s\n", c.name, "-", "-", "-");
                continue;
            }
            // With 200 us for ours and 400 us for libswscale the ratio reads 0.50.
            std::printf("%-32s %14.1f %14.1f %8.2f\n", c.name, ours->second, theirs->second,
                        ours->second / theirs->second);
        }
    }

private:
    std::map<std::string, double> mTimes; // microseconds per frame, by benchmark
    std::set<std::string> mMedian;        // benchmarks whose time is a median
};

} // namespace

int main(int argc, char** argv)
{
    // The loop variable must be a reference: its address is handed to the benchmarks, which run
    // after this loop has ended.
    for (const SCase& c : kCases) {
        benchmark::RegisterBenchmark((std::string("Lumetra/") + c.name).c_str(), BM_Lumetra, &c)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("libswscale/") + c.name).c_str(), BM_Swscale, &c)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    // Consumes the library's own command-line options, such as a filter, so it has to come before
    // the run.
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The times are gathered while the benchmarks run, so the table can only be printed
    // afterwards.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
