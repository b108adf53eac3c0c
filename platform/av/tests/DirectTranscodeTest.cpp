/*
 * Runs two generated clips through DirectTranscode and then through PiecesTranscode, and compares
 * what ReadMediaFacts finds in the files written. The direct output is held to fixed PAL DV
 * values, to the input's sample rate and to the clip's recipe. The pieces output is then held to
 * the direct one, within small allowances for sample count and length.
 */
#include <gtest/gtest.h>

#include "platform/av/MediaFacts.h"
#include "platform/av/bench/DirectTranscode.h"
#include "platform/av/bench/PiecesTranscode.h"
#include "platform/av/tests/ClipFolder.h"

namespace {

using avtest::ClipFolder;

// The reference conversion makes a PAL DV AVI with PCM sound of the input's length.
TEST(DirectTranscode, MakesDvAviWithPcmOfTheInputsLength)
{
    ASSERT_EQ("", ClipFolder::Get().Failure());
    for (const char* name : {"mpeg2.mpg", "mjpeg.avi"}) {
        SCOPED_TRACE(name);
        const std::string input = ClipFolder::Get().PathOf(name);
        const std::string output = ClipFolder::Get().PathOf(std::string(name) + ".dv.avi");
        av::bench::TranscodeCounts counts;
        std::string error;
        ASSERT_TRUE(av::bench::DirectTranscode(input, output, &counts, &error)) << error;
        const auto in = av::ReadMediaFacts(input);
        const auto out = av::ReadMediaFacts(output);
        // Both results are dereferenced from here on, so a file that can't be read ends the test.
        ASSERT_TRUE(in && out);
        EXPECT_EQ("dvvideo", out->videoCodec);
        EXPECT_EQ(720, out->width);
        EXPECT_EQ(576, out->height);
        EXPECT_NEAR(25.0, out->frameRate, 0.01);
        EXPECT_EQ("pcm_s16le", out->audioCodec);
        EXPECT_EQ(in->sampleRate, out->sampleRate);
        // Both clips hold the fixture's 25 frames at 25 fps.
        av::testing::ClipSpec recipe;
        for (const auto& clip : ClipFolder::Get().Clips())
            if (clip.name == name)
                recipe = clip.recipe;
        EXPECT_EQ(recipe.frames, counts.pictures);
        // For 25 frames the expected length is 1.0 s, and the allowance is just under four
        // pictures' time.
        EXPECT_NEAR(static_cast<double>(recipe.frames) / 25, out->durationSeconds, 0.15);

        // The same conversion made of the engine's pieces writes the same kind of file.
        const std::string pieces = output + ".pieces.avi";
        av::bench::TranscodeCounts pieceCounts;
        ASSERT_TRUE(
            av::bench::PiecesTranscode(input, pieces, "dvvideo", "pcm_s16le", &pieceCounts, &error))
            << error;
        const auto same = av::ReadMediaFacts(pieces);
        ASSERT_TRUE(same);
        EXPECT_EQ(out->videoCodec, same->videoCodec);
        EXPECT_EQ(out->width, same->width);
        EXPECT_EQ(out->height, same->height);
        EXPECT_EQ(out->frameRate, same->frameRate);
        EXPECT_EQ(out->audioCodec, same->audioCodec);
        EXPECT_EQ(out->sampleRate, same->sampleRate);
        EXPECT_EQ(counts.pictures, pieceCounts.pictures);
        // The sample counts may differ by a fiftieth of a second's worth, for example 960 at 48000
        // Hz.
        EXPECT_NEAR(static_cast<double>(counts.samples), static_cast<double>(pieceCounts.samples),
                    0.02 * out->sampleRate);
        EXPECT_NEAR(out->durationSeconds, same->durationSeconds, 0.05);
    }
    // An input that isn't there must give false, and the call must cope with null for both the
    // counts and the error text.
    EXPECT_FALSE(av::bench::DirectTranscode(ClipFolder::Get().PathOf("missing.mpg"),
                                            ClipFolder::Get().PathOf("never.avi"), nullptr,
                                            nullptr));
}

} // namespace
