// Awkward and hostile input through the file input chains over the platform's real filters:
// a clip whose name is not UTF-8 converts like any other; headers with damaged stream facts
// give plausible facts or no stream, never nonsense; a clip whose every picture fails to decode
// ends its conversion with the error; Ogg Vorbis and AC-3 sound is decoded and written as PCM.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/input/UFiltersUtils.h"
#include "graph/tests/ChainTestSupport.h"
#include "platform/av/FormatMap.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

class HostileInputTest : public ChainClipsTest {};

// The clip through the chain of that type; null when the chain refuses it.
std::unique_ptr<CFileInputFilters> Open(CDirectShowGraph& graph, const std::string& path,
                                        ESplitterType type)
{
    return std::unique_ptr<CFileInputFilters>(UFiltersUtils::TestFileInputFilters(
        &graph, path.c_str(), type, kVideoDetect, kAudioDetect));
}

TEST_F(HostileInputTest, AClipWhoseNameIsNotUtf8ConvertsEndToEnd)
{
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    // Latin-1 bytes, a lone continuation byte and a cut sequence: a name Linux allows.
    const std::string name = sClips->Folder() + "/caf\xE9 \x80\xE2\x82";
    ASSERT_TRUE(av::testing::WriteClip(*sClips->RecipeOf("mjpeg.avi"), name + ".avi"));
    std::unique_ptr<CFileInputFilters> chain = Open(graph, name + ".avi", kSplitterAvi);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetVideoType(), kVideoMjpeg);
    EXPECT_EQ(EConversionEnd::kComplete,
              ConvertToAvi(graph, window, *chain, name + " out.avi", {}));
    chain->Disconnect();
    chain->Release();
    const auto facts = av::ReadMediaFacts(name + " out.avi"); // the very bytes of the name
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(1, facts->videoStreams);
    EXPECT_EQ(1, facts->audioStreams);
    EXPECT_NEAR(RecipeSeconds(*sClips->RecipeOf("mjpeg.avi")), facts->durationSeconds, 0.1);
}

TEST_F(HostileInputTest, DamagedStreamFactsGiveNoStreamRatherThanNonsense)
{
    using av::testing::HeaderDamage;
    struct SCase {
        const char* clip;
        HeaderDamage damage;
        ESplitterType type;
        bool video, audio; // which streams are still usable
    } cases[] = {
        // A Windows Media file cut after its header: no packet states a frame rate.
        {"wmv.wmv", HeaderDamage::AsfCutAfterHeader, kSplitterWindowsMedia, false, true},
        {"mjpeg.avi", HeaderDamage::AviAudioNoChannels, kSplitterAvi, true, false},
        {"mjpeg.avi", HeaderDamage::AviAudioNoBlockAlign, kSplitterAvi, true, false},
        {"tone.wav", HeaderDamage::WavNoBitsPerSample, kSplitterWav, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " damage " + std::to_string(static_cast<int>(c.damage)));
        const std::string path = sClips->Folder() + "/damaged" +
                                 std::to_string(static_cast<int>(c.damage)) + "-" + c.clip;
        ASSERT_TRUE(av::testing::WriteDamagedHeaderCopy(sClips->PathOf(c.clip), path, c.damage));
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        std::unique_ptr<CFileInputFilters> chain = Open(graph, path, c.type);
        if (!c.video && !c.audio) {
            EXPECT_EQ(chain, nullptr) << "nothing usable is left: the item is rejected";
            continue;
        }
        ASSERT_NE(chain, nullptr);
        const double seconds = RecipeSeconds(*sClips->RecipeOf(c.clip));
        if (c.video) {
            ASSERT_NE(chain->GetVideoOutPin(), nullptr);
            EXPECT_GE(chain->GetFrameRate(), av::kMinFrameRate);
            EXPECT_LE(chain->GetFrameRate(), av::kMaxFrameRate);
            EXPECT_NEAR(seconds, PinSeconds(graph, chain->GetVideoOutPin()), 0.1);
        } else {
            EXPECT_EQ(chain->GetVideoOutPin(), nullptr);
        }
        if (c.audio) {
            ASSERT_NE(chain->GetAudioOutPin(), nullptr);
            EXPECT_GT(chain->GetSampleRate(), 0u);
            EXPECT_GT(chain->GetChannelCount(), 0);
            EXPECT_GT(chain->GetBitsPerSample(), 0);
        } else {
            EXPECT_EQ(chain->GetAudioOutPin(), nullptr);
        }
        chain->Disconnect();
        chain->Release();
    }
}

TEST_F(HostileInputTest, AConversionThatDeliversNoPictureEndsWithTheError)
{
    // Garbage in place of JPEG or DV pictures, and frames of no bytes at all.
    struct SCase {
        const char* clip;
        bool emptyFrames;
    } cases[] = {{"mjpeg.avi", false}, {"mjpeg.avi", true}, {"dv.avi", false}, {"dv.avi", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + (c.emptyFrames ? " with empty frames" : " garbage"));
        const std::string path =
            sClips->Folder() + (c.emptyFrames ? "/empty-" : "/garbage-") + c.clip;
        ASSERT_TRUE(
            av::testing::WriteGarbageFramesCopy(sClips->PathOf(c.clip), path, c.emptyFrames));
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        std::unique_ptr<CFileInputFilters> chain = Open(graph, path, kSplitterAvi);
        ASSERT_NE(chain, nullptr) << "the frames are only found broken when they are read";
        EXPECT_EQ(EConversionEnd::kError, ConvertToAvi(graph, window, *chain, path + ".avi", {}));
        chain->Disconnect();
        chain->Release();
    }
}

TEST_F(HostileInputTest, OggVorbisAndAc3SoundIsDecodedAndWrittenAsPcm)
{
    struct SCase {
        const char* clip;
        ESplitterType type;
        EAudioType audioType;
    } cases[] = {{"theora.ogg", kSplitterOgg, kAudioOggVorbis},
                 {"tone.ac3", kSplitterAc3, kAudioAc3}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.clip);
        const av::testing::ClipSpec& recipe = *sClips->RecipeOf(c.clip);
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        std::unique_ptr<CFileInputFilters> chain = Open(graph, sClips->PathOf(c.clip), c.type);
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(c.audioType, chain->GetAudioType());
        EXPECT_EQ(static_cast<ULONG>(recipe.sampleRate), chain->GetSampleRate());
        EXPECT_EQ(recipe.channels, chain->GetChannelCount());
        EXPECT_EQ(16, chain->GetBitsPerSample());
        const std::string output = sClips->PathOf(c.clip) + ".pcm.avi";
        EXPECT_EQ(EConversionEnd::kComplete, ConvertToAvi(graph, window, *chain, output, {}));
        chain->Disconnect();
        chain->Release();
        const auto facts = av::ReadMediaFacts(output);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(1, facts->audioStreams);
        EXPECT_EQ("pcm_s16le", facts->audioCodec);
        EXPECT_EQ(recipe.sampleRate, facts->sampleRate);
        EXPECT_EQ(recipe.channels, facts->channels);
        EXPECT_NEAR(RecipeSeconds(recipe), facts->durationSeconds, 0.15);
    }
}

} // namespace
} // namespace graphtest
