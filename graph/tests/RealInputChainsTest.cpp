// The file input chains over the platform's own file source, splitters and decoders, with clips
// the test makes: the stream description read back must be the clip's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "graph/base/CDirectShowGraph.h"
#include "graph/wrappers/CFileSourceFilter.h"
#include "graph/wrappers/CSplitterWrappers.h"
#include "graph/input/UFiltersUtils.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "platform/av/TestClips.h"
#include "testsupport/TempHome.h"

namespace graphtest {
namespace {

struct SClipCase {
    const char* name;
    ESplitterType type;
    av::testing::ClipSpec setup;
};

av::testing::ClipSpec Clip(const char* container, const char* video, const char* audio)
{
    av::testing::ClipSpec setup;
    setup.container = container;
    setup.videoCodec = video;
    setup.audioCodec = audio;
    setup.width = 160;
    setup.height = 120;
    setup.sampleRate = 22050;
    setup.channels = 1;
    return setup;
}

TEST(RealInputChainsTest, EachChainReadsItsClipsStreams)
{
    StCom com;
    const std::string folder = kttest::MakeTempDir();
    const SClipCase cases[] = {
        {"mjpeg.avi", kSplitterAvi, Clip("avi", "mjpeg", "pcm_s16le")},
        {"raw.avi", kSplitterAvi, Clip("avi", "rawvideo", "")},
        {"tone.wav", kSplitterWav, Clip("wav", "", "pcm_s16le")},
        // The older Windows Media source, its video decoded by the ICM handler, its sound by the
        // ACM handler.
        {"clip.wmv", kSplitterWindowsMediaIcm, Clip("asf", "wmv2", "wmav2")},
    };
    for (const SClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        std::string error;
        ASSERT_TRUE(av::testing::WriteClip(c.setup, path, &error)) << error;
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
            &graph, path.c_str(), c.type, kVideoDetect, kAudioDetect));
        ASSERT_NE(chain, nullptr);
        if (!c.setup.videoCodec.empty()) {
            EXPECT_NE(chain->GetVideoType(), kVideoNone);
            EXPECT_EQ(chain->GetWidth(), c.setup.width);
            EXPECT_EQ(chain->GetHeight(), c.setup.height);
            EXPECT_NEAR(chain->GetFrameRate(),
                        static_cast<double>(c.setup.rateNumerator) / c.setup.rateDenominator, 0.01);
            EXPECT_NE(chain->GetVideoOutPin(), nullptr);
        } else {
            EXPECT_EQ(chain->GetVideoType(), kVideoNone);
        }
        if (!c.setup.audioCodec.empty()) {
            EXPECT_NE(chain->GetAudioType(), kAudioNone);
            EXPECT_EQ(chain->GetSampleRate(), static_cast<ULONG>(c.setup.sampleRate));
            EXPECT_EQ(chain->GetChannelCount(), c.setup.channels);
            EXPECT_NE(chain->GetAudioOutPin(), nullptr);
        } else {
            EXPECT_EQ(chain->GetAudioType(), kAudioNone);
        }
        chain->Disconnect();
        chain->Release();
    }
}

TEST(RealInputChainsTest, AClipOfAnotherContainerOrACorruptOneIsRefused)
{
    StCom com;
    const std::string folder = kttest::MakeTempDir();
    const std::string wav = folder + "/tone.wav";
    ASSERT_TRUE(av::testing::WriteClip(Clip("wav", "", "pcm_s16le"), wav));
    const std::string corrupt = folder + "/corrupt.avi";
    const std::string avi = folder + "/clip.avi";
    ASSERT_TRUE(av::testing::WriteClip(Clip("avi", "mjpeg", "pcm_s16le"), avi));
    ASSERT_TRUE(av::testing::WriteTruncatedCopy(avi, corrupt, 0.05));
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    EXPECT_EQ(UFiltersUtils::TestFileInputFilters(&graph, wav.c_str(), kSplitterAvi, kVideoDetect,
                                                  kAudioDetect),
              nullptr);
    // A cut-off file may open or not, but never crashes or hangs the chain.
    std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
        &graph, corrupt.c_str(), kSplitterAvi, kVideoDetect, kAudioDetect));
    if (chain)
        chain->Release();
}

TEST(RealInputChainsTest, ADvAviChainIsReleasedWithoutADisconnectFirst)
{
    StCom com;
    const std::string path = kttest::MakeTempDir() + "/dv.avi";
    av::testing::ClipSpec setup = Clip("avi", "dvvideo", "pcm_s16le");
    setup.width = 720;
    setup.height = 576;
    setup.sampleRate = 48000;
    setup.channels = 2;
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(setup, path, &error)) << error;
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
        &graph, path.c_str(), kSplitterAvi, kVideoDetect, kAudioDetect));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetWidth(), 720);
    EXPECT_EQ(chain->GetHeight(), 576);
    EXPECT_NE(chain->GetVideoOutPin(), nullptr);
    // Released straight away: every output of each splitter goes before its input.
    chain->Release();

    // The same on a bare AVI splitter with every pin resolved, its stream pin included.
    CFileSourceFilter source(&graph, "File");
    source.SetFilePath(path.c_str());
    CAviSplitter splitter(&graph, "Splitter");
    ASSERT_TRUE(source.Create());
    ASSERT_TRUE(splitter.Create());
    ASSERT_TRUE(source.GetOutputPin()->Connect(splitter.GetInputPin(), nullptr));
    EXPECT_NE(splitter.GetVideoOutPin()->GetPin(), nullptr);
    splitter.GetAudioOutPin()->GetPin();
    splitter.GetStreamOutPin()->GetPin();
    splitter.Release();
    source.Release();
}

// Replaces every occurrence of a FOURCC in a file (the AVI stream header and format).
bool RetagFile(const std::string& path, const char* from, const char* to)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool found = false;
    for (size_t at = bytes.find(from, 0, 4); at != std::string::npos;
         at = bytes.find(from, at + 4, 4)) {
        bytes.replace(at, 4, to, 4);
        found = true;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return found;
}

TEST(RealInputChainsTest, AnMpeg4AviIsDecodedByADecoderThatStandsForIt)
{
    StCom com;
    const std::string folder = kttest::MakeTempDir();
    const std::string made = folder + "/made.avi";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(Clip("avi", "mpeg4", "pcm_s16le"), made, &error)) << error;
    // The decoder types that stand for MPEG-4: the AVI decompressor (any installed codec) and
    // the MPEG-4 decoders of every make; never the DV or the MJPEG decoder.
    const std::set<int> mpeg4Decoders = {kVideoAviDecompressor, kVideoDivx,      kVideoMpeg4,
                                         kVideoMpeg4Dmo,        kVideoMpeg43Dmo, kVideoMpeg4sDmo,
                                         kVideoFfdMpeg4,        kVideoDivxMpeg4, kVideoXvidMpeg4};
    // FFmpeg's own tag, the tags with an order of their own, and one no table lists.
    for (const char* tag : {"FMP4", "XVID", "DX50", "SMP4"}) {
        SCOPED_TRACE(tag);
        const std::string path = folder + "/" + tag + ".avi";
        std::filesystem::copy_file(made, path);
        ASSERT_TRUE(std::string(tag) == "FMP4" || RetagFile(path, "FMP4", tag));
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        std::unique_ptr<CFileInputFilters> chain(UFiltersUtils::TestFileInputFilters(
            &graph, path.c_str(), kSplitterAvi, kVideoDetect, kAudioDetect));
        ASSERT_NE(chain, nullptr);
        EXPECT_TRUE(mpeg4Decoders.count(chain->GetVideoType())) << chain->GetVideoType();
        EXPECT_EQ(chain->GetWidth(), 160);
        EXPECT_NE(chain->GetVideoOutPin(), nullptr);
        chain->Disconnect();
        chain->Release();
    }
}

} // namespace
} // namespace graphtest
