/*
 * Converts every standard clip to AVI through PiecesTranscode and inspects the files with
 * ReadMediaFacts. Clips and paths come from the shared ClipFolder, whose Failure text is checked
 * before any clip is touched. Intact clips must match their recipe, while damaged copies may fail
 * with a reason or yield a file that is not too long.
 */
#include <gtest/gtest.h>

#include "platform/av/MediaFacts.h"
#include "platform/av/bench/PiecesTranscode.h"
#include "platform/av/tests/ClipFolder.h"

namespace {

using avtest::ClipFolder;

// Folds the result flag and the error text into one string, so that ASSERT_EQ("", ...) prints the
// reason when a conversion fails.
std::string Convert(const std::string& input, const std::string& output,
                    const std::string& videoEncoder, const std::string& audioEncoder)
{
    std::string error;
    return av::bench::PiecesTranscode(input, output, videoEncoder, audioEncoder, nullptr, &error)
               ? ""
               : error;
}

// Each standard clip becomes an AVI, with PCM and with MP3 sound, that FFmpeg reads back with the
// source's picture size, frame rate, length and streams.
TEST(Pipeline, EveryClipConvertsToAviWithPcmAndWithMp3)
{
    ASSERT_EQ("", ClipFolder::Get().Failure());
    for (const auto& clip : ClipFolder::Get().Clips()) {
        for (const char* audio : {"pcm_s16le", "libmp3lame"}) {
            SCOPED_TRACE(clip.name + " " + audio);
            // The name carries both clip and sound encoder, so the two conversions of one clip do
            // not overwrite each other.
            const std::string output = ClipFolder::Get().PathOf(clip.name + "." + audio + ".avi");
            ASSERT_EQ("", Convert(ClipFolder::Get().PathOf(clip.name), output, "mjpeg", audio));
            const auto facts = av::ReadMediaFacts(output);
            ASSERT_TRUE(facts.has_value());
            const bool hasVideo = !clip.recipe.videoCodec.empty(),
                       hasAudio = !clip.recipe.audioCodec.empty();
            EXPECT_EQ(hasVideo ? 1 : 0, facts->videoStreams);
            EXPECT_EQ(hasAudio ? 1 : 0, facts->audioStreams);
            // The cast keeps the fraction: 30000 / 1001 gives about 29.97, where whole-number
            // division would give 29.
            const double rate =
                static_cast<double>(clip.recipe.rateNumerator) / clip.recipe.rateDenominator;
            // 50 frames at 25 per second make 2.0 seconds. A clip without video has no frame count
            // to go by and is expected to last one second.
            const double seconds = hasVideo ? clip.recipe.frames / rate : 1.0;
            EXPECT_NEAR(seconds, facts->durationSeconds, 0.15);
            if (hasVideo) {
                EXPECT_EQ(clip.recipe.width, facts->width);
                EXPECT_EQ(clip.recipe.height, facts->height);
                EXPECT_NEAR(rate, facts->frameRate, 0.01);
            }
            if (hasAudio) {
                EXPECT_EQ(clip.recipe.sampleRate, facts->sampleRate);
                EXPECT_EQ(clip.recipe.channels, facts->channels);
            }
        }
    }
}

// Damaged inputs convert to something or fail with a reason; never a crash or a hang.
TEST(Pipeline, DamagedClipsEndWithAnErrorOrAShortFile)
{
    ASSERT_EQ("", ClipFolder::Get().Failure());
    for (const auto& clip : ClipFolder::Get().Clips()) {
        SCOPED_TRACE(clip.name);
        const std::string whole = ClipFolder::Get().PathOf(clip.name);
        const std::string half = whole + ".pipe-half", corrupt = whole + ".pipe-corrupt";
        // The fraction passed is 0.4, so the copy called half is cut a little shorter than its
        // name says.
        ASSERT_TRUE(av::testing::WriteTruncatedCopy(whole, half, 0.4));
        ASSERT_TRUE(av::testing::WriteCorruptCopy(whole, corrupt, 11));
        for (const std::string& input : {half, corrupt}) {
            const std::string output = input + ".avi";
            const std::string error = Convert(input, output, "mjpeg", "pcm_s16le");
            // A reported error is an accepted outcome here; only a conversion that claims success
            // has its file examined.
            if (!error.empty())
                continue;
            const auto facts = av::ReadMediaFacts(output);
            ASSERT_TRUE(facts.has_value());
            const double seconds = clip.recipe.videoCodec.empty()
                                       ? 1.0
                                       : static_cast<double>(clip.recipe.frames) *
                                             clip.recipe.rateDenominator /
                                             clip.recipe.rateNumerator;
            // Only the upper bound is tested, because lost data may shorten the result. A 2.0
            // second clip may read back as at most 2.2 seconds.
            EXPECT_LE(facts->durationSeconds, seconds + 0.2);
        }
    }
}

} // namespace
