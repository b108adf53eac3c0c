/*
 * Checks the clip writer and the two damage helpers that other media tests build on. Each test
 * writes into its own temporary folder, then reads the result back through ReadMediaFacts or
 * compares file sizes. Refusals are tested as well: a missing source, unknown encoder and muxer
 * names, and a file that was never written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "testsupport/TempHome.h"

namespace {

// GoogleTest builds a new fixture for each test, so SetUp and TearDown give every test an empty
// folder and names such as x.avi can be reused between tests.
class TestClips : public ::testing::Test {
protected:
    void SetUp() override { mFolder = kttest::MakeTempDir("lumetra-clips"); }
    void TearDown() override { kttest::RemoveTree(mFolder); }
    std::string PathOf(const std::string& name) const { return mFolder + "/" + name; }
    std::string mFolder;
};

// Every standard clip is written and FFmpeg reads back the streams, size, rate and length asked
// for.
TEST_F(TestClips, StandardClipsReadBackAsWritten)
{
    for (const av::testing::NamedClip& clip : av::testing::StandardClips()) {
        SCOPED_TRACE(clip.name);
        const std::string path = PathOf(clip.name);
        std::string error;
        ASSERT_TRUE(av::testing::WriteClip(clip.recipe, path, &error)) << error;
        const auto facts = av::ReadMediaFacts(path);
        ASSERT_TRUE(facts.has_value());
        const bool hasVideo = !clip.recipe.videoCodec.empty();
        const bool hasAudio = !clip.recipe.audioCodec.empty();
        EXPECT_EQ(hasVideo ? 1 : 0, facts->videoStreams);
        EXPECT_EQ(hasAudio ? 1 : 0, facts->audioStreams);
        // Size, rate and length are compared only for clips with video, since the expected length
        // is worked out from the frame count: 50 frames at 25 per second must read back as 2.0
        // seconds, give or take 0.25.
        if (hasVideo) {
            EXPECT_EQ(clip.recipe.width, facts->width);
            EXPECT_EQ(clip.recipe.height, facts->height);
            const double rate =
                static_cast<double>(clip.recipe.rateNumerator) / clip.recipe.rateDenominator;
            EXPECT_NEAR(rate, facts->frameRate, 0.01);
            const double seconds = clip.recipe.frames / rate;
            EXPECT_NEAR(seconds, facts->durationSeconds, 0.25);
        }
        if (hasAudio) {
            EXPECT_EQ(clip.recipe.sampleRate, facts->sampleRate);
            EXPECT_EQ(clip.recipe.channels, facts->channels);
        }
    }
}

TEST_F(TestClips, TruncatedAndCorruptCopiesKeepOrDamageTheBytes)
{
    // Only the container and video encoder are set; everything else keeps the defaults of
    // ClipSpec.
    av::testing::ClipSpec recipe;
    recipe.container = "avi";
    recipe.videoCodec = "mjpeg";
    const std::string whole = PathOf("whole.avi");
    ASSERT_TRUE(av::testing::WriteClip(recipe, whole));
    const auto size = std::filesystem::file_size(whole);

    ASSERT_TRUE(av::testing::WriteTruncatedCopy(whole, PathOf("half.avi"), 0.5));
    // The cut must round down to whole bytes: a file of 1001 bytes leaves 500.
    EXPECT_EQ(size / 2, std::filesystem::file_size(PathOf("half.avi")));

    ASSERT_TRUE(av::testing::WriteCorruptCopy(whole, PathOf("corrupt.avi")));
    // Corruption has to happen in place, so the copy keeps the exact length of the source.
    EXPECT_EQ(size, std::filesystem::file_size(PathOf("corrupt.avi")));

    EXPECT_FALSE(av::testing::WriteTruncatedCopy(PathOf("missing.avi"), PathOf("x.avi"), 0.5));
}

TEST_F(TestClips, UnknownEncodersAndMuxersAreRefusedWithAReason)
{
    av::testing::ClipSpec recipe;
    recipe.container = "avi";
    recipe.videoCodec = "no-such-encoder";
    std::string error;
    // The reason must name the rejected encoder, so that a failing caller can tell which setting
    // was wrong.
    EXPECT_FALSE(av::testing::WriteClip(recipe, PathOf("x.avi"), &error));
    EXPECT_NE(std::string::npos, error.find("no-such-encoder"));
    recipe.container = "no-such-muxer";
    EXPECT_FALSE(av::testing::WriteClip(recipe, PathOf("x.avi"), &error));
    // A file that does not exist yields an empty optional, which lets callers test has_value
    // instead of checking the path first.
    EXPECT_FALSE(av::ReadMediaFacts(PathOf("never-written.avi")).has_value());
}

} // namespace
