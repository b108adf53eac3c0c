// The video writer chains over the real filters, the engine's colour converter and pulse
// regulator (ktfvideo.ax and ktfpace.ax, registered into the test's user folder) among them: a
// clip converted through each rule, run unpaced to its end and read back by FFmpeg.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/input/UFiltersUtils.h"
#include "graph/output/CAudioWriterFilters.h"
#include "graph/output/CVideoWriterFilters.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/system/CWmProfile.h"
#include "graph/tests/PickyFilters.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "testsupport/RegisterModules.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

constexpr int kTimeoutMs = 120000; // generous: each run takes about a second

// The clip is written once for the whole suite and only read afterwards. Each test writes its
// results beside it in sFolder, which TearDownTestSuite removes with everything in it.
class OutputChainRunTest : public testing::Test {
protected:
    // Nothing is asserted here: the outcome is kept in sClipMade, and SetUp checks it before every
    // test, so no test body runs on a clip that was not written.
    static void SetUpTestSuite()
    {
        sFolder = kttest::MakeTempDir("output-chains");
        av::testing::ClipSpec clip;
        clip.container = "avi";
        clip.videoCodec = "mjpeg";
        clip.width = 160;
        clip.height = 120;
        clip.frames = 25; // one second at 25 frames a second
        clip.audioCodec = "pcm_s16le";
        std::string error;
        sClipMade = av::testing::WriteClip(clip, sFolder + "/clip.avi", &error);
    }
    static void TearDownTestSuite() { kttest::RemoveTree(sFolder); }

    // A failed ASSERT ends SetUp and makes GoogleTest skip the test body, so Convert can count on
    // the clip, the registered modules and the event window.
    void SetUp() override
    {
        ASSERT_TRUE(sClipMade);
        ASSERT_TRUE(kttest::RegisterModules({"ktfvideo.ax", "ktfpace.ax"}));
        ASSERT_TRUE(mWindow.CreateEventWindow());
        mSystem = graphtest::MakeUnprobedSystem();
    }

    // What a conversion built.
    struct SBuilt {
        bool scaler = false;
        bool regulator = false;
        bool acm = false; // the ACM converter was in the graph
    };

    // Builds the clip's input chain and a writer chain set up by configure, connects, runs to the
    // end; false when a step failed.
    template <typename Chain>
    bool Convert(const std::function<void(Chain&)>& configure, const std::string& out,
                 SBuilt& built)
    {
        CDirectShowGraph graph;
        if (!graph.Create())
            return false;
        Chain chain(&graph);
        configure(chain);
        // A chain derived from CVideoOutputFilters gets the clip's pictures and sound; for other
        // chains the input is opened without video.
        std::unique_ptr<CFileInputFilters> input(UFiltersUtils::TestFileInputFilters(
            &graph, (sFolder + "/clip.avi").c_str(), kSplitterAvi,
            std::is_base_of_v<CVideoOutputFilters, Chain> ? kVideoDetect : kVideoNone,
            kAudioDetect));
        chain.SetOutputPath(out.c_str());
        // From here on ok carries the first failure along, and && skips the steps after it. The
        // function still runs to its end, so that whatever was built is taken down.
        bool ok = input != nullptr && chain.Create();
        // if constexpr leaves these calls uncompiled for chains without the video base, which
        // therefore need not have the two getters. The answers are taken after Create and before
        // Connect.
        if constexpr (std::is_base_of_v<CVideoOutputFilters, Chain>) {
            built.scaler = chain.GetScaler() != nullptr;
            built.regulator = chain.GetRegulator() != nullptr;
        }
        // When input is null, ok is already false, so && stops before the pointer is used.
        ok = ok && chain.Connect(input->GetVideoOutPin(), input->GetAudioOutPin());
        // Read whether or not Connect worked, and before the chain is released below.
        built.acm = chain.GetAcmConverter()->GetFilter() != nullptr;
        if (ok) {
            CRecorder recorder;
            graph.SetVideoWindow(&mWindow);
            // Without a reference clock the renderers and writers do not wait for sample times, so
            // the run lasts as long as the processing takes and not as long as the clip.
            graph.TurnOffReferenceClock();
            graph.AddListener(&recorder);
            // The listener is in place before Play, so an early completion is not missed. A
            // timeout, or an end other than msgGraphComplete, counts as a failed conversion.
            ok = graph.Play() &&
                 recorder.WaitForEnd(kTimeoutMs, mWindow.GetSafeHwnd()) == msgGraphComplete;
            // The recorder lives only in this block, so the graph must let go of it before the
            // block ends.
            graph.RemoveListener(&recorder);
            graph.Stop();
        }
        // Taken down in the same order after success and failure: both sides are disconnected
        // first, then released, and the graph goes last because the chain and the input were built
        // on it.
        chain.Disconnect();
        if (input != nullptr)
            input->Disconnect();
        chain.Release();
        if (input != nullptr)
            input->Release();
        graph.Release();
        return ok;
    }

    static std::string sFolder;
    static bool sClipMade;
    // Members are destroyed in reverse order, so mCom, declared first, outlasts the window and the
    // system.
    StCom mCom;
    kttest::TempHome mHome; // the modules' registration goes here
    CDirectShowWindow mWindow;
    std::unique_ptr<CDirectShowSystem> mSystem;
};

std::string OutputChainRunTest::sFolder;
bool OutputChainRunTest::sClipMade = false;

TEST_F(OutputChainRunTest, TheScalerSizesAndTheRegulatorPacesTheWrittenPictures)
{
    struct SCase {
        const char* name;
        bool useInputSize, useInputRate;
        unsigned short width, height;
        double rate;
        bool scaler, regulator;
        int outWidth, outHeight;
        double outRate;
    };
    // The first case turns 160 x 120 at 25 into 320 x 240 at 15 and so needs both filters. The
    // second passes zeros for size and rate, which must have no effect because the input's own
    // values are used.
    const SCase cases[] = {
        {"a set size and rate", false, false, 320, 240, 15.0, true, true, 320, 240, 15.0},
        {"the input's size and rate", true, true, 0, 0, 0.0, false, false, 160, 120, 25.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Named by the expected width, giving 320.avi and 160.avi. Another case with the same
        // outWidth would write over an earlier file.
        const std::string out = sFolder + "/" + std::to_string(c.outWidth) + ".avi";
        SBuilt built;
        ASSERT_TRUE(Convert<CAviVideoWriterFilters>(
            [&](CAviVideoWriterFilters& chain) {
                chain.SetUseInputSize(c.useInputSize);
                chain.SetWidth(c.width);
                chain.SetHeight(c.height);
                chain.SetUseInputFrameRate(c.useInputRate);
                chain.SetFrameRate(c.rate);
                chain.SetScaling(kScaleToFit);
                chain.SetVideoCodecDisplayName("MJPEG Compressor");
                chain.SetAudioCodecDisplayName("PCM");
            },
            out, built));
        EXPECT_EQ(c.scaler, built.scaler);
        EXPECT_EQ(c.regulator, built.regulator);
        const auto facts = av::ReadMediaFacts(out);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(1, facts->videoStreams);
        EXPECT_EQ(c.outWidth, facts->width);
        EXPECT_EQ(c.outHeight, facts->height);
        EXPECT_NEAR(c.outRate, facts->frameRate, 0.01);
        EXPECT_EQ(1, facts->audioStreams);
        // The regulator must drop pictures and not just relabel them: 15 pictures at 15 a second
        // still last 1.0 second, while all 25 at that rate would last about 1.67 and fail.
        EXPECT_NEAR(1.0, facts->durationSeconds, 0.1);
    }
}

// The empty rules give the picky filter no pins, since neither accepts nor acceptsAudio asks for
// an input. Convert must still return true: a sound that cannot connect costs the item its audio
// stream, not the whole chain.
TEST_F(OutputChainRunTest, AnItemWhoseSoundDoesNotConnectIsWrittenWithItsPictures)
{
    // A compressor that takes no sound at all: the item's sound cannot connect.
    chaintest::PublishPickyCompressor("Refusing Audio", false, {});
    const std::string out = sFolder + "/silent.avi";
    SBuilt built;
    ASSERT_TRUE(Convert<CAviVideoWriterFilters>(
        [](CAviVideoWriterFilters& chain) {
            chain.SetUseInputSize(true);
            chain.SetUseInputFrameRate(true);
            chain.SetScaling(kScaleToFit);
            chain.SetVideoCodecDisplayName("MJPEG Compressor");
            // Must match the friendly name published above, as that is how the compressor is
            // found.
            chain.SetAudioCodecDisplayName("Refusing Audio");
        },
        out, built));
    const auto facts = av::ReadMediaFacts(out);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(1, facts->videoStreams);
    EXPECT_EQ(0, facts->audioStreams);
    EXPECT_EQ(160, facts->width);
    EXPECT_NEAR(1.0, facts->durationSeconds, 0.1);
}

TEST_F(OutputChainRunTest, AWavWriterConvertsTheSoundToTheWantedRateUnlessItKeepsTheOriginal)
{
    // Both passes ask for 22050 Hz. With original set the request has to be ignored, so the file
    // keeps the clip's 44100 Hz and no ACM converter is built; otherwise the converter is there
    // and the file has 22050 Hz.
    for (bool original : {false, true}) {
        SCOPED_TRACE(original ? "the original format" : "22050 Hz wanted");
        const std::string out = sFolder + (original ? "/original.wav" : "/wanted.wav");
        SBuilt built;
        ASSERT_TRUE(Convert<CWavWriterFilters>(
            [&](CWavWriterFilters& chain) {
                chain.SetUseOriginal(original);
                chain.SetSampleRate(22050);
                chain.SetChannelCount(2);
                chain.SetBitsPerSample(16);
                chain.SetShowVideo(false);
                chain.SetAudioCodecDisplayName("PCM");
            },
            out, built));
        EXPECT_EQ(!original, built.acm);
        const auto facts = av::ReadMediaFacts(out);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(0, facts->videoStreams);
        ASSERT_EQ(1, facts->audioStreams);
        EXPECT_EQ(original ? 44100 : 22050, facts->sampleRate);
        EXPECT_NEAR(1.0, facts->durationSeconds, 0.1);
    }
}

TEST_F(OutputChainRunTest, TheWindowsMediaWriterIsDecidedByItsPictures)
{
    // The old system is destroyed before the new one is made; a plain assignment would construct
    // the second while the first was still alive.
    mSystem.reset();
    mSystem = graphtest::MakeUnprobedSystem<CWindowsMediaSystem>();
    std::string profile;
    // Takes the first version 8 profile that has both video and audio; the loop ends once a name
    // is found. The name is copied into a std::string, so it does not depend on the system's
    // profile object.
    for (int i = 0; i < mSystem->GetProfileCount() && profile.empty(); ++i)
        if (mSystem->GetProfile(i)->GetVersion() == 8 && mSystem->GetProfile(i)->HasVideo() &&
            mSystem->GetProfile(i)->HasAudio())
            profile = mSystem->GetProfile(i)->GetName().GetString();
    ASSERT_FALSE(profile.empty());

    const std::string out = sFolder + "/clip.wmv";
    SBuilt built;
    ASSERT_TRUE(Convert<CWmvWriterFilters>(
        [&](CWmvWriterFilters& chain) {
            chain.SetHasAudio(true);
            chain.SetProfile(profile.c_str());
        },
        out, built));
    EXPECT_FALSE(built.scaler);
    EXPECT_FALSE(built.regulator);
    const auto facts = av::ReadMediaFacts(out);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ("asf", facts->container);
    EXPECT_EQ(1, facts->videoStreams);
    EXPECT_EQ(1, facts->audioStreams);

    // Without pictures the chain fails, though its sound connects.
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    {
        // The inner scope destroys the chain and the input before graph.Release below.
        std::unique_ptr<CFileInputFilters> input(UFiltersUtils::TestFileInputFilters(
            &graph, (sFolder + "/clip.avi").c_str(), kSplitterAvi, kVideoNone, kAudioDetect));
        ASSERT_NE(input, nullptr);
        CWmvWriterFilters chain(&graph);
        chain.SetHasAudio(true);
        chain.SetProfile(profile.c_str());
        chain.SetOutputPath((sFolder + "/sound.wmv").c_str());
        ASSERT_TRUE(chain.Create());
        EXPECT_FALSE(chain.Connect(nullptr, input->GetAudioOutPin()));
        // A failed Connect does not undo what it had connected: the sound is still joined to the
        // writer, so the caller has to call Disconnect after a failure too.
        EXPECT_NE(nullptr, chain.GetAsfWriter()->GetAudioInPin()->GetConnectedPin());
        chain.Disconnect();
        input->Disconnect();
        chain.Release();
        input->Release();
    }
    graph.Release();
}

} // namespace
} // namespace graphtest
