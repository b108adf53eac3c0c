// MOV and MP4 movies converted end to end: the registered source module's QuickTime source
// created by class id through the graph engine's QuickTime input chain, its pictures and sound
// written by the AVI multiplexer and file writer, the output read back by FFmpeg.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "graph/base/CDirectShowGraph.h"
#include "graph/input/UFiltersUtils.h"
#include "graph/wrappers/COutputWrappers.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowRuntime.h"
#include "testsupport/RegisterModules.h"
#include "testsupport/TempHome.h"

namespace {

// Plays each movie of the parameter list through a DirectShow graph and compares what comes out
// with the recipe the clip was encoded from. The suite makes one temporary folder and registers
// the source module once, ahead of the first test. Each test then writes its clip, builds the
// input chain, multiplexer and writer on one graph, connects them in the direction the data flows,
// and runs to completion. The graph is stopped and its filters released before the result is
// opened for reading.
class StTestCom {
public:
    StTestCom() { CoInitialize(nullptr); }
    StTestCom(const StTestCom&) = delete;
    StTestCom& operator=(const StTestCom&) = delete;
    virtual ~StTestCom() { CoUninitialize(); }
};

struct SMovie {
    const char* name;
    const char* container;
    const char* video;
    const char* audio;
};

class QuickTimeGraphTest : public testing::TestWithParam<SMovie> {
protected:
    static void SetUpTestSuite()
    {
        sFolder = kttest::MakeTempDir("lumetra-qtgraph");
        DShowRuntimeInitialize();
        sRegistered = kttest::RegisterModules({"ktfsource.ax"});
    }
    static void TearDownTestSuite() { kttest::RemoveTree(sFolder); }

    // Lives as long as the fixture, so the COM pointers local to a test body are gone before
    // CoUninitialize runs.
    StTestCom com;
    static std::string sFolder;
    static bool sRegistered;
};

std::string QuickTimeGraphTest::sFolder;
bool QuickTimeGraphTest::sRegistered = false;

TEST_P(QuickTimeGraphTest, TheMovieBecomesAnAviFileWithEveryFrameAndItsSound)
{
    ASSERT_TRUE(sRegistered);
    const SMovie movie = GetParam();
    av::testing::ClipSpec recipe;
    recipe.container = movie.container;
    recipe.videoCodec = movie.video;
    recipe.audioCodec = movie.audio;
    recipe.width = 176;
    recipe.height = 144;
    const std::string input = sFolder + "/" + movie.name;
    const std::string output = input + ".avi";
    if (!av::testing::WriteClip(recipe, input))
        GTEST_SKIP() << "FFmpeg cannot write " << movie.name << " here";

    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
        &graph, input.c_str(), kSplitterQuickTime, kVideoDetect, kAudioDetect));
    ASSERT_TRUE(chain) << "the QuickTime input chain opened the movie";
    // Without a clock nothing waits for presentation times, so the conversion runs as fast as the
    // filters can work.
    graph.TurnOffReferenceClock();
    EXPECT_EQ(chain->GetWidth(), recipe.width);
    EXPECT_EQ(chain->GetHeight(), recipe.height);
    CAviMultiplexer mux(&graph, "Avi Mux");
    CFileWriterFilter writer(&graph, "File Writer");
    writer.SetFilePath(output.c_str());
    ASSERT_TRUE(mux.Create() && writer.Create());
    ASSERT_NE(chain->GetVideoOutPin(), nullptr);
    ASSERT_NE(chain->GetAudioOutPin(), nullptr);
    ASSERT_TRUE(chain->GetVideoOutPin()->Connect(mux.GetVideoInPin(), nullptr));
    ASSERT_TRUE(chain->GetAudioOutPin()->Connect(mux.GetAudioInPin(), nullptr));
    ASSERT_TRUE(mux.GetOutputPin()->Connect(writer.GetInputPin(), nullptr));
    IMediaEvent* events = nullptr;
    graph.GetGraph()->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
    ASSERT_NE(events, nullptr);
    LONG code = 0;
    EXPECT_TRUE(graph.Play());
    // A timeout makes the call itself fail, but a run that aborts still returns success and shows
    // only in the code, so both are checked.
    EXPECT_TRUE(SUCCEEDED(events->WaitForCompletion(60000, &code)));
    EXPECT_EQ(code, EC_COMPLETE);
    events->Release();
    // Stopping comes first and the reading of the file last, when the writer has been released.
    graph.Stop();
    writer.Release();
    mux.Release();
    chain->Disconnect();
    chain->Release();

    const auto facts = av::ReadMediaFacts(output);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->container, "avi");
    EXPECT_EQ(facts->width, recipe.width);
    EXPECT_EQ(facts->height, recipe.height);
    // The frame count is worked out from duration and rate: one second at 25 frames a second gives
    // 25, and rounding absorbs a duration stored slightly short or long.
    EXPECT_EQ(std::lround(facts->durationSeconds * facts->frameRate), recipe.frames);
    EXPECT_EQ(facts->audioStreams, 1);
    EXPECT_EQ(facts->sampleRate, recipe.sampleRate);
}

// The container doubles as the test's name, so it must be alphanumeric and differ between entries.
INSTANTIATE_TEST_SUITE_P(Movies, QuickTimeGraphTest,
                         testing::Values(SMovie{"graph.mov", "mov", "mjpeg", "pcm_s16le"},
                                         SMovie{"graph.mp4", "mp4", "libx264", "aac"}),
                         [](const auto& info) { return std::string(info.param.container); });

} // namespace
