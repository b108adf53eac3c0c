// The file checker's benchmark: adding 1,000 short clips (hard links to one MPEG-1 clip of a
// second, so the disk cache serves them alike) through the checker's probing against FFmpeg's
// ffprobe run once per file, as a script would list the same files. The checker runs its work
// on the calling thread here, so the time is the probing alone. The run ends with both times
// per file and their ratio.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "appkit/CPath.h"
#include "panels/CBatchFileChecker.h"
#include "platform/av/TestClips.h"

extern char** environ;

namespace {

constexpr int kFiles = 1000;

struct SClips {
    std::string folder;
    std::vector<std::string> paths;
};

const SClips& Clips()
{
    static const SClips clips = [] {
        SClips made;
        char pattern[] = "/tmp/lumetra-checker-bench-XXXXXX";
        made.folder = mkdtemp(pattern);
        const std::string source = made.folder + "/source.mpg";
        av::testing::ClipSpec recipe;
        recipe.container = "mpeg";
        recipe.videoCodec = "mpeg1video";
        recipe.audioCodec = "mp2";
        recipe.frames = 25;
        if (!av::testing::WriteClip(recipe, source))
            std::abort();
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = made.folder + "/clip" + std::to_string(i) + ".mpg";
            if (::link(source.c_str(), path.c_str()) != 0)
                std::abort();
            made.paths.push_back(path);
        }
        return made;
    }();
    return clips;
}

double gCheckerSeconds = 0;
double gProbeSeconds = 0;

void BM_FileChecker(benchmark::State& state)
{
    const SClips& clips = Clips();
    for (auto _ : state) {
        CBatchFileChecker checker;
        for (const std::string& path : clips.paths) {
            auto* entry = new CFilePath();
            entry->SetFilePath(path.c_str());
            checker.AddPath(entry);
        }
        const auto start = std::chrono::steady_clock::now();
        checker.ExecuteSelf(0);
        gCheckerSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (checker.GetItems().GetItemCount() != kFiles)
            state.SkipWithError("not every clip was accepted");
        state.SetIterationTime(gCheckerSeconds);
    }
}
BENCHMARK(BM_FileChecker)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_FfprobePerFile(benchmark::State& state)
{
    const SClips& clips = Clips();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& path : clips.paths) {
            std::vector<char*> argv = {const_cast<char*>("ffprobe"),
                                       const_cast<char*>("-v"),
                                       const_cast<char*>("quiet"),
                                       const_cast<char*>("-show_streams"),
                                       const_cast<char*>("-show_format"),
                                       const_cast<char*>(path.c_str()),
                                       nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            pid_t child = 0;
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gCheckerSeconds > 0 && gProbeSeconds > 0)
        std::printf("\n%d files: checker %.2f ms a file, ffprobe %.2f ms a file, ratio %.2f\n",
                    kFiles, 1000 * gCheckerSeconds / kFiles, 1000 * gProbeSeconds / kFiles,
                    gCheckerSeconds / gProbeSeconds);
    return 0;
}
