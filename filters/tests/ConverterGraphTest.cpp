// The video module's colour converter and the pace module's pulse regulator created by class id
// through the graph engine's wrappers, in graphs from a decoded MPEG-2 clip to the AVI
// multiplexer and file writer, the outputs read back by FFmpeg: every preset picture size, and
// the two television rates turned into each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "graph/base/CDirectShowGraph.h"
#include "graph/input/UFiltersUtils.h"
#include "graph/wrappers/CConverterFilters.h"
#include "graph/wrappers/COutputWrappers.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowRuntime.h"
#include "testsupport/RegisterModules.h"
#include "testsupport/RunProgram.h"

namespace {

struct SClip {
    int rateNumerator;
    int rateDenominator;
    int frames;
};

// The frames FFmpeg reads in an AVI file: its duration over its frame rate (an AVI file's
// duration is its frame count over its rate exactly).
int FramesOf(const av::MediaFacts& facts)
{
    return static_cast<int>(std::lround(facts.durationSeconds * facts.frameRate));
}

// COM on the test's thread for one test.
class StTestCom {
public:
    StTestCom() { CoInitialize(nullptr); }
    StTestCom(const StTestCom&) = delete;
    StTestCom& operator=(const StTestCom&) = delete;
    virtual ~StTestCom() { CoUninitialize(); }
};

class ConverterGraphTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char folder[] = "/tmp/ktfilters-XXXXXX";
        sFolder = mkdtemp(folder) ? folder : "";
        DShowRuntimeInitialize();
        sRegistered = sRegistered && kttest::RegisterModules({"ktfvideo.ax", "ktfpace.ax"});
    }
    static void TearDownTestSuite()
    {
        if (!sFolder.empty())
            kttest::RunProgram("rm", {"-rf", sFolder});
    }

    // An MPEG-2 program stream of 176 x 144 pictures at the rate, with MPEG sound (which the
    // conversions leave out).
    std::string MakeClip(const SClip& clip)
    {
        av::testing::ClipSpec recipe;
        recipe.container = "vob";
        recipe.videoCodec = "mpeg2video";
        recipe.width = 176;
        recipe.height = 144;
        recipe.rateNumerator = clip.rateNumerator;
        recipe.rateDenominator = clip.rateDenominator;
        recipe.frames = clip.frames;
        recipe.audioCodec = "mp2";
        const std::string path = sFolder + "/clip-" + std::to_string(clip.rateNumerator) + "-" +
                                 std::to_string(clip.frames) + ".mpg";
        std::string error;
        EXPECT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
        return path;
    }

    // The clip's decoded pictures through the filters given (connected in order) into an AVI
    // file; true when the graph ran to its end.
    bool Convert(const std::string& input, const std::string& output, CInlineFilter* first,
                 CInlineFilter* second)
    {
        CDirectShowGraph graph;
        if (!graph.Create())
            return false;
        std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
            &graph, input.c_str(), kSplitterMpeg2, kVideoDetect, kAudioNone));
        graph.TurnOffReferenceClock();
        if (!chain) {
            ADD_FAILURE() << "the MPEG-2 input chain did not open the clip";
            return false;
        }
        CAviMultiplexer mux(&graph, "Avi Mux");
        CFileWriterFilter writer(&graph, "File Writer");
        writer.SetFilePath(output.c_str());
        bool ok = mux.Create() && writer.Create();
        CFilterPin* pin = chain->GetVideoOutPin();
        for (CInlineFilter* filter : {first, second}) {
            if (!ok || filter == nullptr)
                continue;
            filter->SetGraph(&graph);
            ok = filter->Create();
            EXPECT_TRUE(ok) << "created by class id";
            ok = ok && pin->Connect(filter->GetInputPin(), nullptr);
            EXPECT_TRUE(ok) << "the input connected";
            pin = filter->GetOutputPin();
            if (ok && filter == first)
                if (auto* scaler = dynamic_cast<CColorConverterFilter*>(filter))
                    scaler->ApplySettings();
        }
        ok = ok && pin->Connect(mux.GetVideoInPin(), nullptr);
        EXPECT_TRUE(ok) << "the filter's output reached the multiplexer";
        ok = ok && mux.GetOutputPin()->Connect(writer.GetInputPin(), nullptr);
        LONG code = 0;
        if (ok) {
            IMediaEvent* events = nullptr;
            graph.GetGraph()->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
            ok = events != nullptr && graph.Play() &&
                 SUCCEEDED(events->WaitForCompletion(60000, &code)) && code == EC_COMPLETE;
            if (events)
                events->Release();
            graph.Stop();
        }
        for (CInlineFilter* filter : {second, first})
            if (filter)
                filter->Release();
        writer.Release();
        mux.Release();
        chain->Disconnect();
        chain->Release();
        return ok;
    }

    StTestCom com;
    static std::string sFolder;
    static bool sRegistered;
};

std::string ConverterGraphTest::sFolder;
bool ConverterGraphTest::sRegistered = true;

TEST_F(ConverterGraphTest, TheVideoScalerWritesEveryPresetSize)
{
    ASSERT_TRUE(sRegistered);
    const std::string input = MakeClip({25, 1, 25});
    const std::pair<unsigned short, unsigned short> sizes[] = {
        {352, 240}, {352, 288}, {352, 480}, {352, 576}, {704, 480},
        {704, 576}, {720, 480}, {720, 576}, {480, 480}, {480, 576}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::string output =
            sFolder + "/scaled-" + std::to_string(width) + "x" + std::to_string(height) + ".avi";
        CColorConverterFilter scaler(nullptr, "Video Scaler");
        scaler.SetUseInputSize(false);
        scaler.SetWidth(width);
        scaler.SetHeight(height);
        ASSERT_TRUE(Convert(input, output, &scaler, nullptr));
        const auto facts = av::ReadMediaFacts(output);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ("avi", facts->container);
        EXPECT_EQ(width, facts->width);
        EXPECT_EQ(height, facts->height);
        EXPECT_EQ(25, FramesOf(*facts));
    }
}

TEST_F(ConverterGraphTest, ThePulseRegulatorTurnsOneTelevisionRateIntoTheOther)
{
    ASSERT_TRUE(sRegistered);
    struct SCase {
        SClip clip;
        double rate;
        int frames; // the output grid's slots over the clip
    };
    // 60 frames at 30000/1001 last 2.002 s: 50 slots of 25; 50 at 25 last 2 s: 60 of 29.97.
    const SCase cases[] = {{{30000, 1001, 60}, 25.0, 50}, {{25, 1, 50}, 30000.0 / 1001.0, 60}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string input = MakeClip(c.clip);
        const std::string output = sFolder + "/regulated-" + std::to_string(c.frames) + ".avi";
        CPulseRegulatorFilter regulator(nullptr, "Pulse Regulator");
        regulator.SetFrameRate(c.rate);
        ASSERT_TRUE(Convert(input, output, &regulator, nullptr));
        const auto facts = av::ReadMediaFacts(output);
        ASSERT_TRUE(facts.has_value());
        EXPECT_NEAR(c.rate, facts->frameRate, 0.01);
        EXPECT_EQ(c.frames, FramesOf(*facts));
    }
}

} // namespace
