// The administrators' benchmark: whole conversions through CVideoConverterAdministrator and a
// batch of them through the batch loop, each against the FFmpeg command line (at its defaults,
// with its own threads) making the same conversion of the same file. Every conversion runs in a
// child process of its own, the two paths of a pair one after the other with their order
// alternating from pair to pair; a path's time is its conversion's wall time (the engine's from
// Create to the completion, without the process's start-up, which builds the compressor list
// once; the command line's the whole process's), its memory what the conversion adds to its
// process (the engine: the peak over what the process held when the conversion began; the
// command line: its peak over that of a run that converts one tiny picture) beside the peak.
// Each case ends with the median ratio and the range over its pairs; the run ends with a table.
#include <benchmark/benchmark.h>

#include <fcntl.h>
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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graph/admin/CConverterAdministrators.h"
#include "graph/admin/CDirectShowLoop.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/bench/BenchMeasures.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/system/CWmProfile.h"
#include "platform/av/Demuxer.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "platform/user/MessageFunctions.h"
#include "platform/win32/Sleep.h"
#include "platform/win32/UserFolder.h"

extern char** environ;

namespace {

using graphbench::Median;
using graphbench::StatusKb;

constexpr double kTimeGoal = 1.0;
constexpr double kMemoryGoal = 1.5;
constexpr int kPairs = 3;      // paired runs of each case
constexpr int kBatchItems = 8; // items of the batch case
constexpr int kFrames = 500;   // 20 seconds at 25 frames a second

struct SFolder {
    std::string folder;
    std::string mpeg2; // 720x576 MPEG-2 + MP2 program stream
    std::string h264;  // 1280x720 H.264 + AAC MP4
};

const SFolder& Folder()
{
    static const SFolder folder = [] {
        SFolder f;
        char pattern[] = "/tmp/lumetra-adminbench-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        f.folder = made;
        f.mpeg2 = f.folder + "/pal.mpg";
        f.h264 = f.folder + "/hd.mp4";
        av::testing::ClipSpec pal;
        pal.container = "vob";
        pal.videoCodec = "mpeg2video";
        pal.width = 720;
        pal.height = 576;
        pal.frames = kFrames;
        pal.audioCodec = "mp2";
        pal.sampleRate = 48000;
        av::testing::ClipSpec hd = pal;
        hd.container = "mp4";
        hd.videoCodec = "libx264";
        hd.width = 1280;
        hd.height = 720;
        hd.audioCodec = "aac";
        std::string error;
        if (!av::testing::WriteClip(pal, f.mpeg2, &error) ||
            !av::testing::WriteClip(hd, f.h264, &error)) {
            std::fprintf(stderr, "cannot write the clips: %s\n", error.c_str());
            std::exit(1);
        }
        return f;
    }();
    return folder;
}

// ---- the child's side

// The output settings of each case, as the program's presets set them.
bool Configure(CVideoConverterAdministrator& converter, const std::string& which)
{
    converter.SetAudioCodecDisplayName("PCM");
    converter.SetSampleRate(48000);
    converter.SetChannelCount(2);
    converter.SetBitsPerSample(16);
    if (which == "dv") { // the DV PAL preset
        converter.SetSplitterType(kSplitterAvi);
        converter.SetVideoCodecDisplayName("DV Video Encoder");
        converter.SetUseInputSize(false);
        converter.SetWidth(720);
        converter.SetHeight(576);
        converter.SetUseInputFrameRate(false);
        converter.SetFrameRate(25);
        return true;
    }
    if (which == "mjpeg" || which == "batch") {
        converter.SetSplitterType(kSplitterAvi);
        converter.SetVideoCodecDisplayName("MJPEG Compressor");
        converter.SetUseInputSize(false);
        converter.SetWidth(640);
        converter.SetHeight(480);
        converter.SetUseInputFrameRate(true);
        return true;
    }
    if (which == "wmv") {
        CDirectShowSystem* system = CDirectShowSystem::sSystem;
        CWmProfile* profile =
            system != nullptr ? system->FindCloseMatch(8, 1000000, true, true) : nullptr;
        if (profile == nullptr)
            return false;
        converter.SetSplitterType(kSplitterWindowsMedia);
        converter.SetProfile(profile->GetName());
        return true;
    }
    return false;
}

// Copies what a probe of the input found onto the converter, as the bridge does.
bool SetInput(CVideoConverterAdministrator& converter, const std::string& input)
{
    CFilePlaybackAdministrator probe;
    probe.SetFilePath(input.c_str());
    if (!probe.Create())
        return false;
    converter.SetInputFile(input.c_str());
    converter.SetInputSplitterType(probe.GetSplitterType());
    converter.SetInputVideoType(probe.GetVideoType());
    converter.SetInputAudioType(probe.GetAudioType());
    converter.SetInputDuration(probe.GetDuration());
    converter.SetInputWidth(probe.GetWidth());
    converter.SetInputHeight(probe.GetHeight());
    converter.SetInputFrameRate(probe.GetFrameRate());
    return true;
}

// A loop over copies of one item into numbered outputs.
class CBenchLoop : public CDirectShowLoop {
public:
    CBenchLoop(std::string which, std::string input, std::string output)
        : mWhich(std::move(which)), mInput(std::move(input)), mOutput(std::move(output))
    {}
    CDirectShowAdministrator* CreateAdministrator() override
    {
        return new CVideoConverterAdministrator;
    }
    bool NextItem() override { return ++mIndex < kBatchItems; }
    bool ProcessItem() override
    {
        auto* converter = static_cast<CVideoConverterAdministrator*>(mAdministrator);
        const std::string output = mOutput + "." + std::to_string(mIndex) + ".avi";
        converter->SetFilePath(output.c_str());
        return SetInput(*converter, mInput) && Configure(*converter, mWhich) &&
               converter->Create() && converter->Play();
    }
    void FailItem() override { ++failed; }
    void FinishLoop() override { finished = true; }

    int failed = 0;
    bool finished = false;

private:
    std::string mWhich, mInput, mOutput;
    int mIndex = -1;
};

// Serves the thread's messages until done says so; false after the time.
bool Pump(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG msg{};
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            Sleep(1);
        }
    }
    return true;
}

// Pump, and when the conversion has not ended in kChildSeconds: a run that hangs ends this
// process at once (no teardown that would wait for its threads), and the parent sees no report.
constexpr int kChildSeconds = 120;
bool PumpOrQuit(const std::function<bool()>& done)
{
    if (!Pump(done, kChildSeconds)) {
        std::fprintf(stderr, "the conversion did not end in %d s\n", kChildSeconds);
        _exit(3);
    }
    return true;
}

class CEndRecorder : public CListener {
public:
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override
    {
        if (message == msgGraphComplete || message == msgGraphError || message == msgLoopFinished)
            last = message;
        return CListener::ListenToMessage(message, data1, data2);
    }
    LONG last = 0;
};

// One conversion (or the batch) in this process; its time and memory into the report.
int ConvertOnce(const std::string& which, const std::string& input, const std::string& output,
                const std::string& report)
{
    CoInitialize(nullptr);
    int result = 1;
    {
        CWindowsMediaSystem system;
        CDirectShowWindow window;
        window.CreateEventWindow();
        CEndRecorder recorder;
        const long before = StatusKb("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        bool done = false;
        if (which == "batch") {
            CBenchLoop loop(which, input, output);
            loop.SetVideoWindow(&window);
            loop.AddListener(&recorder);
            done = loop.Start() && PumpOrQuit([&] { return loop.finished; }) && loop.failed == 0;
        } else {
            CVideoConverterAdministrator converter;
            converter.SetVideoWindow(&window);
            converter.AddListener(&recorder);
            converter.SetFilePath(output.c_str());
            done = SetInput(converter, input) && Configure(converter, which) &&
                   converter.Create() && converter.Play() &&
                   PumpOrQuit([&] { return recorder.last != 0; }) &&
                   recorder.last == msgGraphComplete;
            converter.Release();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done) {
            if (std::FILE* file = std::fopen(report.c_str(), "w")) {
                std::fprintf(file, "%f %ld %ld\n", seconds, before, StatusKb("VmHWM"));
                result = std::fclose(file) == 0 ? 0 : 1;
            }
        }
    }
    CoUninitialize();
    return result;
}

// ---- the parent's side

struct SRun {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
    double addedMb = 0;
};

// Runs a program to its end; its wall time (the peak memory is not the program's: a spawned
// child counts its parent's pages until it runs the program, see Measured).
SRun Spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    SRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Runs a program under time(1), whose own small process is the one that starts it: its peak
// memory is then the program's alone.
SRun Measured(const std::vector<std::string>& arguments)
{
    char pattern[] = "/tmp/lumetra-adminbench-rss-XXXXXX";
    const int file = mkstemp(pattern);
    if (file < 0)
        return SRun{};
    close(file);
    std::vector<std::string> command = {"/usr/bin/time", "-f", "%M", "-o", pattern};
    command.insert(command.end(), arguments.begin(), arguments.end());
    SRun run = Spawn(command);
    run.peakMb = 0;
    if (std::FILE* report = std::fopen(pattern, "r")) {
        long kb = 0;
        if (std::fscanf(report, "%ld", &kb) == 1)
            run.peakMb = kb / 1024.0;
        std::fclose(report);
    }
    std::remove(pattern);
    run.ok = run.ok && run.peakMb > 0;
    return run;
}

double FfmpegBaselineMb()
{
    static const double baseline = [] {
        SRun run = Measured({"ffmpeg", "-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i",
                             "color=s=16x16:d=0.04", "-frames:v", "1", "-f", "null", "-"});
        return run.ok ? run.peakMb : 0.0;
    }();
    return baseline;
}

SRun RunEngine(const std::string& which, const std::string& input, const std::string& output)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string report = output + ".report";
    std::remove(report.c_str());
    SRun run = Spawn({self, "--convert-once", which, input, output, report});
    run.ok = false;
    if (std::FILE* file = std::fopen(report.c_str(), "r")) {
        double seconds = 0;
        long before = 0, peak = 0;
        if (std::fscanf(file, "%lf %ld %ld", &seconds, &before, &peak) == 3 && peak >= before) {
            run.ok = true;
            run.seconds = seconds;
            run.peakMb = peak / 1024.0;
            run.addedMb = (peak - before) / 1024.0;
        }
        std::fclose(file);
    }
    return run;
}

// The command line for the same conversion; for Windows Media the engine's output tells the
// codecs, size and bit rates that its profile chose.
std::vector<std::string> FfmpegCommand(const std::string& which, const std::string& input,
                                       const std::string& output, const std::string& engineOutput)
{
    std::vector<std::string> c = {"ffmpeg", "-hide_banner", "-nostdin", "-y", "-i", input};
    if (which == "dv") {
        c.insert(c.end(), {"-c:v", "dvvideo", "-s", "720x576", "-r", "25", "-pix_fmt", "yuv420p",
                           "-c:a", "pcm_s16le", "-ar", "48000", "-ac", "2"});
    } else if (which == "mjpeg" || which == "batch") {
        c.insert(c.end(), {"-c:v", "mjpeg", "-s", "640x480", "-c:a", "pcm_s16le", "-ar", "48000",
                           "-ac", "2"});
    } else {
        std::unique_ptr<av::Demuxer> made = av::Demuxer::OpenFile(engineOutput, std::nullopt);
        const av::StreamInfo* video = made ? made->FirstStream(av::MediaKind::Video) : nullptr;
        const av::StreamInfo* audio = made ? made->FirstStream(av::MediaKind::Audio) : nullptr;
        if (video != nullptr) {
            c.insert(c.end(), {"-c:v", video->codecName, "-s",
                               std::to_string(video->width) + "x" + std::to_string(video->height)});
            if (video->bitRate > 0)
                c.insert(c.end(), {"-b:v", std::to_string(video->bitRate)});
        }
        if (audio != nullptr) {
            c.insert(c.end(), {"-c:a", audio->codecName, "-ar", std::to_string(audio->sampleRate),
                               "-ac", std::to_string(audio->channels)});
            if (audio->bitRate > 0)
                c.insert(c.end(), {"-b:a", std::to_string(audio->bitRate)});
        }
    }
    c.push_back(output);
    return c;
}

struct SCase {
    const char* name;
    const char* which;
    bool hd; // the H.264 clip
};

struct SResult {
    std::string name;
    std::vector<double> timeRatios;
    std::vector<double> memoryRatios;
    double engineSeconds = 0, ffmpegSeconds = 0;
    double enginePeakMb = 0, ffmpegPeakMb = 0, engineAddedMb = 0, ffmpegAddedMb = 0;
    bool failed = false;
};

std::vector<SResult>& Results()
{
    static std::vector<SResult> results;
    return results;
}

void RunCase(benchmark::State& state, const SCase& c)
{
    const SFolder& folder = Folder();
    const std::string input = c.hd ? folder.h264 : folder.mpeg2;
    const std::string engineOut = folder.folder + "/" + c.name + "-engine" +
                                  (std::string(c.which) == "wmv" ? ".wmv" : ".avi");
    const std::string ffmpegOut = folder.folder + "/" + c.name + "-ffmpeg" +
                                  (std::string(c.which) == "wmv" ? ".wmv" : ".avi");
    const int items = std::string(c.which) == "batch" ? kBatchItems : 1;
    SResult result;
    result.name = c.name;
    std::vector<double> engineTimes, ffmpegTimes, enginePeaks, ffmpegPeaks, engineAdded,
        ffmpegAdded;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            SRun engine, ffmpeg;
            const auto runEngine = [&] { engine = RunEngine(c.which, input, engineOut); };
            const auto runFfmpeg = [&] {
                ffmpeg = SRun{true};
                double peak = 0;
                for (int i = 0; i < items && ffmpeg.ok; ++i) {
                    const std::vector<std::string> command =
                        FfmpegCommand(c.which, input, ffmpegOut, engineOut);
                    SRun one = Measured(command);
                    ffmpeg.ok = one.ok;
                    if (!one.ok) {
                        std::string line;
                        for (const std::string& word : command)
                            line += word + " ";
                        std::fprintf(stderr, "failed: %s\n", line.c_str());
                    }
                    ffmpeg.seconds += one.seconds;
                    peak = std::max(peak, one.peakMb);
                }
                ffmpeg.peakMb = peak;
                ffmpeg.addedMb = peak - FfmpegBaselineMb();
            };
            if (std::string(c.which) == "wmv" && pair == 0)
                runEngine(); // the command line copies what the engine's profile made
            graphbench::RunPairAlternating(pair, runEngine, runFfmpeg);
            std::fprintf(stderr,
                         "%s pair %d: engine %s %.2f s %.0f+%.0f MB, ffmpeg %s %.2f s %.0f MB\n",
                         c.name, pair, engine.ok ? "ok" : "failed", engine.seconds,
                         engine.peakMb - engine.addedMb, engine.addedMb,
                         ffmpeg.ok ? "ok" : "failed", ffmpeg.seconds, ffmpeg.peakMb);
            if (!engine.ok || !ffmpeg.ok || ffmpeg.seconds <= 0 || ffmpeg.addedMb <= 0) {
                result.failed = true;
                state.SkipWithError(!engine.ok ? "the engine's conversion failed"
                                               : "the command line's conversion failed");
                break;
            }
            engineTimes.push_back(engine.seconds);
            ffmpegTimes.push_back(ffmpeg.seconds);
            enginePeaks.push_back(engine.peakMb);
            ffmpegPeaks.push_back(ffmpeg.peakMb);
            engineAdded.push_back(engine.addedMb);
            ffmpegAdded.push_back(ffmpeg.addedMb);
            result.timeRatios.push_back(engine.seconds / ffmpeg.seconds);
            result.memoryRatios.push_back(engine.addedMb / ffmpeg.addedMb);
        }
        state.SetIterationTime(Median(engineTimes));
    }
    result.engineSeconds = Median(engineTimes);
    result.ffmpegSeconds = Median(ffmpegTimes);
    result.enginePeakMb = Median(enginePeaks);
    result.ffmpegPeakMb = Median(ffmpegPeaks);
    result.engineAddedMb = Median(engineAdded);
    result.ffmpegAddedMb = Median(ffmpegAdded);
    state.counters["time_ratio"] = Median(result.timeRatios);
    state.counters["memory_ratio"] = Median(result.memoryRatios);
    state.counters["ffmpeg_s"] = result.ffmpegSeconds;
    Results().push_back(result);
}

const SCase kCases[] = {
    {"mpeg2_to_dv_avi", "dv", false},
    {"mpeg2_to_wmv8", "wmv", false},
    {"h264_to_mjpeg_avi_640x480", "mjpeg", true},
    {"batch_of_8_h264_to_mjpeg_avi", "batch", true},
};

void PrintSummary()
{
    std::printf("\nAgainst the FFmpeg command line, %d paired runs each, on %ld cores\n", kPairs,
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-28s %10s %10s %14s %12s %12s %14s\n", "case", "engine s", "ffmpeg s",
                "time ratio", "engine MB", "ffmpeg MB", "memory ratio");
    for (const SResult& r : Results()) {
        if (r.failed) {
            std::printf("%-28s failed\n", r.name.c_str());
            continue;
        }
        const auto range = [](const std::vector<double>& v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", Median(v),
                          *std::min_element(v.begin(), v.end()),
                          *std::max_element(v.begin(), v.end()));
            return std::string(text);
        };
        std::printf("%-28s %10.2f %10.2f %14s %5.0f+%-6.0f %5.0f+%-6.0f %14s  %s\n", r.name.c_str(),
                    r.engineSeconds, r.ffmpegSeconds, range(r.timeRatios).c_str(),
                    r.enginePeakMb - r.engineAddedMb, r.engineAddedMb,
                    r.ffmpegPeakMb - r.ffmpegAddedMb, r.ffmpegAddedMb,
                    range(r.memoryRatios).c_str(),
                    Median(r.timeRatios) <= kTimeGoal && Median(r.memoryRatios) <= kMemoryGoal
                        ? "meets the goals"
                        : "misses a goal");
    }
    std::printf("(memory: held when the conversion began + what it added; the ratio is of the "
                "added parts; goals: time <= %.1f, memory <= %.1f)\n",
                kTimeGoal, kMemoryGoal);
}

// The engine's filter modules registered into a user folder of the run's own.
void PrepareUserFolder()
{
    const std::string home = Folder().folder + "/home";
    std::filesystem::create_directories(home);
    setenv("LUMETRA_HOME", home.c_str(), 1);
    for (const char* module : {"ktfvideo.ax", "ktfpace.ax", "ktfsource.ax"}) {
        SRun run = Spawn({GetProgramFilePath("regsvr32"), "/s", GetProgramFilePath(module)});
        if (!run.ok) {
            std::fprintf(stderr, "cannot register %s\n", module);
            std::exit(1);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--convert-once") == 0)
        return ConvertOnce(argv[2], argv[3], argv[4], argv[5]);
    PrepareUserFolder();
    // The compressor list is probed once for the folder, before any timing.
    const std::string warm = Folder().folder + "/warm.avi";
    RunEngine("mjpeg", Folder().h264, warm);
    for (const SCase& c : kCases)
        benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { RunCase(state, c); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    std::filesystem::remove_all(Folder().folder);
    return 0;
}
