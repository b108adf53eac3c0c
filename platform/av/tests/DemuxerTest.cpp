/*
 * Checks that av::Demuxer tells containers apart, reports the streams and hands out the packets
 * that the clips' recipes call for, and that damaged, failing or foreign data leads to a refusal,
 * End or Error. A demuxer opened over a byte source gets a raw pointer to it, so every source here
 * is declared before its demuxers and outlives them. Most tests use files from the shared
 * ClipFolder, which the fixture checks first; an in-memory source adds read failures that a plain
 * file cannot produce on demand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "platform/av/Demuxer.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/tests/ClipFolder.h"

namespace {

using avtest::ClipFolder;

// A source over bytes in memory that can be told to fail past an offset.
class MemorySource : public av::ByteSource {
public:
    // A negative failFrom, the default, turns the failures off.
    explicit MemorySource(std::vector<uint8_t> bytes, int64_t failFrom = -1)
        : mBytes(std::move(bytes)), mFailFrom(failFrom)
    {}
    // Reports the full size even when reads are set to fail, so the demuxer meets a file that
    // promises more than it delivers.
    int64_t Size() override { return static_cast<int64_t>(mBytes.size()); }
    bool ReadAt(int64_t offset, uint8_t* buffer, size_t size, size_t* done) override
    {
        *done = 0;
        // A read that would cross the limit fails as a whole and delivers nothing, even if it
        // begins before it. With a limit of 1000, reading 100 bytes at 900 works and reading 101
        // there fails.
        if (mFailFrom >= 0 && offset + static_cast<int64_t>(size) > mFailFrom)
            return false;
        // Reading at or past the end is no error: it succeeds with *done at 0, which the caller
        // takes as the end of the data.
        if (offset >= Size())
            return true;
        *done = std::min(size, mBytes.size() - static_cast<size_t>(offset));
        // Near the end fewer bytes than asked for are copied, and *done carries the true count.
        std::memcpy(buffer, mBytes.data() + offset, *done);
        return true;
    }

private:
    std::vector<uint8_t> mBytes;
    int64_t mFailFrom;
};

// Loads a whole file into memory. The path must name a file that opens.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::unique_ptr<av::ByteSource> file = av::OpenFileSource(path);
    std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
    size_t done = 0;
    // EXPECT is used because GoogleTest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(file->ReadAt(0, bytes.data(), bytes.size(), &done));
    EXPECT_EQ(bytes.size(), done);
    return bytes;
}

class DemuxerTest : public ::testing::Test {
protected:
    // If the clips could not be written, each test stops here and shows the folder's message.
    void SetUp() override { ASSERT_EQ("", ClipFolder::Get().Failure()); }
};

// Each clip opens as its own container, with the streams it was written with, and every other
// container refuses it.
TEST_F(DemuxerTest, EachClipOpensAsItsOwnContainerOnly)
{
    for (const auto& clip : ClipFolder::Get().Clips()) {
        SCOPED_TRACE(clip.name);
        const av::Container own = avtest::KindOfMuxer(clip.recipe.container);
        std::unique_ptr<av::ByteSource> source =
            av::OpenFileSource(ClipFolder::Get().PathOf(clip.name));
        ASSERT_TRUE(source);
        // One source serves every attempt in turn. Reads name their offset, so a refused Open
        // leaves no file position behind for the next one.
        for (av::Container kind : av::AllContainers()) {
            SCOPED_TRACE(av::ContainerName(kind));
            std::string error;
            std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::Open(source.get(), kind, &error);
            // Checks both directions: the right container must open and the others must refuse.
            EXPECT_EQ(kind == own, demuxer != nullptr) << error;
            if (!demuxer) {
                EXPECT_FALSE(error.empty());
            }
        }
        // Probe and DetectContainer are told nothing about the container and must both arrive at
        // the one the recipe names.
        std::unique_ptr<av::Demuxer> probed = av::Demuxer::Probe(source.get());
        ASSERT_TRUE(probed);
        EXPECT_EQ(own, probed->Kind());
        EXPECT_EQ(own, av::Demuxer::DetectContainer(source.get()));

        const av::StreamInfo* video = probed->FirstStream(av::MediaKind::Video);
        const av::StreamInfo* audio = probed->FirstStream(av::MediaKind::Audio);
        // A stream must be there exactly when the recipe names a codec for it; a surplus stream
        // fails as well as a missing one.
        ASSERT_EQ(!clip.recipe.videoCodec.empty(), video != nullptr);
        ASSERT_EQ(!clip.recipe.audioCodec.empty(), audio != nullptr);
        if (video) {
            EXPECT_EQ(clip.recipe.width, video->width);
            EXPECT_EQ(clip.recipe.height, video->height);
            // Cross-multiplying compares the rates without reducing the fractions: 25/1 and 50/2
            // agree, as 25 * 2 equals 1 * 50.
            EXPECT_EQ(clip.recipe.rateNumerator * video->rateDenominator,
                      clip.recipe.rateDenominator * video->rateNumerator);
            // Only raw RGB24 may come without a FourCC; any other video needs one for a decoder to
            // be found.
            EXPECT_TRUE(video->fourCC != 0 || video->rawVideo == av::RawVideo::Rgb24);
            const double seconds = static_cast<double>(clip.recipe.frames) *
                                   clip.recipe.rateDenominator / clip.recipe.rateNumerator;
            // Containers state their length with differing precision, so a quarter of a second
            // either way is allowed.
            EXPECT_NEAR(seconds, static_cast<double>(probed->Duration()) / av::kUnitsPerSecond,
                        0.25);
        }
        if (audio) {
            EXPECT_EQ(clip.recipe.sampleRate, audio->sampleRate);
            EXPECT_EQ(clip.recipe.channels, audio->channels);
            EXPECT_NE(0, audio->formatTag);
        }
    }
}

// Every frame the clip was written with comes out as one video packet, in time order from zero.
TEST_F(DemuxerTest, PacketsCoverEveryFrameWithTimesFromZero)
{
    for (const auto& clip : ClipFolder::Get().Clips()) {
        if (clip.recipe.videoCodec.empty())
            continue;
        SCOPED_TRACE(clip.name);
        std::unique_ptr<av::Demuxer> demuxer =
            av::Demuxer::OpenFile(ClipFolder::Get().PathOf(clip.name), std::nullopt);
        ASSERT_TRUE(demuxer);
        const int videoIndex = demuxer->FirstStream(av::MediaKind::Video)->index;
        const av::StreamInfo* audio = demuxer->FirstStream(av::MediaKind::Audio);
        int videoPackets = 0, audioPackets = 0;
        // Kept as minimum and maximum, not as the first and last packet seen, because packets come
        // in decoding order, which can differ from display order, and some carry no time.
        int64_t first = av::kNoTime, latest = av::kNoTime;
        av::MediaPacket packet;
        av::Demuxer::Read read;
        while ((read = demuxer->ReadPacket(&packet)) == av::Demuxer::Read::Packet) {
            ASSERT_FALSE(packet.data.empty());
            if (packet.stream == videoIndex) {
                ++videoPackets;
                if (packet.start != av::kNoTime) {
                    first = first == av::kNoTime ? packet.start : std::min(first, packet.start);
                    latest = latest == av::kNoTime ? packet.start : std::max(latest, packet.start);
                }
            } else {
                // A packet that is not video must belong to the one audio stream, so this also
                // catches packets of a stream nobody listed.
                ASSERT_TRUE(audio);
                EXPECT_EQ(audio->index, packet.stream);
                ++audioPackets;
            }
        }
        EXPECT_EQ(av::Demuxer::Read::End, read);
        EXPECT_EQ(clip.recipe.frames, videoPackets);
        EXPECT_EQ(audio != nullptr, audioPackets > 0);
        // Length of one frame in time units, rounded down by integer division.
        const int64_t frame =
            av::kUnitsPerSecond * clip.recipe.rateDenominator / clip.recipe.rateNumerator;
        // ASF starts its video a little after the sound: within two frames of zero.
        EXPECT_LE(std::llabs(first), 2 * frame);
        // Program streams stamp only some packets; the others stamp every frame.
        const bool everyPacket = clip.recipe.container != "mpeg" && clip.recipe.container != "vob";
        if (everyPacket) {
            // The last of n frames starts n - 1 frame lengths after zero: with 25 frames, at 24.
            // Two frames of slack match the allowance for a late start above.
            EXPECT_NEAR(static_cast<double>((clip.recipe.frames - 1) * frame),
                        static_cast<double>(latest), 2 * frame);
        } else {
            // The last packets may carry no time, so the latest stamp seen only has to fall in the
            // second half of the clip and before its end.
            EXPECT_GT(latest, (clip.recipe.frames / 2) * frame);
            EXPECT_LT(latest, clip.recipe.frames * frame);
        }
    }
}

TEST_F(DemuxerTest, SeekGoesToTheKeyFrameAtOrBeforeTheTime)
{
    std::unique_ptr<av::Demuxer> demuxer =
        av::Demuxer::OpenFile(ClipFolder::Get().PathOf("mjpeg.avi"), av::Container::Avi);
    ASSERT_TRUE(demuxer);
    const int video = demuxer->FirstStream(av::MediaKind::Video)->index;
    const int64_t frame = av::kUnitsPerSecond / 25;
    // Half a frame past frame 10. At 25 frames a second that is 0.42 s, between frame 10 at 0.40 s
    // and frame 11 at 0.44 s, so a seek that goes forward to the next key frame fails the check
    // below.
    const int64_t target = 10 * frame + frame / 2;
    ASSERT_TRUE(demuxer->Seek(target));
    av::MediaPacket packet;
    // After the seek a sound packet may come first; the check is on the first video packet.
    do
        ASSERT_EQ(av::Demuxer::Read::Packet, demuxer->ReadPacket(&packet));
    while (packet.stream != video);
    // Every MJPEG frame is a key frame: the seek lands on frame 10.
    EXPECT_NEAR(static_cast<double>(10 * frame), static_cast<double>(packet.start), frame / 4);
}

// A picture wider than 16-bit line sizes carry at 4 bytes a pixel is listed as unusable and none
// of its packets is handed on; the sound of the same file still is.
TEST_F(DemuxerTest, PicturesTooWideAreUnusableAndNeverPassedOn)
{
    av::testing::ClipSpec recipe;
    recipe.container = "avi";
    recipe.videoCodec = "rawvideo";
    // One pixel past the limit is the narrowest picture that must be refused. Two rows and two
    // frames keep the file small.
    recipe.width = av::kMaxPictureWidth + 1;
    recipe.height = 2;
    recipe.frames = 2;
    recipe.audioCodec = "pcm_s16le";
    const std::string path = ClipFolder::Get().PathOf("too-wide.avi");
    std::string error;
    ASSERT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
    std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(path, av::Container::Avi);
    ASSERT_TRUE(demuxer);
    // FirstStream passes over unusable streams, while Streams() goes on listing them with the
    // reason in problem.
    EXPECT_EQ(nullptr, demuxer->FirstStream(av::MediaKind::Video));
    const av::StreamInfo* audio = demuxer->FirstStream(av::MediaKind::Audio);
    ASSERT_TRUE(audio);
    bool sawVideo = false, sawAudio = false;
    for (const av::StreamInfo& s : demuxer->Streams())
        if (s.kind == av::MediaKind::Video) {
            EXPECT_FALSE(s.usable);
            EXPECT_FALSE(s.problem.empty());
        }
    av::MediaPacket packet;
    while (demuxer->ReadPacket(&packet) == av::Demuxer::Read::Packet) {
        // Every packet that is not from the audio stream counts as video here, so nothing else can
        // pass unnoticed.
        sawVideo |= packet.stream != audio->index;
        sawAudio |= packet.stream == audio->index;
    }
    EXPECT_FALSE(sawVideo);
    EXPECT_TRUE(sawAudio);
}

// Damaged data ends with End or Error in bounded time; opening may also refuse it.
TEST_F(DemuxerTest, TruncatedCorruptAndFailingDataEndCleanly)
{
    // Counts the sources that opened. Without it the test would also pass if every damaged copy
    // were refused at once and no packet were read.
    int opened = 0;
    for (const auto& clip : ClipFolder::Get().Clips()) {
        SCOPED_TRACE(clip.name);
        const std::string whole = ClipFolder::Get().PathOf(clip.name);
        const std::vector<uint8_t> bytes = ReadBytes(whole);
        // Owns the sources for the length of the inner loop, in which the demuxers hold plain
        // pointers to them.
        std::vector<std::unique_ptr<av::ByteSource>> sources;
        const std::string half = whole + ".half", corrupt = whole + ".corrupt";
        ASSERT_TRUE(av::testing::WriteTruncatedCopy(whole, half, 0.5));
        ASSERT_TRUE(av::testing::WriteCorruptCopy(whole, corrupt, 7));
        sources.push_back(av::OpenFileSource(half));
        sources.push_back(av::OpenFileSource(corrupt));
        // The third kind of damage: the bytes are intact, but reads that reach past the middle
        // fail while Size still gives the whole length.
        sources.push_back(
            std::make_unique<MemorySource>(bytes, static_cast<int64_t>(bytes.size() / 2)));
        for (auto& source : sources) {
            // The container is named, so the copy goes straight to the right reader and does not
            // depend on detection.
            std::unique_ptr<av::Demuxer> demuxer =
                av::Demuxer::Open(source.get(), avtest::KindOfMuxer(clip.recipe.container));
            if (!demuxer)
                continue;
            ++opened;
            av::MediaPacket packet;
            int packets = 0;
            av::Demuxer::Read read;
            // The limit turns an endless run of packets into a failure; clips of about a second
            // stay far below it.
            while ((read = demuxer->ReadPacket(&packet)) == av::Demuxer::Read::Packet)
                ASSERT_LT(++packets, 100000);
            EXPECT_TRUE(read == av::Demuxer::Read::End || read == av::Demuxer::Read::Error);
        }
    }
    EXPECT_GT(opened, 0); // the damaged copies were really read, not only refused
}

// Stream facts a damaged header states and no real file holds make their stream unusable; the
// streams left usable hold facts a real file can.
TEST_F(DemuxerTest, DamagedHeaderFactsMakeTheirStreamUnusable)
{
    using av::testing::HeaderDamage;
    // One kind of damage to one clip, and which kinds of stream must still be usable afterwards.
    // The false for video in the WAV case only says that there is none.
    struct Case {
        const char* clip;
        HeaderDamage damage;
        bool videoUsable, audioUsable;
    } cases[] = {
        {"wmv.wmv", HeaderDamage::AsfCutAfterHeader, false, true},
        {"mjpeg.avi", HeaderDamage::AviAudioNoChannels, true, false},
        {"mjpeg.avi", HeaderDamage::AviAudioNoBlockAlign, true, false},
        {"tone.wav", HeaderDamage::WavNoBitsPerSample, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " damage " + std::to_string(static_cast<int>(c.damage)));
        const std::string whole = ClipFolder::Get().PathOf(c.clip);
        // The damage number is part of the name because one clip is used for two kinds of damage.
        const std::string path = whole + ".damaged" + std::to_string(static_cast<int>(c.damage));
        ASSERT_TRUE(av::testing::WriteDamagedHeaderCopy(whole, path, c.damage));
        std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(path, std::nullopt);
        // Bad facts cost a stream its use, not the file its opening: even the WAV copy, left with
        // no usable stream, must open.
        ASSERT_NE(nullptr, demuxer);
        EXPECT_EQ(c.videoUsable, demuxer->FirstStream(av::MediaKind::Video) != nullptr);
        EXPECT_EQ(c.audioUsable, demuxer->FirstStream(av::MediaKind::Audio) != nullptr);
        for (const av::StreamInfo& stream : demuxer->Streams()) {
            // Unusable streams may keep whatever the damaged header said, so only the others are
            // held to the rules.
            if (!stream.usable)
                continue;
            if (stream.kind == av::MediaKind::Video)
                EXPECT_TRUE(av::PlausibleFrameRate(stream.rateNumerator, stream.rateDenominator));
            else
                EXPECT_TRUE(av::PlausibleSoundFormat(stream.formatTag, stream.sampleRate,
                                                     stream.channels, stream.bitsPerSample,
                                                     stream.blockAlign));
            // A length read from damaged bytes could be enormous; twice the true length is the
            // most accepted, for each stream and for the file.
            EXPECT_LE(stream.duration, 2 * av::kUnitsPerSecond); // the clips last a second
        }
        EXPECT_LE(demuxer->Duration(), 2 * av::kUnitsPerSecond);
    }
}

// Needs no fixture, as these checks work on plain numbers without any clip.
TEST(StreamFacts, OnlyWhatARealFileHoldsIsPlausible)
{
    EXPECT_TRUE(av::PlausibleFrameRate(30000, 1001));
    EXPECT_TRUE(av::PlausibleFrameRate(1, 10));
    EXPECT_FALSE(av::PlausibleFrameRate(1000, 1)); // a millisecond time base, not a rate
    EXPECT_FALSE(av::PlausibleFrameRate(0, 1));
    // A zero denominator has to be refused before anything divides by it.
    EXPECT_FALSE(av::PlausibleFrameRate(25, 0));
    // For PCM the block size is channels times bytes per value: 2 * 16 / 8 = 4.
    EXPECT_TRUE(av::PlausibleSoundFormat(av::kWaveFormatPcm, 44100, 2, 16, 4));
    EXPECT_TRUE(av::PlausibleSoundFormat(av::kWaveFormatPcm, 48000, 6, 24, -1)); // not stated
    // Compressed sound has no fixed bits per sample, so 0 is accepted here, while PCM with 0 bits
    // is refused below.
    EXPECT_TRUE(av::PlausibleSoundFormat(av::kWaveFormatMpegLayer3, 44100, 2, 0, 1));
    EXPECT_FALSE(av::PlausibleSoundFormat(av::kWaveFormatPcm, 44100, 2, 16, 0));
    EXPECT_FALSE(av::PlausibleSoundFormat(av::kWaveFormatPcm, 44100, 2, 0, 0));
    // The block size agrees, 2 * 12 / 8 = 3, so it is the 12 bits that are refused.
    EXPECT_FALSE(av::PlausibleSoundFormat(av::kWaveFormatPcm, 44100, 2, 12, 3));
    // The block size fits here too; 16 bits is what IEEE float may not have.
    EXPECT_FALSE(av::PlausibleSoundFormat(av::kWaveFormatIeeeFloat, 44100, 2, 16, 4));
    EXPECT_FALSE(av::PlausibleSoundFormat(av::kWaveFormatPcm, 0, 2, 16, 4));
    // With no channels a block size of 0 is consistent, so the refusal must come from the channel
    // count itself.
    EXPECT_FALSE(av::PlausibleSoundFormat(av::kWaveFormatPcm, 44100, 0, 16, 0));
    EXPECT_FALSE(av::PlausibleSoundFormat(av::kWaveFormatMpegLayer3, 44100, 17, 0, 1));
    EXPECT_FALSE(av::PlausibleSoundFormat(av::kWaveFormatMpegLayer3, 800000, 2, 0, 1));
    EXPECT_TRUE(av::PlausibleDuration(0));
    EXPECT_FALSE(av::PlausibleDuration(-1));
    // The first value past the limit; zero is accepted and negative lengths are not.
    EXPECT_FALSE(av::PlausibleDuration(av::kMaxDurationUnits + 1));
}

TEST_F(DemuxerTest, EmptyAndForeignDataAreRefusedEverywhere)
{
    MemorySource empty({});
    std::vector<uint8_t> text(4096);
    // The text has 12 characters, so the index stops before the terminating null and the buffer
    // holds nothing but repeated text.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>("not a movie\n"[i % 12]);
    MemorySource words(text);
    // The casts give both list entries the same pointer type, which the loop needs to deduce the
    // list.
    for (av::ByteSource* source :
         {static_cast<av::ByteSource*>(&empty), static_cast<av::ByteSource*>(&words)}) {
        for (av::Container kind : av::AllContainers())
            EXPECT_EQ(nullptr, av::Demuxer::Open(source, kind));
        EXPECT_FALSE(av::Demuxer::DetectContainer(source).has_value());
        std::unique_ptr<av::Demuxer> any = av::Demuxer::Probe(source);
        if (any) { // FFmpeg may take text for some raw format, but never for one of ours
            EXPECT_FALSE(any->Kind().has_value());
        }
    }
    // A file that does not exist gives null, just like data that is refused.
    EXPECT_EQ(nullptr,
              av::Demuxer::OpenFile(ClipFolder::Get().PathOf("missing.avi"), std::nullopt));
}

} // namespace
