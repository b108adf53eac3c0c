// The file checker's benchmark: adding 1,000 short clips in a folder tree (hard links to one clip
// of a second of each of the fixture's containers, MPEG-1, MPEG-2, AVI and Windows Media, so the
// disk cache serves them alike) through the checker's probing against FFmpeg's ffprobe run once
// per file, as a script would list the same files; the checker runs its work on the calling
// thread there, so the time is the probing alone. Then the list control: the memory 10,000 rows
// add, and the longest time the user-interface thread is kept from its messages while the
// folder tree is dropped on the list and checked on the worker thread. The run ends with the
// figures and their goals (ratio <= 0.5, growth < 50 MB, longest block < 100 ms).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "appkit/CDropFileList.h"
#include "appkit/CPath.h"
#include "media/CAudioReader.h"
#include "media/CVideoBatch.h"
#include "panels/CMediaBatchListControl.h"
#include "panels/CBatchFileChecker.h"
#include "platform/av/TestClips.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/WindowFunctions.h"

// POSIX leaves this declaration to the program; posix_spawnp needs it to give ffprobe the
// environment of the benchmark.
extern char** environ;

namespace {

// The folder arithmetic in Clips and the per-file figures in main both rest on this count: with
// 1000, i / 100 runs from 0 to 9 and gives the ten outer folders.
constexpr int kFiles = 1000;

struct SClips {
    std::string folder;
    std::string tree; // the folder tree the clips are in
    std::vector<std::string> paths;
};

// Builds the clips on the first call and returns the same set afterwards, so all the benchmarks
// share one tree. Each calls it before starting its clock, which keeps the encoding and linking
// out of the figures.
const SClips& Clips()
{
    static const SClips clips = [] {
        SClips made;
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/lumetra-checker-bench-XXXXXX";
        made.folder = mkdtemp(pattern);
        struct SKind {
            const char* container;
            const char* video;
            const char* audio;
            const char* extension;
        };
        // Two kinds share the extension mpg, so the source files are named by container as well;
        // otherwise the second would overwrite the first.
        const SKind kinds[] = {{"mpeg", "mpeg1video", "mp2", "mpg"},
                               {"vob", "mpeg2video", "mp2", "mpg"},
                               {"avi", "mjpeg", "pcm_s16le", "avi"},
                               {"asf", "wmv2", "wmav2", "wmv"}};
        std::vector<std::string> sources;
        for (const SKind& kind : kinds) {
            av::testing::ClipSpec recipe;
            recipe.container = kind.container;
            recipe.videoCodec = kind.video;
            recipe.audioCodec = kind.audio;
            recipe.frames = 25;
            sources.push_back(made.folder + "/source-" + kind.container + "." + kind.extension);
            if (!av::testing::WriteClip(recipe, sources.back()))
                std::abort();
        }
        // Ten folders of ten folders of ten clips each.
        const std::string tree = made.folder + "/tree";
        ::mkdir(tree.c_str(), 0700);
        // Clip 347 goes to d3/e4 (347 / 100 = 3, 347 / 10 % 10 = 4) and links to source 347 % 4 =
        // 3, the wmv one. The mkdir calls repeat for folders that exist already; that failure is
        // expected and ignored.
        for (int i = 0; i < kFiles; ++i) {
            const std::string outer = tree + "/d" + std::to_string(i / 100);
            const std::string inner = outer + "/e" + std::to_string(i / 10 % 10);
            ::mkdir(outer.c_str(), 0700);
            ::mkdir(inner.c_str(), 0700);
            const std::string& source = sources[static_cast<size_t>(i) % sources.size()];
            const std::string path =
                inner + "/clip" + std::to_string(i) + source.substr(source.rfind('.'));
            // A hard link works only within one file system, which holds here because sources and
            // tree lie under the same temporary folder.
            if (::link(source.c_str(), path.c_str()) != 0)
                std::abort();
            made.paths.push_back(path);
        }
        made.tree = tree;
        return made;
    }();
    return clips;
}

// The benchmarks leave their figures in globals for main to print after the run. Zero means that
// the benchmark did not run or did not finish.
double gCheckerSeconds = 0;
double gProbeSeconds = 0;

void BM_FileChecker(benchmark::State& state)
{
    const SClips& clips = Clips();
    for (auto _ : state) {
        CBatchFileChecker checker;
        for (const std::string& path : clips.paths) {
            // Entries are allocated singly and handed to the checker; nothing here deletes them.
            // They are all added before the clock starts.
            auto* entry = new CFilePath();
            entry->SetFilePath(path.c_str());
            checker.AddPath(entry);
        }
        const auto start = std::chrono::steady_clock::now();
        checker.ExecuteSelf(0);
        gCheckerSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A refused clip would mean less work and a flattering time, so a short count turns the
        // run into an error.
        if (checker.GetItems().GetItemCount() != kFiles)
            state.SkipWithError("not every clip was accepted");
        state.SetIterationTime(gCheckerSeconds);
    }
}
// Manual time takes the value from SetIterationTime, leaving the preparation out. One fixed
// iteration stops the library from repeating such a long pass to fill its minimum time.
BENCHMARK(BM_FileChecker)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Starts the processes strictly one after another, waiting for each child before the next, so the
// time includes process start-up for every file.
void BM_FfprobePerFile(benchmark::State& state)
{
    const SClips& clips = Clips();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& path : clips.paths) {
            // posix_spawnp wants an array of non-const char pointers closed by a null pointer,
            // hence the casts and the last element.
            std::vector<char*> argv = {const_cast<char*>("ffprobe"),
                                       const_cast<char*>("-v"),
                                       const_cast<char*>("quiet"),
                                       const_cast<char*>("-show_streams"),
                                       const_cast<char*>("-show_format"),
                                       const_cast<char*>(path.c_str()),
                                       nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // Opens /dev/null as the child's standard output, so that printing the stream lists to
            // a terminal is not measured.
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            pid_t child = 0;
            // The call returns an error number, not -1, so anything but zero is a failure. Leaving
            // here keeps gProbeSeconds at zero, and main then prints no ratio.
            if (posix_spawnp(&child, "ffprobe", &actions, nullptr, argv.data(), environ) != 0) {
                posix_spawn_file_actions_destroy(&actions);
                state.SkipWithError("ffprobe could not be run");
                return;
            }
            posix_spawn_file_actions_destroy(&actions);
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        gProbeSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(gProbeSeconds);
    }
}
BENCHMARK(BM_FfprobePerFile)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The process's resident memory in bytes.
double ResidentBytes()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return 0;
    char line[256];
    double kilobytes = 0;
    // Lines other than VmRSS fail to match and leave the value at zero. A line of 51200 kB yields
    // 51200 * 1024 = 52,428,800 bytes.
    while (std::fgets(line, sizeof(line), status) != nullptr)
        if (std::sscanf(line, "VmRSS: %lf kB", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes * 1024;
}

// A list control on a batch, in a window of its own, for the two list benchmarks.
struct SShownList {
    SShownList()
    {
        parent.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 900, 600, nullptr, nullptr);
        list.Create(LVS_REPORT, CRect(0, 0, 880, 580), &parent, 50);
        list.SetObject(&batch);
        parent.ShowWindow(SW_SHOWNA);
    }
    virtual ~SShownList()
    {
        // The list goes before its parent window, and both windows go while the batch still
        // exists.
        list.DestroyWindow();
        parent.DestroyWindow();
    }
    // Members are destroyed in reverse order: the list, declared last, goes before the batch it
    // was given.
    CWnd parent;
    CVideoBatch batch;
    CVideoBatchListControl list;
};

// Serves the thread's messages and Qt's events once; the time it took.
double ServeOnce()
{
    // Empties the message queue completely, including messages posted while others are handled,
    // and then lets Qt process its events.
    const auto start = std::chrono::steady_clock::now();
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double gRowsGrowthBytes = 0;
double gLongestBlockSeconds = 0;
int gDroppedItems = 0;

void BM_TenThousandRows(benchmark::State& state)
{
    const SClips& clips = Clips();
    for (auto _ : state) {
        SShownList shown;
        // Settles the messages left from creating the windows, so that they count neither in the
        // memory baseline nor in the time.
        ServeOnce();
        const double before = ResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10000; ++i) {
            auto* item = new CAudioReader();
            // There are 1000 paths for 10,000 items, so each path is used ten times.
            item->GetInputFile().SetFilePath(
                clips.paths[static_cast<size_t>(i) % clips.paths.size()].c_str());
            shown.batch.AddFile(item);
        }
        // Still inside the timed part: work that the additions left in the queue belongs to the
        // cost, and has to be done before the memory is read.
        ServeOnce();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // The growth covers the batch's new items as well as the rows, because both are created
        // after the baseline.
        gRowsGrowthBytes = ResidentBytes() - before;
        if (shown.list.GetItemCount() != 10000)
            state.SkipWithError("the list does not show every row");
    }
}
BENCHMARK(BM_TenThousandRows)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_UserInterfaceWhileChecking(benchmark::State& state)
{
    const SClips& clips = Clips();
    for (auto _ : state) {
        SShownList shown;
        ServeOnce();
        CDropFileList dropped;
        dropped.AddDroppedName(clips.tree.c_str());
        const auto start = std::chrono::steady_clock::now();
        shown.list.AddDroppedPaths(dropped);
        double longest = 0;
        auto last = std::chrono::steady_clock::now();
        // The end of the worker alone is not enough; the loop goes on until the batch holds every
        // clip. Should one be refused, the count is never reached and only the time limit below
        // ends the wait.
        while (shown.list.GetChecker().IsRunning() ||
               shown.batch.GetFileCount() < static_cast<int>(clips.paths.size())) {
            ServeOnce();
            const auto now = std::chrono::steady_clock::now();
            // Measures from the end of one service to the end of the next, the sleep included: 1
            // ms asleep and 3 ms serving count as 4 ms.
            longest = std::max(longest, std::chrono::duration<double>(now - last).count());
            last = now;
            if (now - start > std::chrono::seconds(300)) {
                state.SkipWithError("the check did not end");
                break;
            }
            // Gives the processor to the worker instead of spinning, at the price of at least a
            // millisecond in each later gap.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        gLongestBlockSeconds = longest;
        gDroppedItems = shown.batch.GetFileCount();
    }
}
BENCHMARK(BM_UserInterfaceWhileChecking)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // The list benchmarks need the window system; without a display they run offscreen.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The platform is chosen when the application object is built, so the variable must be set
    // before this line. The object must in turn exist before a benchmark creates windows.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter on the command line can leave either benchmark out; asking for both also rules out
    // a division by zero. Two seconds for 1000 files print as 2 ms a file.
    if (gCheckerSeconds > 0 && gProbeSeconds > 0)
        std::printf("\n%d files: checker %.2f ms a file, ffprobe %.2f ms a file, ratio %.3f "
                    "(goal <= 0.5)\n",
                    kFiles, 1000 * gCheckerSeconds / kFiles, 1000 * gProbeSeconds / kFiles,
                    gCheckerSeconds / gProbeSeconds);
    if (gRowsGrowthBytes != 0)
        std::printf("10,000 rows: the list adds %.1f MB (goal < 50 MB)\n",
                    gRowsGrowthBytes / (1024 * 1024));
    if (gDroppedItems > 0)
        std::printf("a dropped tree of %d clips: the user-interface thread was kept from its "
                    "messages for %.1f ms at the longest (goal < 100 ms)\n",
                    gDroppedItems, 1000 * gLongestBlockSeconds);
    // The goals are only printed: missing one does not change the exit code.
    return 0;
}
