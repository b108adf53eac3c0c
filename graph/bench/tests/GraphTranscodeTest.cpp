// The benchmark's graph conversion must make the same file as the direct conversion it is timed
// against: DV video at the input's size and rate, PCM sound at the input's rate and channels,
// the input's duration. An input the MPEG-2 chain cannot read fails with a reason.
#include <gtest/gtest.h>

#include <string>

#include "graph/bench/GraphTranscode.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/av/bench/DirectTranscode.h"
#include "testsupport/TempHome.h"

namespace {

av::testing::ClipSpec PalMpeg2(int frames)
{
    av::testing::ClipSpec recipe;
    recipe.container = "vob";
    recipe.videoCodec = "mpeg2video";
    recipe.width = 720;
    recipe.height = 576;
    recipe.frames = frames;
    recipe.audioCodec = "mp2";
    recipe.sampleRate = 48000;
    return recipe;
}

TEST(GraphTranscodeTest, WritesWhatTheDirectConversionWrites)
{
    const std::string folder = kttest::MakeTempDir("graphtranscode");
    const std::string input = folder + "/pal.mpg";
    const std::string graphOut = folder + "/graph.avi";
    const std::string directOut = folder + "/direct.avi";
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(PalMpeg2(30), input, &error)) << error;
    graphbench::SGraphTranscodeFacts facts;
    ASSERT_TRUE(graphbench::GraphTranscode(input, graphOut, &error, 120, &facts)) << error;
    ASSERT_TRUE(av::bench::DirectTranscode(input, directOut, nullptr, &error)) << error;
    // MPEG-2 pictures are 4:2:0, as PAL DV is: the decoder hands them on in planar 4:2:0, so
    // neither side converts them through a packed layout.
    EXPECT_EQ("IYUV", facts.videoLayout);

    const auto in = av::ReadMediaFacts(input);
    const auto graph = av::ReadMediaFacts(graphOut);
    const auto direct = av::ReadMediaFacts(directOut);
    ASSERT_TRUE(in && graph && direct);
    EXPECT_EQ("avi", graph->container);
    EXPECT_EQ(1, graph->videoStreams);
    EXPECT_EQ(1, graph->audioStreams);
    EXPECT_EQ(direct->videoCodec, graph->videoCodec);
    EXPECT_EQ("dvvideo", graph->videoCodec);
    EXPECT_EQ(in->width, graph->width);
    EXPECT_EQ(in->height, graph->height);
    EXPECT_NEAR(direct->frameRate, graph->frameRate, 0.01);
    EXPECT_EQ(direct->audioCodec, graph->audioCodec);
    EXPECT_EQ("pcm_s16le", graph->audioCodec);
    EXPECT_EQ(in->sampleRate, graph->sampleRate);
    EXPECT_EQ(in->channels, graph->channels);
    EXPECT_NEAR(in->durationSeconds, graph->durationSeconds, 0.1);
    EXPECT_NEAR(direct->durationSeconds, graph->durationSeconds, 0.1);

    // A second run over the same output replaces the file rather than adding to it.
    ASSERT_TRUE(graphbench::GraphTranscode(input, graphOut, &error, 120)) << error;
    const auto again = av::ReadMediaFacts(graphOut);
    ASSERT_TRUE(again);
    EXPECT_NEAR(graph->durationSeconds, again->durationSeconds, 0.01);
}

TEST(GraphTranscodeTest, AnInputTheChainCannotReadFailsWithAReason)
{
    const std::string folder = kttest::MakeTempDir("graphtranscode");
    const std::string wav = folder + "/tone.wav";
    av::testing::ClipSpec recipe;
    recipe.container = "wav";
    recipe.audioCodec = "pcm_s16le";
    ASSERT_TRUE(av::testing::WriteClip(recipe, wav));
    std::string error;
    EXPECT_FALSE(graphbench::GraphTranscode(wav, folder + "/out.avi", &error, 60));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(
        graphbench::GraphTranscode(folder + "/missing.mpg", folder + "/out.avi", &error, 60));
}

} // namespace
