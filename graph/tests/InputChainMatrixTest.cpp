// Every file input chain the factory makes against every fixture clip, over the platform's real
// file source, splitters and decoders: a chain opens exactly the clips of its container and reads
// their streams as the clips were made; it refuses the others and leaves nothing in the graph;
// and trying the chains in turn on one graph, as a probe does, finds one that opens the clip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graph/base/CDirectShowGraph.h"
#include "graph/input/UFiltersUtils.h"
#include "graph/tests/ChainTestSupport.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "platform/dshow/DShowInterfaces.h"

namespace graphtest {
namespace {

int FilterCount(CDirectShowGraph& graph)
{
    IEnumFilters* filters = nullptr;
    if (graph.GetGraph() == nullptr || FAILED(graph.GetGraph()->EnumFilters(&filters)) ||
        filters == nullptr)
        return -1;
    int count = 0;
    IBaseFilter* filter = nullptr;
    ULONG fetched = 0;
    while (filters->Next(1, &filter, &fetched) == S_OK && filter != nullptr) {
        ++count;
        filter->Release();
        filter = nullptr;
    }
    filters->Release();
    return count;
}

class InputChainMatrixTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sClips = new CChainClips(); }
    static void TearDownTestSuite()
    {
        delete sClips;
        sClips = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(sClips->Made()) << sClips->Error(); }

    // Checks what an opened chain read against the clip's recipe and the table.
    void ExpectStreams(CDirectShowGraph& graph, CFileInputFilters& chain,
                       const SChainOpener& opener, const av::testing::ClipSpec& recipe,
                       double durationSlack);

    StCom com;
    static CChainClips* sClips;
};

CChainClips* InputChainMatrixTest::sClips = nullptr;

void InputChainMatrixTest::ExpectStreams(CDirectShowGraph& graph, CFileInputFilters& chain,
                                         const SChainOpener& opener,
                                         const av::testing::ClipSpec& recipe, double durationSlack)
{
    const EVideoType videoType = ExpectedVideoType(opener);
    const EAudioType audioType = ExpectedAudioType(opener);
    EXPECT_EQ(videoType, chain.GetVideoType());
    EXPECT_EQ(audioType, chain.GetAudioType());
    const double seconds = RecipeSeconds(recipe);
    if (videoType != kVideoNone) {
        EXPECT_EQ(recipe.width, chain.GetWidth());
        EXPECT_EQ(recipe.height, chain.GetHeight());
        EXPECT_NEAR(static_cast<double>(recipe.rateNumerator) / recipe.rateDenominator,
                    chain.GetFrameRate(), 0.01);
        CFilterPin* video = chain.GetVideoOutPin();
        ASSERT_NE(video, nullptr);
        EXPECT_NEAR(seconds, PinSeconds(graph, video), durationSlack) << "video";
    }
    if (audioType != kAudioNone) {
        EXPECT_EQ(static_cast<ULONG>(recipe.sampleRate), chain.GetSampleRate());
        EXPECT_EQ(recipe.channels, chain.GetChannelCount());
        // The clips' PCM is 16-bit, and the decoders deliver 16-bit PCM.
        EXPECT_EQ(16, chain.GetBitsPerSample());
        CFilterPin* audio = chain.GetAudioOutPin();
        ASSERT_NE(audio, nullptr);
        EXPECT_NEAR(seconds, PinSeconds(graph, audio), durationSlack) << "audio";
    }
}

TEST_F(InputChainMatrixTest, EachChainOpensTheClipsOfItsContainerAndRefusesTheOthers)
{
    for (const SChainExpectation& expected : ChainExpectations()) {
        const av::testing::ClipSpec* recipe = sClips->RecipeOf(expected.clip);
        ASSERT_NE(recipe, nullptr) << expected.clip;
        const std::vector<SChainOpener> openers = WorkingOpeners(expected);
        for (ESplitterType type : ChainTypesUnderTest()) {
            SCOPED_TRACE(expected.clip + " through type " + std::to_string(type));
            CDirectShowGraph graph;
            ASSERT_TRUE(graph.Create());
            std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
                &graph, sClips->PathOf(expected.clip).c_str(), type, kVideoDetect, kAudioDetect));
            const SChainOpener* opener = FindOpener(openers, type);
            if (opener == nullptr) {
                EXPECT_EQ(chain, nullptr);
                EXPECT_EQ(0, FilterCount(graph)) << "a refusing chain leaves nothing in the graph";
                continue;
            }
            ASSERT_NE(chain, nullptr);
            ExpectStreams(graph, *chain, *opener, *recipe, expected.durationSlack);
            chain->Disconnect();
            chain->Release();
            EXPECT_EQ(0, FilterCount(graph));
        }
    }
}

TEST_F(InputChainMatrixTest, TryingTheChainsInTurnOnOneGraphFindsOneThatOpensTheClip)
{
    for (const SChainExpectation& expected : ChainExpectations()) {
        SCOPED_TRACE(expected.clip);
        const std::string path = sClips->PathOf(expected.clip);
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        // A type not yet determined has no chain of its own.
        EXPECT_EQ(nullptr, UFiltersUtils::TestFileInputFilters(
                               &graph, path.c_str(), kSplitterDetect, kVideoDetect, kAudioDetect));
        // The probe's trial: each type in turn on the same graph until one opens the file.
        std::unique_ptr<CFileInputFilters> found;
        ESplitterType foundType = kSplitterDetect;
        for (ESplitterType type : ChainTypesUnderTest()) {
            found.reset(UFiltersUtils::TestFileInputFilters(&graph, path.c_str(), type,
                                                            kVideoDetect, kAudioDetect));
            if (found) {
                foundType = type;
                break;
            }
        }
        const std::vector<SChainOpener> openers = WorkingOpeners(expected);
        if (openers.empty()) {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(0, FilterCount(graph));
            continue;
        }
        ASSERT_NE(found, nullptr);
        const SChainOpener* opener = FindOpener(openers, foundType);
        ASSERT_NE(opener, nullptr) << foundType;
        // The failed trials before it left nothing behind: the stream description is the clip's.
        ExpectStreams(graph, *found, *opener, *sClips->RecipeOf(expected.clip),
                      expected.durationSlack);
        found->Disconnect();
        found->Release();
    }
}

TEST_F(InputChainMatrixTest, StreamTypesGivenByTheCallerAreUsedAsTheyStand)
{
    // The probed types a conversion hands back to its chain: a decoder named by type is the only
    // one tried, a stream of type 1 is left out, 2 takes the splitter's own pictures or PCM.
    struct SCase {
        const char* clip;
        ESplitterType type;
        EVideoType video; // given
        EAudioType audio;
        bool opens;
        EVideoType videoAfter; // reported after Create
        EAudioType audioAfter;
    };
    const SCase cases[] = {
        {"mjpeg.avi", kSplitterAvi, kVideoNone, kAudioDetect, true, kVideoNone, kAudioDetect},
        {"mjpeg.avi", kSplitterAvi, kVideoMjpeg, kAudioNone, true, kVideoMjpeg, kAudioNone},
        {"mjpeg.avi", kSplitterAvi, kVideoCinepak, kAudioNone, false}, // a type without a decoder
        {"mjpeg.avi", kSplitterAvi, kVideoNone, kAudioNone, false},    // neither stream wanted
        {"uncompressed.avi", kSplitterAvi, kVideoUncompressed, kAudioPcm, true, kVideoUncompressed,
         kAudioPcm},
        {"mpeg1.mpg", kSplitterMpeg1, kVideoMpeg1, kAudioMpeg, true, kVideoMpeg1, kAudioMpeg},
        // A decoder that cannot be had loses the pictures; the sound alone opens the file.
        {"mpeg1.mpg", kSplitterMpeg1, kVideoMsRle, kAudioDetect, true, kVideoNone, kAudioMpeg},
        {"tone.wav", kSplitterWav, kVideoNone, kAudioPcm, true, kVideoNone, kAudioPcm},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " as " + std::to_string(c.video) + "/" +
                     std::to_string(c.audio));
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
            &graph, sClips->PathOf(c.clip).c_str(), c.type, c.video, c.audio));
        if (!c.opens) {
            EXPECT_EQ(chain, nullptr);
            EXPECT_EQ(0, FilterCount(graph));
            continue;
        }
        ASSERT_NE(chain, nullptr);
        // The types stay as given; the streams read as the clip was made.
        const SChainOpener opener{c.type, nullptr, {c.videoAfter}, {c.audioAfter}};
        ExpectStreams(graph, *chain, opener, *sClips->RecipeOf(c.clip), 0.1);
        chain->Disconnect();
        chain->Release();
    }
}

} // namespace
} // namespace graphtest
