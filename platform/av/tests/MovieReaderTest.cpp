/*
 * Writes short movie clips with FFmpeg, reads them back and checks tracks, frame and sample
 * counts, timing, seeking and the refusal of unsuitable or damaged files. Write creates a clip
 * from a recipe, MovieFile::Open lists its tracks, and a track's index opens a video or sound
 * reader. ReadVideo and ReadSound then drain a reader from its current position and sum up what
 * came out, so a test can call them again after a seek. Clips live in the shared ClipFolder, and
 * the parameterised tests skip a recipe this FFmpeg cannot encode.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/av/MovieFile.h"
#include "platform/av/MovieSoundReader.h"
#include "platform/av/MovieVideoReader.h"
#include "platform/av/tests/ClipFolder.h"

namespace {

using avtest::ClipFolder;

// The name serves as the file name in the clip folder and, with its punctuation replaced, as the
// suffix of the test name.
struct MovieCase {
    const char* name;
    av::testing::ClipSpec recipe;
};

// Frame count, sample rate and channels keep ClipSpec's defaults, which is why the tests compare
// with the recipe and not with literals.
av::testing::ClipSpec Recipe(const char* container, const char* video, const char* audio)
{
    av::testing::ClipSpec recipe;
    recipe.container = container;
    recipe.videoCodec = video;
    recipe.audioCodec = audio;
    recipe.width = 176;
    recipe.height = 144;
    return recipe;
}

// The order matters: the short-buffer test takes the first entry and relies on it being writable.
std::vector<MovieCase> Movies()
{
    return {{"reader-mjpeg-pcm.mov", Recipe("mov", "mjpeg", "pcm_s16le")},
            {"reader-h264-aac.mp4", Recipe("mp4", "libx264", "aac")},
            {"reader-mpeg4-aac.m4v", Recipe("mp4", "mpeg4", "aac")}};
}

// Returns the path, or an empty string when the clip could not be written; the error text is
// dropped and the caller decides whether to skip or fail. The clip is written again on each call.
std::string Write(const MovieCase& movie)
{
    const std::string path = ClipFolder::Get().PathOf(movie.name);
    std::string error;
    if (!av::testing::WriteClip(movie.recipe, path, &error))
        return "";
    return path;
}

// With no frame read, firstStart stays -1, which cannot pass for a movie starting at 0.
struct VideoRun {
    int frames = 0;
    int64_t firstStart = -1;
    bool chained = true; // every stop is the next start
    av::MovieVideoReader::Read last = av::MovieVideoReader::Read::Frame;
};

// Reads until the reader reports something other than a frame. The limit stops a reader that never
// ends; last then stays Frame, so a test expecting End fails instead of hanging.
VideoRun ReadVideo(av::MovieVideoReader& reader, int limit = 1000)
{
    VideoRun run;
    std::vector<uint8_t> buffer(reader.PictureSize());
    int64_t previousStop = -1;
    for (int i = 0; i < limit; ++i) {
        int64_t start = 0, stop = 0;
        run.last = reader.ReadFrame(buffer.data(), buffer.size(), &start, &stop);
        if (run.last != av::MovieVideoReader::Read::Frame)
            break;
        // The first frame has no predecessor, so only its start is noted; each later one must
        // begin exactly where the one before stopped, with no gap or overlap.
        if (run.frames == 0)
            run.firstStart = start;
        else if (start != previousStop)
            run.chained = false;
        // An empty or backward frame also breaks the chain, even if its neighbours meet.
        if (stop <= start)
            run.chained = false;
        previousStop = stop;
        ++run.frames;
    }
    return run;
}

// Samples are counted per channel: one block of BlockAlign bytes is one sample, whatever the
// number of channels.
struct SoundRun {
    int64_t samples = 0;
    int64_t firstStart = -1;
    bool chained = true;
    av::MovieSoundReader::Read last = av::MovieSoundReader::Read::Samples;
};

// Drains the sound in pieces of at most capacity bytes. The buffer has 16 more bytes set to 0xEE
// that the reader is not told about, so a write past the capacity shows up as a changed byte.
SoundRun ReadSound(av::MovieSoundReader& reader, size_t capacity, int limit = 100000)
{
    SoundRun run;
    std::vector<uint8_t> buffer(capacity + 16, 0xEE);
    int64_t expected = -1;
    for (int i = 0; i < limit; ++i) {
        size_t bytes = 0;
        int64_t start = 0;
        run.last = reader.ReadSamples(buffer.data(), capacity, &bytes, &start);
        if (run.last != av::MovieSoundReader::Read::Samples)
            break;
        EXPECT_LE(bytes, capacity);
        // A read must end on a whole block, or the position worked out below would drift from the
        // data.
        EXPECT_EQ(bytes % reader.BlockAlign(), 0u);
        for (size_t b = capacity; b < buffer.size(); ++b)
            EXPECT_EQ(buffer[b], 0xEE) << "written past the buffer";
        if (run.firstStart < 0)
            run.firstStart = start;
        else if (start != expected)
            run.chained = false;
        // The next start is this one plus the blocks just read: 4096 bytes in blocks of 4 starting
        // at 1000 lead to 2024.
        expected = start + static_cast<int64_t>(bytes / reader.BlockAlign());
        run.samples += static_cast<int64_t>(bytes / reader.BlockAlign());
    }
    return run;
}

class MovieReaderTest : public ::testing::TestWithParam<MovieCase> {};

TEST_P(MovieReaderTest, ReadsEveryFrameAndTheWholeSound)
{
    const MovieCase movie = GetParam();
    const std::string path = Write(movie);
    if (path.empty())
        GTEST_SKIP() << "FFmpeg cannot write " << movie.name << " here";
    std::string error;
    auto file = av::MovieFile::Open(path, &error);
    ASSERT_TRUE(file) << error;
    // The tests count on exactly two tracks, video first and sound second.
    ASSERT_EQ(file->Tracks().size(), 2u);
    const av::MovieTrack& video = file->Tracks()[0];
    const av::MovieTrack& sound = file->Tracks()[1];
    EXPECT_EQ(video.kind, av::MediaKind::Video);
    EXPECT_TRUE(video.decodable) << video.problem;
    EXPECT_EQ(video.width, movie.recipe.width);
    EXPECT_EQ(video.height, movie.recipe.height);
    EXPECT_NEAR(video.frameRate, 25.0, 0.01);
    EXPECT_EQ(sound.kind, av::MediaKind::Audio);
    EXPECT_EQ(sound.sampleRate, movie.recipe.sampleRate);
    EXPECT_EQ(sound.channels, movie.recipe.channels);

    auto frames = av::MovieVideoReader::Open(path, video.index, av::RawVideo::Rgb32, &error);
    ASSERT_TRUE(frames) << error;
    // Four bytes a pixel with no row padding: 176 x 144 x 4 is 101376.
    EXPECT_EQ(frames->PictureSize(),
              static_cast<size_t>(movie.recipe.width * movie.recipe.height * 4));
    const VideoRun run = ReadVideo(*frames);
    EXPECT_EQ(run.last, av::MovieVideoReader::Read::End) << frames->LastError();
    EXPECT_EQ(run.frames, movie.recipe.frames);
    EXPECT_EQ(run.firstStart, 0);
    EXPECT_TRUE(run.chained);

    auto samples = av::MovieSoundReader::Open(path, sound.index, &error);
    ASSERT_TRUE(samples) << error;
    // The capacity is deliberately no whole number of blocks: with 4-byte blocks the last 3 bytes
    // cannot hold one, so the reader has to round down.
    const SoundRun heard = ReadSound(*samples, 4096 * samples->BlockAlign() + 3);
    EXPECT_EQ(heard.last, av::MovieSoundReader::Read::End) << samples->LastError();
    EXPECT_EQ(heard.firstStart, 0);
    EXPECT_TRUE(heard.chained);
    // One second of sound, padded by the encoder to less than one more coded frame.
    const int64_t second = movie.recipe.sampleRate * movie.recipe.frames / 25;
    EXPECT_GE(heard.samples, second);
    // Up to 1024 extra samples pass, the length of one AAC frame.
    EXPECT_LT(heard.samples, second + 1025);
}

TEST_P(MovieReaderTest, SeeksToTheFrameAndSampleAsked)
{
    const MovieCase movie = GetParam();
    const std::string path = Write(movie);
    if (path.empty())
        GTEST_SKIP() << "FFmpeg cannot write " << movie.name << " here";
    std::string error;
    auto file = av::MovieFile::Open(path, &error);
    ASSERT_TRUE(file) << error;
    auto frames = av::MovieVideoReader::Open(path, 0, av::RawVideo::Yuy2, &error);
    ASSERT_TRUE(frames) << error;
    // This reads to the end first, so the seek below also proves that a reader which has already
    // reported End can be used again.
    const int64_t whole = ReadVideo(*frames).frames;
    // Half a second is between frames 12 and 13 at 25 frames a second: 13 is the first at or
    // after it.
    ASSERT_TRUE(frames->Seek(av::kUnitsPerSecond / 2));
    const VideoRun afterSeek = ReadVideo(*frames);
    // Frame 13 starts at 13/25 of a second, 0.52 s. Counting from 0, 13 frames lie before it, so
    // whole - 13 must remain.
    EXPECT_EQ(afterSeek.firstStart, 13 * av::kUnitsPerSecond / 25);
    EXPECT_EQ(afterSeek.frames, whole - 13);
    EXPECT_TRUE(afterSeek.chained);

    auto samples = av::MovieSoundReader::Open(path, 1, &error);
    ASSERT_TRUE(samples) << error;
    const int64_t all = ReadSound(*samples, 8192).samples;
    // Sound is sought by sample number, not in the time units the video reader takes. 22050 is no
    // multiple of 1024, so in AAC it falls inside a coded frame and the reader must drop that
    // frame's earlier samples.
    ASSERT_TRUE(samples->Seek(22050));
    const SoundRun rest = ReadSound(*samples, 8192);
    EXPECT_EQ(rest.firstStart, 22050);
    // The exact remainder shows that nothing is lost or repeated at the point of the seek.
    EXPECT_EQ(rest.samples, all - 22050);
    EXPECT_TRUE(rest.chained);
}

INSTANTIATE_TEST_SUITE_P(Movies, MovieReaderTest, ::testing::ValuesIn(Movies()),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores here, so
                             // "reader-h264-aac.mp4" becomes "reader_h264_aac_mp4". The cast
                             // matters because isalnum is undefined for negative values.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(MovieFileTest, RefusesWhatIsNoMovie)
{
    // Without this check a clip that was never made would be refused too, and the AVI case would
    // pass for the wrong reason.
    ASSERT_TRUE(ClipFolder::Get().Failure().empty()) << ClipFolder::Get().Failure();
    std::string error;
    EXPECT_FALSE(av::MovieFile::Open(ClipFolder::Get().PathOf("mjpeg.avi"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(av::MovieFile::Open(ClipFolder::Get().Path(), &error)); // a folder
    EXPECT_FALSE(av::MovieFile::Open(ClipFolder::Get().PathOf("missing.mov"), &error));
    // A session description names network streams: never opened.
    const std::string sdp = ClipFolder::Get().PathOf("stream.sdp");
    FILE* out = fopen(sdp.c_str(), "w");
    ASSERT_TRUE(out);
    fputs(
        "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=video 5004 RTP/AVP 96\n",
        out);
    // Closing flushes the text to disk; otherwise Open might meet an empty file and refuse it for
    // that.
    fclose(out);
    EXPECT_FALSE(av::MovieFile::Open(sdp, &error));
}

// The movie formats open, with their tracks; the engine's other containers are refused.
TEST(MovieFileTest, OpensEachMovieFormatAndRefusesTheRest)
{
    av::testing::ClipSpec threeGpp = Recipe("3gp", "mpeg4", "aac");
    threeGpp.sampleRate = 16000;
    threeGpp.channels = 1;
    const std::string mobile = ClipFolder::Get().PathOf("reader-mobile.3gp");
    // The 3GP clip depends on what this FFmpeg can encode, so its case is added below only when
    // writing succeeded.
    const bool haveMobile = av::testing::WriteClip(threeGpp, mobile);
    struct SCase {
        std::string path;
        bool opens;
    };
    std::vector<SCase> cases = {{ClipFolder::Get().PathOf("camcorder.dv"), true},
                                {ClipFolder::Get().PathOf("quicktime.mov"), true},
                                {ClipFolder::Get().PathOf("mpeg4.mp4"), true},
                                {ClipFolder::Get().PathOf("mpeg2.mpg"), false},
                                {ClipFolder::Get().PathOf("tone.wav"), false},
                                {ClipFolder::Get().PathOf("wmv.wmv"), false},
                                {ClipFolder::Get().PathOf("uncompressed.avi"), false}};
    if (haveMobile)
        cases.push_back({mobile, true});
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        auto file = av::MovieFile::Open(c.path, &error);
        // Compares the outcome with the expectation in both directions; a file that was rightly
        // refused has no tracks to look at and ends its turn here.
        EXPECT_EQ(file != nullptr, c.opens) << error;
        if (!file)
            continue;
        // One decodable video track is enough; the other tracks are not judged.
        bool video = false;
        for (const av::MovieTrack& track : file->Tracks())
            video = video || (track.kind == av::MediaKind::Video && track.decodable);
        EXPECT_TRUE(video);
        EXPECT_GT(file->Duration(), 0);
    }
}

// A damaged movie is refused when it opens or ends its reading with an error, within a bound.
TEST(MovieFileTest, DamagedMoviesAreRefusedOrEndWithAnError)
{
    for (const MovieCase& movie : Movies()) {
        const std::string path = Write(movie);
        if (path.empty())
            continue;
        // Three kinds of damage: cut to half, cut to 97 percent so that only the tail is gone, and
        // corrupted at full reach of the helper with a fixed argument.
        for (int damage = 0; damage < 3; ++damage) {
            const std::string copy = path + ".damaged" + std::to_string(damage);
            if (damage == 0)
                ASSERT_TRUE(av::testing::WriteTruncatedCopy(path, copy, 0.5));
            else if (damage == 1)
                ASSERT_TRUE(av::testing::WriteTruncatedCopy(path, copy, 0.97));
            else
                ASSERT_TRUE(av::testing::WriteCorruptCopy(path, copy, 7));
            SCOPED_TRACE(copy);
            auto file = av::MovieFile::Open(copy);
            // Refusal at opening is one of the two accepted outcomes, so nothing more is checked
            // for this copy.
            if (!file)
                continue;
            // One failing track is enough. A track whose reader does not open counts as well as
            // one whose reading ends in Error.
            bool anError = false;
            for (const av::MovieTrack& track : file->Tracks()) {
                if (track.kind == av::MediaKind::Video) {
                    auto frames =
                        av::MovieVideoReader::Open(copy, track.index, av::RawVideo::Rgb24);
                    // The limit of 200 reads is the bound. A reader still delivering at that point
                    // leaves last at Frame, which does not count as an error.
                    if (!frames ||
                        ReadVideo(*frames, 200).last == av::MovieVideoReader::Read::Error)
                        anError = true;
                } else if (track.kind == av::MediaKind::Audio) {
                    auto samples = av::MovieSoundReader::Open(copy, track.index);
                    if (!samples ||
                        ReadSound(*samples, 8192, 200).last == av::MovieSoundReader::Read::Error)
                        anError = true;
                }
            }
            EXPECT_TRUE(anError);
        }
    }
}

TEST(MovieFileTest, ABufferShorterThanAPictureIsRefused)
{
    const std::string path = Write(Movies()[0]);
    // No skip here: this clip has to be writable, so a failed write fails the test.
    ASSERT_FALSE(path.empty());
    auto frames = av::MovieVideoReader::Open(path, 0, av::RawVideo::Rgb24);
    ASSERT_TRUE(frames);
    // One byte short of a picture. The reader must answer Error instead of filling what fits.
    std::vector<uint8_t> buffer(frames->PictureSize() - 1);
    int64_t start = 0, stop = 0;
    EXPECT_EQ(frames->ReadFrame(buffer.data(), buffer.size(), &start, &stop),
              av::MovieVideoReader::Read::Error);
}

} // namespace
