// The QuickTime source's reading speed: a 1280x720 H.264 + AAC MP4 of 20 s read through the
// source into null sinks (video as the pin's first type, top-down ARGB32; sound as PCM), in a
// graph without a clock, against the same decode written directly on FFmpeg's libraries with
// the same decoder threads (as many as FFmpeg finds processors). It prints both times and their
// ratio (goal at most 1.05), and the peak memory of a process doing only one read of each kind
// and their ratio (goal at most 1.3).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "filters/source/CQuickTimeSourceFilter.h"
#include "platform/av/TestClips.h"
#include "platform/av/bench/DirectMovieRead.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowRuntime.h"
#include "platform/dshow/SysNullRenderer.h"

extern char** environ;

namespace {

constexpr double kTimeGoal = 1.05;
constexpr double kMemoryGoal = 1.3;

// The first call encodes the clip in a fresh folder and later calls return the same path. A
// failure ends the process, as there is nothing to measure without the movie. The folder stays
// until main removes it.
const std::string& TheMovie()
{
    static const std::string path = [] {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a string
        // literal.
        char pattern[] = "/tmp/lumetra-qtbench-XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (folder == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        const std::string movie = std::string(folder) + "/hd.mp4";
        av::testing::ClipSpec recipe;
        recipe.container = "mp4";
        recipe.videoCodec = "libx264";
        recipe.width = 1280;
        recipe.height = 720;
        recipe.frames = 500; // 20 s at 25 frames a second
        recipe.audioCodec = "aac";
        recipe.sampleRate = 48000;
        std::string error;
        if (!av::testing::WriteClip(recipe, movie, &error)) {
            std::fprintf(stderr, "cannot write the movie: %s\n", error.c_str());
            std::exit(1);
        }
        return movie;
    }();
    return path;
}

// Returns the interface with one reference for the caller to release, or null when the object
// refuses it. T must be the interface that iid names, because the pointer comes back as void and
// is cast unchecked.
template <typename T>
T* Query(IUnknown* object, REFIID iid)
{
    void* result = nullptr;
    return SUCCEEDED(object->QueryInterface(iid, &result)) ? static_cast<T*>(result) : nullptr;
}

// One read of the movie through the source into null sinks; false with the reason.
bool ReadThroughSource(const std::string& path, std::string* error)
{
    CoInitialize(nullptr);
    bool ok = false;
    IGraphBuilder* graph = nullptr;
    HRESULT result = S_OK;
    CUnknown* made = CQuickTimeSourceFilter::CreateInstance(nullptr, &result);
    // The cast goes down to the concrete class and up again, so the compiler adjusts the pointer
    // between the two base classes.
    auto* source = static_cast<IBaseFilter*>(static_cast<CQuickTimeSourceFilter*>(made));
    source->AddRef();
    // Slot 0 takes the pictures and slot 1 the sound; the pin loop below relies on this order.
    CSysNullRenderer* sinks[2] = {new CSysNullRenderer(GUID_NULL, true, nullptr, &result),
                                  new CSysNullRenderer(GUID_NULL, false, nullptr, &result)};
    for (CSysNullRenderer* sink : sinks)
        static_cast<IBaseFilter*>(sink)->AddRef();
    // Runs once. A break from any failed step leads to the shared cleanup, with the reason already
    // in error.
    do {
        if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IGraphBuilder, reinterpret_cast<void**>(&graph)))) {
            *error = "no filter graph";
            break;
        }
        auto* file = Query<IFileSourceFilter>(source, IID_IFileSourceFilter);
        // Widens byte by byte, which is right for ASCII paths such as the one TheMovie builds.
        const std::u16string wide(path.begin(), path.end());
        const HRESULT loaded = file->Load(wide.c_str(), nullptr);
        file->Release();
        if (FAILED(loaded)) {
            *error = "the source refused the movie";
            break;
        }
        graph->AddFilter(source, u"Source");
        graph->AddFilter(sinks[0], u"Video Sink");
        graph->AddFilter(sinks[1], u"Audio Sink");
        IEnumPins* pins = nullptr;
        source->EnumPins(&pins);
        IPin* out = nullptr;
        int connected = 0;
        while (pins->Next(1, &out, nullptr) == S_OK) {
            PIN_INFO info{};
            out->QueryPinInfo(&info);
            // QueryPinInfo hands out a reference to the filter, which would leak if it were not
            // released here.
            if (info.pFilter)
                info.pFilter->Release();
            // Only the first letter of the pin's name decides: V goes to the video sink, anything
            // else to the audio sink.
            CSysNullRenderer* sink = info.achName[0] == u'V' ? sinks[0] : sinks[1];
            IEnumPins* sinkPins = nullptr;
            static_cast<IBaseFilter*>(sink)->EnumPins(&sinkPins);
            IPin* in = nullptr;
            sinkPins->Next(1, &in, nullptr);
            sinkPins->Release();
            // A null type lets the two pins agree on one themselves. Both connections must
            // succeed, or the read would measure only a part of the work.
            connected += SUCCEEDED(graph->ConnectDirect(out, in, nullptr)) ? 1 : 0;
            in->Release();
            out->Release();
        }
        pins->Release();
        if (connected != 2) {
            *error = "the pins did not connect";
            break;
        }
        auto* filter = Query<IMediaFilter>(graph, IID_IMediaFilter);
        // With no clock nothing waits for presentation times, so the 20 s movie is read as fast as
        // it decodes.
        filter->SetSyncSource(nullptr);
        filter->Release();
        auto* control = Query<IMediaControl>(graph, IID_IMediaControl);
        auto* events = Query<IMediaEvent>(graph, IID_IMediaEvent);
        LONG code = 0;
        // Waits at most 120000 ms. The wait also succeeds when the graph ends on an error or an
        // abort, so the code itself must be EC_COMPLETE.
        ok = SUCCEEDED(control->Run()) && SUCCEEDED(events->WaitForCompletion(120000, &code)) &&
             code == EC_COMPLETE;
        control->Stop();
        control->Release();
        events->Release();
        if (!ok)
            *error = "the read did not complete";
    } while (false);
    // Null when the graph could not be created. The filters leave the graph before it goes, and
    // the references taken at the top are dropped last.
    if (graph != nullptr) {
        graph->RemoveFilter(source);
        for (CSysNullRenderer* sink : sinks)
            graph->RemoveFilter(sink);
        graph->Release();
    }
    for (CSysNullRenderer* sink : sinks)
        static_cast<IBaseFilter*>(sink)->Release();
    source->Release();
    CoUninitialize();
    return ok;
}

void DirectDecode(benchmark::State& state)
{
    // Fetched before the loop so that encoding the movie on the first call is not timed.
    // QuickTimeSource does the same.
    const std::string& movie = TheMovie();
    av::bench::MovieReadCounts counts;
    for (auto _ : state) {
        std::string error;
        if (!av::bench::DirectMovieRead(movie, 0, &counts, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["pictures"] = static_cast<double>(counts.pictures);
}
// Wall time is compared because the decoder's threads do their work outside the benchmark's
// thread, whose CPU time would miss it.
BENCHMARK(DirectDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void QuickTimeSource(benchmark::State& state)
{
    const std::string& movie = TheMovie();
    for (auto _ : state) {
        std::string error;
        if (!ReadThroughSource(movie, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(QuickTimeSource)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Keeps one time per benchmark for the summary in main: the median if one is reported, else the
// first single run.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // A median always replaces what is stored, while a single run fills only an empty
            // place. Runs of 910, 880 and 900 ms store 910 first, and the median then makes it
            // 900.
            if (median ||
                (run.run_type == Run::RT_Iteration && !mTimes.count(run.run_name.function_name)))
                mTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const
    {
        // A benchmark that did not run gives 0, which main's ratio guards against.
        const auto it = mTimes.find(name);
        return it == mTimes.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> mTimes;
};

// This program run again to do one read alone; the peak resident memory of that process in KB,
// which it writes into a file (a spawned child's own rusage would count the parent's pages).
long PeakMemoryOfOneRead(const char* kind)
{
    // The link names the running executable whatever argv[0] says or the current folder is.
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string flag = "--read-once", which = kind, movie = TheMovie();
    std::string report = movie + "." + kind + ".peak";
    // Five strings in the order in which main reads them: program, flag, kind of read, movie,
    // report file. The null ends the list, as posix_spawn requires.
    char* argv[] = {self.data(), flag.data(), which.data(), movie.data(), report.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    // A child that was killed or returned nonzero has no valid figure, so it counts as a failure.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    long peak = -1;
    if (FILE* in = std::fopen(report.c_str(), "r")) {
        if (std::fscanf(in, "%ld", &peak) != 1)
            peak = -1;
        std::fclose(in);
    }
    return peak;
}

// VmHWM of this process in KB.
long OwnPeakMemory()
{
    long peak = -1;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        // The scan matches only on the line that starts with "VmHWM:"; other lines leave peak at
        // -1.
        while (std::fgets(line, sizeof(line), status))
            if (std::sscanf(line, "VmHWM: %ld", &peak) == 1)
                break;
        std::fclose(status);
    }
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    DShowRuntimeInitialize();
    // The child's side of PeakMemoryOfOneRead. It takes the movie's path from the arguments and
    // does not call TheMovie, since encoding a clip here would raise the peak being measured.
    if (argc == 5 && std::strcmp(argv[1], "--read-once") == 0) {
        std::string error;
        const bool ok = std::strcmp(argv[2], "source") == 0
                            ? ReadThroughSource(argv[3], &error)
                            : av::bench::DirectMovieRead(argv[3], 0, nullptr, &error);
        if (!ok) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        FILE* out = std::fopen(argv[4], "w");
        if (out == nullptr)
            return 1;
        // Read after the movie is done, so the high-water mark covers the whole read.
        std::fprintf(out, "%ld\n", OwnPeakMemory());
        std::fclose(out);
        return 0;
    }
    // By default each read runs three times, interleaved, and the medians are compared.
    std::vector<char*> args(argv, argv + argc);
    // Named arrays because args keeps pointers into them, and they must last until the library has
    // parsed them. The three are added only when the user gave no arguments, so a user's own
    // options stand alone.
    char repetitions[] = "--benchmark_repetitions=3";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (argc == 1)
        args.insert(args.end(), {repetitions, interleave, aggregates});
    int count = static_cast<int>(args.size());
    // Initialize takes out the options it knows and lowers count. What remains is unknown and ends
    // the program.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // With 800 ms direct and 820 ms through the source the ratio printed is 1.025, within the goal
    // of 1.05.
    const double direct = reporter.Time("DirectDecode"), source = reporter.Time("QuickTimeSource");
    const long directPeak = PeakMemoryOfOneRead("direct");
    const long sourcePeak = PeakMemoryOfOneRead("source");
    std::printf(
        "\nMP4 1280x720 H.264 + AAC, 20 s, read to ARGB32 and PCM with FFmpeg's threads:\n");
    std::printf(
        "  time:        direct %.0f ms, QuickTime source %.0f ms, ratio %.3f (goal <= %.2f)\n",
        direct, source, direct > 0 ? source / direct : 0.0, kTimeGoal);
    // The peaks are in KB, so dividing by 1024 gives MB: 204800 KB print as 200.0.
    std::printf(
        "  peak memory: direct %.1f MB, QuickTime source %.1f MB, ratio %.3f (goal <= %.2f)\n",
        directPeak / 1024.0, sourcePeak / 1024.0,
        directPeak > 0 ? static_cast<double>(sourcePeak) / directPeak : 0.0, kMemoryGoal);
    benchmark::Shutdown();
    // The peak reports are named after the movie and lie beside it, so removing its folder takes
    // them too.
    std::filesystem::remove_all(std::filesystem::path(TheMovie()).parent_path());
    // The exit code tells only whether both peaks could be measured. A missed goal shows in the
    // printed ratios and does not fail the run.
    return directPeak > 0 && sourcePeak > 0 ? 0 : 1;
}
