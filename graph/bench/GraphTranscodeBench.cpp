// The conversion benchmark: a 720x576 MPEG-2 program stream with MP2 sound (250 frames) converted
// to DV in AVI with PCM sound, through the engine's graph and directly on FFmpeg, with the same
// codecs on the same FFmpeg codec threads (as many as the machine has cores). Each path's time
// comes from Google Benchmark; the paired run times both back to back in every iteration, their
// order alternating from one iteration to the next, and gives the median of the pairs' ratios and
// their range as counters; the memory of each path is measured in a child process of its own that
// does only that conversion: its peak, and what the conversion added to it above what the process
// held before it began (its libraries loaded), the figure the two paths are compared by. Google
// Benchmark's CPU column is the calling thread's only, and the graph works on its streaming thread:
// "process_cpu_ms" and "cpu_ratio" count every thread. The run ends with a summary of both paths
// against the goals.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graph/bench/BenchMeasures.h"
#include "graph/bench/GraphTranscode.h"
#include "platform/av/TestClips.h"
#include "platform/av/bench/DirectTranscode.h"
#include "platform/av/bench/PiecesTranscode.h"

extern char** environ;

namespace {

using graphbench::StatusKb;

constexpr double kTimeGoal = 1.10;  // graph time over direct time
constexpr double kMemoryGoal = 1.5; // memory the graph adds over what the direct path adds
constexpr int kFrames = 250;        // pictures in the clip

struct SClip {
    std::string folder;
    std::string input;
    std::string output;
};

// The benchmark's clip written at `path`; false with a reason in *error.
bool WriteTheClip(const std::string& path, std::string* error)
{
    av::testing::ClipSpec recipe;
    recipe.container = "vob";
    recipe.videoCodec = "mpeg2video";
    recipe.width = 720;
    recipe.height = 576;
    recipe.frames = kFrames;
    recipe.audioCodec = "mp2";
    recipe.sampleRate = 48000;
    return av::testing::WriteClip(recipe, path, error);
}

const SClip& TheClip()
{
    static const SClip clip = [] {
        SClip c;
        char pattern[] = "/tmp/lumetra-graphbench-XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (!folder) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        c.folder = folder;
        c.input = c.folder + "/pal.mpg";
        c.output = c.folder + "/pal-dv.avi";
        std::string error;
        if (!WriteTheClip(c.input, &error)) {
            std::fprintf(stderr, "cannot write the clip: %s\n", error.c_str());
            std::exit(1);
        }
        return c;
    }();
    return clip;
}

bool ConvertDirect(const std::string& input, const std::string& output, std::string* error)
{
    return av::bench::DirectTranscode(input, output, nullptr, error);
}

bool ConvertGraph(const std::string& input, const std::string& output, std::string* error)
{
    return graphbench::GraphTranscode(input, output, error);
}

// The system filters' own pieces chained without the graph: what the graph costs over them is
// the runtime's share, the rest is the pieces'.
bool ConvertPieces(const std::string& input, const std::string& output, std::string* error)
{
    return av::bench::PiecesTranscode(input, output, "dvvideo", "pcm_s16le", nullptr, error);
}

// One path's memory in KB: the peak of a process that makes only that conversion, and how far
// the conversion raised it above what the process held before it began (its libraries loaded).
struct SMemory {
    long peakKb = -1;
    long grownKb = -1;
};

// Runs this program again to make one conversion alone and reads back its memory.
SMemory MemoryOf(const char* path, const SClip& clip)
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string flag = "--convert-once";
    std::string which = path;
    std::string in = clip.input, out = clip.output + "." + which + ".avi";
    std::string report = clip.output + "." + which + ".memory";
    char* argv[] = {self.data(), flag.data(),   which.data(), in.data(),
                    out.data(),  report.data(), nullptr};
    SMemory memory;
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ) != 0)
        return memory;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return memory;
    if (std::FILE* file = std::fopen(report.c_str(), "r")) {
        long before = -1, peak = -1;
        if (std::fscanf(file, "%ld %ld", &before, &peak) == 2 && before > 0 && peak >= before) {
            memory.peakKb = peak;
            memory.grownKb = peak - before;
        }
        std::fclose(file);
    }
    return memory;
}

// The child's side: the conversion, then its memory figures into the report file.
int ConvertOnce(const char* which, const char* input, const char* output, const char* report)
{
    const bool graph = std::strcmp(which, "graph") == 0;
    if (!graph && std::strcmp(which, "direct") != 0)
        return 2;
    const long before = StatusKb("VmRSS");
    std::string error;
    if (!(graph ? ConvertGraph(input, output, &error) : ConvertDirect(input, output, &error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::FILE* file = std::fopen(report, "w");
    if (!file)
        return 1;
    std::fprintf(file, "%ld %ld\n", before, StatusKb("VmHWM"));
    return std::fclose(file) == 0 ? 0 : 1;
}

struct SPeaks {
    double directMb = -1;
    double graphMb = -1;
    double directGrownMb = -1;
    double graphGrownMb = -1;
};

// Measured once, the first time a benchmark asks.
const SPeaks& Peaks()
{
    static const SPeaks peaks = [] {
        const auto mb = [](long kb) { return kb > 0 ? static_cast<double>(kb) / 1024.0 : -1.0; };
        const SMemory direct = MemoryOf("direct", TheClip());
        const SMemory graph = MemoryOf("graph", TheClip());
        SPeaks p;
        p.directMb = mb(direct.peakKb);
        p.graphMb = mb(graph.peakKb);
        p.directGrownMb = mb(direct.grownKb);
        p.graphGrownMb = mb(graph.grownKb);
        return p;
    }();
    return peaks;
}

// The process's CPU time so far in seconds, every thread's: the graph works on its streaming
// thread, which Google Benchmark's own CPU column (the calling thread's) does not see.
double ProcessCpuSeconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void AddMemoryCounters(benchmark::State& state)
{
    const SPeaks& peaks = Peaks();
    state.counters["peak_MB_direct"] = peaks.directMb;
    state.counters["peak_MB_graph"] = peaks.graphMb;
    if (peaks.directMb > 0 && peaks.graphMb > 0)
        state.counters["peak_ratio"] = peaks.graphMb / peaks.directMb;
    state.counters["added_MB_direct"] = peaks.directGrownMb;
    state.counters["added_MB_graph"] = peaks.graphGrownMb;
    if (peaks.directGrownMb > 0 && peaks.graphGrownMb > 0)
        state.counters["memory_ratio"] = peaks.graphGrownMb / peaks.directGrownMb;
}

template <bool (*Convert)(const std::string&, const std::string&, std::string*)>
void Mpeg2ToDvAvi(benchmark::State& state)
{
    const SClip& clip = TheClip();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        std::string error;
        if (!Convert(clip.input, clip.output, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(kFrames * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
    state.counters["process_cpu_ms"] =
        1000.0 * (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    AddMemoryCounters(state);
}

void DirectMpeg2ToDvAvi(benchmark::State& state) { Mpeg2ToDvAvi<ConvertDirect>(state); }
void GraphMpeg2ToDvAvi(benchmark::State& state) { Mpeg2ToDvAvi<ConvertGraph>(state); }
void PiecesMpeg2ToDvAvi(benchmark::State& state) { Mpeg2ToDvAvi<ConvertPieces>(state); }
BENCHMARK(DirectMpeg2ToDvAvi)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(GraphMpeg2ToDvAvi)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(PiecesMpeg2ToDvAvi)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every paired iteration's graph over direct time, over all repetitions of the paired benchmark.
std::vector<double>& PairRatios()
{
    static std::vector<double> ratios;
    return ratios;
}

// Both paths back to back in each iteration, so that a busy machine weighs on both alike, the
// direct path first in even iterations and the graph first in odd ones, so that neither always
// meets the warmer caches; the iteration's time is the graph's. "ratio" is the median of the
// iterations' graph over direct times, "ratio_min" and "ratio_max" their range, and "best_ratio"
// the graph's fastest run over the direct path's fastest.
void GraphOverDirect(benchmark::State& state)
{
    const SClip& clip = TheClip();
    std::vector<double> ratios;
    double direct = 0, graph = 0;
    double bestDirect = 1e9, bestGraph = 1e9;
    double directCpu = 0, graphCpu = 0; // every thread's
    int pair = 0;
    for (auto _ : state) {
        std::string error;
        bool ok = true;
        double directSeconds = 0, graphSeconds = 0, directCpuSeconds = 0, graphCpuSeconds = 0;
        const auto timed = [&](auto convert, double& seconds, double& cpu) {
            const double c0 = ProcessCpuSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            ok = ok && convert(clip.input, clip.output, &error);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            cpu = ProcessCpuSeconds() - c0;
        };
        graphbench::RunPairAlternating(
            pair++, [&] { timed(ConvertDirect, directSeconds, directCpuSeconds); },
            [&] { timed(ConvertGraph, graphSeconds, graphCpuSeconds); });
        if (!ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        direct += directSeconds;
        graph += graphSeconds;
        directCpu += directCpuSeconds;
        graphCpu += graphCpuSeconds;
        bestDirect = std::min(bestDirect, directSeconds);
        bestGraph = std::min(bestGraph, graphSeconds);
        ratios.push_back(graphSeconds / directSeconds);
        PairRatios().push_back(graphSeconds / directSeconds);
        state.SetIterationTime(graphSeconds);
    }
    state.counters["direct_ms"] = 1000.0 * direct / static_cast<double>(state.iterations());
    state.counters["graph_ms"] = 1000.0 * graph / static_cast<double>(state.iterations());
    state.counters["ratio"] = graphbench::Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["best_ratio"] = bestGraph / bestDirect;
    state.counters["cpu_ratio"] = directCpu > 0 ? graphCpu / directCpu : 0;
    AddMemoryCounters(state);
}
BENCHMARK(GraphOverDirect)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);

// The console table, keeping each benchmark's median (or only) real time and ratio counter.
class CSummaryReporter : public benchmark::ConsoleReporter {
public:
    CSummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.function_name;
            if (median || !mMedian.count(name)) {
                mTimes[name] = run.GetAdjustedRealTime();
                const auto best = run.counters.find("best_ratio");
                if (best != run.counters.end())
                    mBestRatio = best->second.value;
                const auto cpu = run.counters.find("cpu_ratio");
                if (cpu != run.counters.end())
                    mCpuRatio = cpu->second.value;
            }
            if (median)
                mMedian.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const
    {
        const auto it = mTimes.find(name);
        return it == mTimes.end() ? 0 : it->second;
    }
    double BestRatio() const { return mBestRatio; }
    double CpuRatio() const { return mCpuRatio; }

private:
    std::map<std::string, double> mTimes;
    std::set<std::string> mMedian;
    double mBestRatio = 0;
    double mCpuRatio = 0;
};

const char* Verdict(double value, double goal)
{
    return value > 0 && value <= goal ? "met" : "missed";
}

void PrintSummary(const CSummaryReporter& reporter)
{
    const double direct = reporter.Time("DirectMpeg2ToDvAvi"),
                 graph = reporter.Time("GraphMpeg2ToDvAvi");
    const double pieces = reporter.Time("PiecesMpeg2ToDvAvi");
    const SPeaks& peaks = Peaks();
    std::printf("\nMPEG-2 720x576 + MP2 -> DV AVI + PCM, %d frames, codecs threaded alike\n",
                kFrames);
    std::printf("  direct on FFmpeg:  %8.1f ms   peak memory %7.1f MB\n", direct, peaks.directMb);
    std::printf("  through the graph: %8.1f ms   peak memory %7.1f MB\n", graph, peaks.graphMb);
    if (pieces > 0)
        std::printf("  the pieces alone:  %8.1f ms   (graph / pieces %.3f, pieces / direct %.3f)\n",
                    pieces, graph / pieces, direct > 0 ? pieces / direct : 0.0);
    if (direct > 0 && graph > 0)
        std::printf("  time ratio graph / direct: %.3f (separate runs)  goal <= %.2f: %s\n",
                    graph / direct, kTimeGoal, Verdict(graph / direct, kTimeGoal));
    const std::vector<double>& pairs = PairRatios();
    if (!pairs.empty()) {
        const double median = graphbench::Median(pairs);
        std::printf("  time ratio graph / direct: %.3f (paired runs)    goal <= %.2f: %s\n", median,
                    kTimeGoal, Verdict(median, kTimeGoal));
        std::printf("    median of %zu pairs in alternating order, range %.3f-%.3f\n", pairs.size(),
                    *std::min_element(pairs.begin(), pairs.end()),
                    *std::max_element(pairs.begin(), pairs.end()));
    }
    if (reporter.BestRatio() > 0)
        std::printf("  time ratio graph / direct: %.3f (fastest runs)   goal <= %.2f: %s\n",
                    reporter.BestRatio(), kTimeGoal, Verdict(reporter.BestRatio(), kTimeGoal));
    if (reporter.CpuRatio() > 0)
        std::printf("  CPU time ratio graph / direct: %.3f (paired runs, every thread)\n",
                    reporter.CpuRatio());
    if (peaks.directMb > 0 && peaks.graphMb > 0)
        std::printf("  peak memory ratio graph / direct: %.3f\n", peaks.graphMb / peaks.directMb);
    if (peaks.directGrownMb > 0 && peaks.graphGrownMb > 0) {
        const double added = peaks.graphGrownMb / peaks.directGrownMb;
        std::printf("  memory the conversion adds to its process: direct %.1f MB, graph %.1f MB\n",
                    peaks.directGrownMb, peaks.graphGrownMb);
        std::printf("  added memory ratio graph / direct: %.3f         goal <= %.2f: %s\n", added,
                    kMemoryGoal, Verdict(added, kMemoryGoal));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A child run: one conversion by the named path, nothing else, so its memory is its own.
    if (argc == 6 && std::strcmp(argv[1], "--convert-once") == 0)
        return ConvertOnce(argv[2], argv[3], argv[4], argv[5]);
    // The clip alone, for measuring one path under a profiler with --convert-once.
    if (argc == 3 && std::strcmp(argv[1], "--write-clip") == 0) {
        std::string error;
        if (WriteTheClip(argv[2], &error))
            return 0;
        std::fprintf(stderr, "cannot write the clip: %s\n", error.c_str());
        return 1;
    }
    // By default each benchmark runs five times, interleaved, and the medians are compared.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (argc == 1)
        args.insert(args.end(), {repetitions, interleave, aggregates});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    CSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    const bool measured = Peaks().directMb > 0 && Peaks().graphMb > 0;
    std::filesystem::remove_all(TheClip().folder);
    return measured ? 0 : 1;
}
