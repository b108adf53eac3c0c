#include <gtest/gtest.h>

#include "platform/av/MediaFacts.h"
#include "platform/av/bench/DirectTranscode.h"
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
        ASSERT_TRUE(in && out);
        EXPECT_EQ("dvvideo", out->videoCodec);
        EXPECT_EQ(720, out->width);
        EXPECT_EQ(576, out->height);
        EXPECT_NEAR(25.0, out->frameRate, 0.01);
        EXPECT_EQ("pcm_s16le", out->audioCodec);
        EXPECT_EQ(in->sampleRate, out->sampleRate);
        // Both clips hold the fixture's 25 frames at 25 fps.
        av::testing::ClipSpec spec;
        for (const auto& clip : ClipFolder::Get().Clips())
            if (clip.name == name)
                spec = clip.spec;
        EXPECT_EQ(spec.frames, counts.pictures);
        EXPECT_NEAR(static_cast<double>(spec.frames) / 25, out->durationSeconds, 0.15);
    }
    EXPECT_FALSE(av::bench::DirectTranscode(ClipFolder::Get().PathOf("missing.mpg"),
                                            ClipFolder::Get().PathOf("never.avi"), nullptr, nullptr));
}

}  // namespace
