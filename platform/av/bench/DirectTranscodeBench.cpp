// The direct half of the conversion benchmark: a 720x576 MPEG-2 program stream with MP2 sound
// converted to DV in AVI with PCM sound straight on FFmpeg's libraries, codecs threaded. It prints
// the time of one conversion and the peak memory of a process that does only that conversion, so
// the graph's conversion of the same clip can be put beside it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/av/TestClips.h"
#include "platform/av/bench/DirectTranscode.h"
#include "platform/av/bench/PiecesTranscode.h"

extern char** environ;

namespace {

struct Clip {
    std::string folder;
    std::string input;
    std::string output;
};

const Clip& TheClip()
{
    static const Clip clip = [] {
        Clip c;
        char pattern[] = "/tmp/lumetra-avbench-XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (!folder) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        c.folder = folder;
        c.input = c.folder + "/pal.mpg";
        c.output = c.folder + "/pal-dv.avi";
        av::testing::ClipSpec recipe;
        recipe.container = "vob";
        recipe.videoCodec = "mpeg2video";
        recipe.width = 720;
        recipe.height = 576;
        recipe.frames = 250;
        recipe.audioCodec = "mp2";
        recipe.sampleRate = 48000;
        std::string error;
        if (!av::testing::WriteClip(recipe, c.input, &error)) {
            std::fprintf(stderr, "cannot write the clip: %s\n", error.c_str());
            std::exit(1);
        }
        return c;
    }();
    return clip;
}

void DirectMpeg2ToDvAvi(benchmark::State& state)
{
    const Clip& clip = TheClip();
    av::bench::TranscodeCounts counts;
    for (auto _ : state) {
        std::string error;
        if (!av::bench::DirectTranscode(clip.input, clip.output, &counts, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["pictures"] = static_cast<double>(counts.pictures);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(counts.pictures) *
                                                   static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(DirectMpeg2ToDvAvi)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same conversion through the Demuxer, decoders, encoders and Muxer the system filters wrap.
void PiecesMpeg2ToDvAvi(benchmark::State& state)
{
    const Clip& clip = TheClip();
    av::bench::TranscodeCounts counts;
    for (auto _ : state) {
        std::string error;
        if (!av::bench::PiecesTranscode(clip.input, clip.output, "dvvideo", "pcm_s16le", &counts,
                                        &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["pictures"] = static_cast<double>(counts.pictures);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(counts.pictures) *
                                                   static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(PiecesMpeg2ToDvAvi)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The console table, keeping each benchmark's median (or only) real time for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || run.run_type == Run::RT_Iteration) {
                const std::string name = run.run_name.function_name;
                if (median || !mMedian.count(name))
                    mTimes[name] = run.GetAdjustedRealTime();
                if (median)
                    mMedian.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const
    {
        const auto it = mTimes.find(name);
        return it == mTimes.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> mTimes;
    std::set<std::string> mMedian;
};

// Runs this program again to do one conversion alone and answers its peak resident memory in KB.
long PeakMemoryOfOneConversion(const Clip& clip)
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string flag = "--convert-once";
    std::string in = clip.input, out = clip.output + ".once.avi";
    char* argv[] = {self.data(), flag.data(), in.data(), out.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--convert-once") == 0) {
        std::string error;
        if (!av::bench::DirectTranscode(argv[2], argv[3], nullptr, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // By default the two conversions run three times each, interleaved so that a busy machine
    // weighs on both alike, and the medians are compared.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=3";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (argc == 1)
        args.insert(args.end(), {repetitions, interleave, aggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double direct = reporter.Time("DirectMpeg2ToDvAvi"),
                 pieces = reporter.Time("PiecesMpeg2ToDvAvi");
    if (direct > 0 && pieces > 0)
        std::printf("\nPieces / direct time: %.3f\n", pieces / direct);
    const Clip& clip = TheClip();
    const long peak = PeakMemoryOfOneConversion(clip);
    std::printf("\nDirect conversion (MPEG-2 720x576 + MP2 -> DV AVI + PCM, codecs threaded): peak "
                "memory %.1f MB\n",
                peak > 0 ? static_cast<double>(peak) / 1024.0 : -1.0);
    benchmark::Shutdown();
    std::filesystem::remove_all(clip.folder);
    return peak > 0 ? 0 : 1;
}
