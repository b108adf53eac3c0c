// Conversions from every file input chain that opens a clip with pictures over the platform's
// real filters, read back by FFmpeg: into an AVI file, uncompressed pictures with PCM and
// pictures through a video compressor with sound through an audio compressor; into a Windows
// Media file with a system profile of each version. Truncated and corrupt
// copies of every clip through their chains are refused or end with an error, never a hang.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graph/base/CDirectShowGraph.h"
#include "graph/system/CWindowsMediaSystem.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/system/CWmProfile.h"
#include "graph/input/UFiltersUtils.h"
#include "graph/tests/ChainTestSupport.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/wmf/ProfileData.h"
#include "platform/wmf/WmfInterfaces.h"

namespace graphtest {
namespace {

// The compressors of the catalogue used here, with the codec FFmpeg names for what each writes;
// null for the chain's own uncompressed pictures or PCM.
struct SCompressor {
    const char* friendlyName;
    const char* codec;
    double slack; // seconds its frames may add at the ends
};

const SCompressor kUncompressedVideo{nullptr, "rawvideo", 0};
const SCompressor kPcm{nullptr, "pcm_s16le", 0};
const SCompressor kMjpeg{"MJPEG Compressor", "mjpeg", 0};
const SCompressor kLayer3{"MPEG Layer-3", "mp3", 0.08};
const SCompressor kALaw{"CCITT A-Law", "pcm_alaw", 0};

// What the runtime says a profile holds.
wmf::ProfileData Describe(IWMProfile* profile)
{
    wmf::ProfileData data;
    IKtWmProfileData* described = nullptr;
    if (profile && SUCCEEDED(profile->QueryInterface(IID_IKtWmProfileData,
                                                     reinterpret_cast<void**>(&described)))) {
        described->GetProfileData(&data);
        described->Release();
    }
    return data;
}

class ChainConversionTest : public ChainClipsTest {};

TEST_F(ChainConversionTest, EveryChainWithPicturesWritesAnAviWithPcmAndWithCompressedSound)
{
    int conversions = 0;
    for (const SChainExpectation& expected : ChainExpectations()) {
        const av::testing::ClipSpec& recipe = *sClips->RecipeOf(expected.clip);
        for (const SChainOpener& opener : WorkingOpeners(expected)) {
            if (ExpectedVideoType(opener) == kVideoNone)
                continue;
            const ESplitterType type = opener.type;
            const bool hasAudio = ExpectedAudioType(opener) != kAudioNone;
            // Uncompressed with PCM; then compressed, the sound alternating between a coded and
            // a companded format from one chain to the next.
            const SCompressor& coded = (conversions / 2) % 2 == 0 ? kLayer3 : kALaw;
            const std::pair<const SCompressor*, const SCompressor*> outputs[] = {
                {&kUncompressedVideo, &kPcm}, {&kMjpeg, &coded}};
            for (const auto& [video, audio] : outputs) {
                SCOPED_TRACE(expected.clip + " through type " + std::to_string(type) + " to " +
                             video->codec + "/" + audio->codec);
                ++conversions;
                const std::string output = sClips->Folder() + "/out" + std::to_string(conversions) +
                                           "-" + expected.clip + ".avi";
                CDirectShowGraph graph;
                ASSERT_TRUE(graph.Create());
                std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
                    &graph, sClips->PathOf(expected.clip).c_str(), type, kVideoDetect,
                    kAudioDetect));
                ASSERT_NE(chain, nullptr);
                double written = -1;
                EXPECT_EQ(EConversionEnd::kComplete,
                          ConvertToAvi(graph, window, *chain, output,
                                       {video->friendlyName, audio->friendlyName}, &written));
                EXPECT_NEAR(RecipeSeconds(recipe), written, expected.durationSlack + audio->slack)
                    << "the multiplexer's position reached the end";
                chain->Disconnect();
                chain->Release();

                const auto facts = av::ReadMediaFacts(output);
                ASSERT_TRUE(facts.has_value());
                EXPECT_EQ("avi", facts->container);
                EXPECT_EQ(1, facts->videoStreams);
                EXPECT_EQ(video->codec, facts->videoCodec);
                EXPECT_EQ(recipe.width, facts->width);
                EXPECT_EQ(recipe.height, facts->height);
                EXPECT_NEAR(static_cast<double>(recipe.rateNumerator) / recipe.rateDenominator,
                            facts->frameRate, 0.01);
                EXPECT_NEAR(RecipeSeconds(recipe), facts->durationSeconds,
                            expected.durationSlack + audio->slack);
                EXPECT_EQ(hasAudio ? 1 : 0, facts->audioStreams);
                if (hasAudio) {
                    EXPECT_EQ(audio->codec, facts->audioCodec);
                    EXPECT_EQ(recipe.sampleRate, facts->sampleRate);
                    EXPECT_EQ(recipe.channels, facts->channels);
                }
            }
        }
    }
    EXPECT_GT(conversions, 0);
}

TEST_F(ChainConversionTest, EveryChainWithPicturesWritesAWindowsMediaFileOfEachVersionsProfile)
{
    CWindowsMediaSystem system;
    // The first profile with pictures and sound of each version, taken in turn.
    std::vector<const CWmProfile*> profiles;
    for (unsigned short version : {4, 7, 8, 9}) {
        const CWmProfile* profile = nullptr;
        for (int i = 0; i < system.GetProfileCount() && !profile; ++i)
            if (system.GetProfile(i)->GetVersion() == version && system.GetProfile(i)->HasVideo() &&
                system.GetProfile(i)->HasAudio())
                profile = system.GetProfile(i);
        ASSERT_NE(profile, nullptr) << version;
        profiles.push_back(profile);
    }
    int conversions = 0;
    for (const SChainExpectation& expected : ChainExpectations()) {
        const av::testing::ClipSpec& recipe = *sClips->RecipeOf(expected.clip);
        for (const SChainOpener& opener : WorkingOpeners(expected)) {
            if (ExpectedVideoType(opener) == kVideoNone)
                continue;
            const CWmProfile* profile =
                profiles[static_cast<size_t>(conversions++) % profiles.size()];
            // A clip without sound is written with a video-only copy of the profile.
            const bool hasAudio = ExpectedAudioType(opener) != kAudioNone;
            SCOPED_TRACE(expected.clip + " through type " + std::to_string(opener.type) +
                         " to version " + std::to_string(profile->GetVersion()) + " " +
                         std::string(profile->GetName()));
            const std::string output = sClips->Folder() + "/wm" + std::to_string(conversions) +
                                       "-" + expected.clip + ".wmv";
            CDirectShowGraph graph;
            ASSERT_TRUE(graph.Create());
            std::unique_ptr<CFileInputFilters> chain(
                UFiltersUtils::TestFileInputFilters(&graph, sClips->PathOf(expected.clip).c_str(),
                                                    opener.type, kVideoDetect, kAudioDetect));
            ASSERT_NE(chain, nullptr);
            EXPECT_EQ(EConversionEnd::kComplete,
                      ConvertToAsf(graph, window, *chain, output, profile->GetName(), hasAudio));
            chain->Disconnect();
            chain->Release();

            const wmf::ProfileData described = Describe(profile->GetProfile());
            const wmf::StreamData *video = nullptr, *audio = nullptr;
            for (const wmf::StreamData& stream : described.streams)
                (stream.kind == wmf::StreamKind::Video ? video : audio) = &stream;
            ASSERT_TRUE(video && audio);
            const auto facts = av::ReadMediaFacts(output);
            ASSERT_TRUE(facts.has_value());
            EXPECT_EQ("asf", facts->container);
            EXPECT_EQ(1, facts->videoStreams);
            EXPECT_EQ(video->width, facts->width);
            EXPECT_EQ(video->height, facts->height);
            EXPECT_NEAR(static_cast<double>(video->rateNumerator) / video->rateDenominator,
                        facts->frameRate, 0.01);
            EXPECT_EQ(hasAudio ? 1 : 0, facts->audioStreams);
            if (hasAudio) {
                EXPECT_EQ(audio->sampleRate, facts->sampleRate);
                EXPECT_EQ(audio->channels, facts->channels);
            }
            // The sound encoders work in frames of 2048 samples and hold one back, so the sound
            // may run on for about two frames past the pictures.
            const double seconds = RecipeSeconds(recipe);
            EXPECT_LE(seconds - expected.durationSlack, facts->durationSeconds);
            EXPECT_GE(seconds + (hasAudio ? 0.3 : expected.durationSlack), facts->durationSeconds);
        }
    }
    EXPECT_GE(conversions, static_cast<int>(profiles.size()))
        << "every version's profile is written";
}

TEST_F(ChainConversionTest, TruncatedAndCorruptClipsAreRefusedOrEndWithAnErrorNeverAHang)
{
    struct SDamage {
        const char* name;
        double keep; // fraction kept of a truncated copy; 0 for a corrupt copy
    };
    const SDamage damages[] = {{"header", 0.02}, {"half", 0.5}, {"corrupt", 0}};
    int runs = 0;
    for (const SChainExpectation& expected : ChainExpectations()) {
        const std::vector<SChainOpener> openers = WorkingOpeners(expected);
        if (openers.empty())
            continue;
        const std::string original = sClips->PathOf(expected.clip);
        for (const SDamage& damage : damages) {
            const std::string damaged = sClips->Folder() + "/" + damage.name + "-" + expected.clip;
            ASSERT_TRUE(damage.keep > 0
                            ? av::testing::WriteTruncatedCopy(original, damaged, damage.keep)
                            : av::testing::WriteCorruptCopy(original, damaged));
            for (const SChainOpener& opener : openers) {
                const ESplitterType type = opener.type;
                SCOPED_TRACE(std::string(damage.name) + " " + expected.clip + " through type " +
                             std::to_string(type));
                CDirectShowGraph graph;
                ASSERT_TRUE(graph.Create());
                std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
                    &graph, damaged.c_str(), type, kVideoDetect, kAudioDetect));
                if (!chain)
                    continue; // refused
                ++runs;
                const EConversionEnd end =
                    ConvertToAvi(graph, window, *chain, damaged + ".avi",
                                 {kUncompressedVideo.friendlyName, kPcm.friendlyName});
                EXPECT_TRUE(end == EConversionEnd::kComplete || end == EConversionEnd::kError)
                    << static_cast<int>(end);
                chain->Disconnect();
                chain->Release();
                if (end != EConversionEnd::kComplete)
                    continue;
                // What did arrive was written whole: a file FFmpeg reads, no longer than the clip.
                const auto facts = av::ReadMediaFacts(damaged + ".avi");
                ASSERT_TRUE(facts.has_value());
                EXPECT_EQ("avi", facts->container);
                EXPECT_GE(RecipeSeconds(*sClips->RecipeOf(expected.clip)) + expected.durationSlack,
                          facts->durationSeconds);
            }
        }
    }
    EXPECT_GT(runs, 0) << "some damaged clips still open and are converted as far as they go";
}

} // namespace
} // namespace graphtest
