/*
 * Runs clips through av::Demuxer, av::VideoDecoder and av::AudioDecoder and compares what comes
 * out with what the clips were written with. Packets go by stream index to the matching decoder,
 * which is drained after each Send; once the packets run out, SendEnd and a last drain bring out
 * what the decoder still held. Pictures are checked against a luma formula over x, y and frame
 * number, sound by its length and RMS level. The tests share the clips of ClipFolder::Get(), and
 * the fixture stops a test when that folder reports a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/av/AudioDecoder.h"
#include "platform/av/Demuxer.h"
#include "platform/av/VideoDecoder.h"
#include "platform/av/tests/ClipFolder.h"

namespace {

using avtest::ClipFolder;

// The fixture's picture: luma 16 + (x + y + 2t) % 220.
int ExpectedLuma(int x, int y, int t) { return 16 + (x + y + 2 * t) % 220; }

// What one pass over a file yielded. The defaults describe a file that gave nothing: no pictures,
// a luma error far above the accepted limit and ended false, so a file that does not open fails
// the callers' checks without a special case.
struct Decoded {
    int pictures = 0;
    double firstLumaError = 1e9; // mean absolute luma error of the first picture
    // Picture start times in av::kUnitsPerSecond units; kNoTime until the first picture arrives.
    int64_t firstStart = av::kNoTime, lastStart = av::kNoTime;
    // Cleared when a picture starts at or before its predecessor; two equal times count as a
    // failure too.
    bool timesRise = true;
    // Counted per channel: one value for every channel together make one sample.
    int64_t samples = 0;
    // Root mean square over the values of all channels, on the 16-bit scale.
    double rms = 0;
    bool ended = false; // reached End rather than an error
};

// Demuxes and decodes a whole file: video to I420, audio to 16-bit PCM.
Decoded DecodeFile(const std::string& path, bool wantPictures = true)
{
    Decoded result;
    std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(path, std::nullopt);
    if (!demuxer)
        return result;
    // Null when the file has no usable stream of that kind, as with a sound-only clip or a damaged
    // header.
    const av::StreamInfo* videoStream = demuxer->FirstStream(av::MediaKind::Video);
    const av::StreamInfo* audioStream = demuxer->FirstStream(av::MediaKind::Audio);
    // If Open gives null, that stream's packets are skipped below and ended is not cleared for it;
    // the caller sees the failure in the zero picture or sample count.
    std::unique_ptr<av::VideoDecoder> video =
        videoStream && wantPictures
            ? av::VideoDecoder::Open(*videoStream, av::RawVideo::Iyuv, false)
            : nullptr;
    std::unique_ptr<av::AudioDecoder> audio =
        audioStream ? av::AudioDecoder::Open(*audioStream, true) : nullptr;
    // One buffer for the whole run: every picture overwrites the one before it.
    std::vector<uint8_t> picture(video ? video->PictureSize() : 0);
    std::vector<uint8_t> block;
    double squares = 0;
    // Takes pictures until the decoder answers anything else and returns that last answer. Between
    // packets it is ignored; after SendEnd it tells a proper End from an error. Call it only when
    // video is set.
    auto drainVideo = [&] {
        int64_t start, stop;
        av::VideoDecoder::Receive r;
        while ((r = video->ReceivePicture(picture.data(), picture.size(), &start, &stop)) ==
               av::VideoDecoder::Receive::Picture) {
            // Only the first picture is compared, with t = 0. I420 begins with the luma plane, and
            // the index takes its rows as packed, width bytes apart: in a picture 160 wide, x = 3,
            // y = 2 is byte 323 and should be near 16 + 5 = 21.
            if (result.pictures == 0) {
                double error = 0;
                for (int y = 0; y < videoStream->height; ++y)
                    for (int x = 0; x < videoStream->width; ++x)
                        error += std::abs(picture[static_cast<size_t>(y * videoStream->width + x)] -
                                          ExpectedLuma(x, y, 0));
                result.firstLumaError = error / (videoStream->width * videoStream->height);
                result.firstStart = start;
            } else if (start <= result.lastStart) {
                result.timesRise = false;
            }
            // A picture has to last some time, so stop may not equal start.
            EXPECT_GT(stop, start);
            result.lastStart = start;
            ++result.pictures;
        }
        return r;
    };
    // The same loop for sound. The decoder receives the vector itself, so the size of block
    // afterwards tells how much sound came out.
    auto drainAudio = [&] {
        int64_t start, stop;
        av::AudioDecoder::Receive r;
        while ((r = audio->ReceiveSamples(&block, &start, &stop)) ==
               av::AudioDecoder::Receive::Samples) {
            // The decoder was opened for 16-bit PCM, so two bytes make one value; the channels are
            // interleaved.
            const auto* s = reinterpret_cast<const int16_t*>(block.data());
            const size_t count = block.size() / 2;
            for (size_t i = 0; i < count; ++i)
                squares += static_cast<double>(s[i]) * s[i];
            // count covers all channels, so it is divided to get samples: 4096 bytes of stereo are
            // 2048 values and 1024 samples.
            result.samples += static_cast<int64_t>(count) / audio->Output().channels;
        }
        return r;
    };
    av::MediaPacket packet;
    av::Demuxer::Read read;
    // read outlives the loop because its last value says whether the file ended or failed.
    while ((read = demuxer->ReadPacket(&packet)) == av::Demuxer::Read::Packet) {
        if (video && packet.stream == videoStream->index) {
            // The result of Send is left unchecked: a damaged file may hold packets the decoder
            // refuses, and the run goes on with the next one.
            video->Send(packet.data.data(), packet.data.size(), packet.start, packet.stop,
                        packet.keyFrame);
            // Emptying the decoder before the next packet matters, since FFmpeg decoders may
            // refuse input while finished output is waiting.
            drainVideo();
        } else if (audio && packet.stream == audioStream->index) {
            audio->Send(packet.data.data(), packet.data.size(), packet.start, packet.stop);
            drainAudio();
        }
    }
    result.ended = read == av::Demuxer::Read::End;
    if (video) {
        // Codecs that reorder or delay pictures keep some back until they learn that no more input
        // comes. Without this the last pictures would be missing from the count.
        video->SendEnd();
        // The right side of &= runs even when ended is already false, so the held pictures are
        // counted after a read error too. Writing this with && would skip the drain.
        result.ended &= drainVideo() == av::VideoDecoder::Receive::End;
    }
    if (audio) {
        audio->SendEnd();
        result.ended &= drainAudio() == av::AudioDecoder::Receive::End;
        // squares was summed over every channel, so the mean needs samples times channels; with no
        // sound at all the division is avoided and the level stays 0.
        const int64_t values = result.samples * audio->Output().channels;
        result.rms = values ? std::sqrt(squares / static_cast<double>(values)) : 0;
    }
    return result;
}

class DecoderTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on the
    // clips being there.
    void SetUp() override { ASSERT_EQ("", ClipFolder::Get().Failure()); }
};

// Every clip decodes to as many pictures as were written, showing the fixture's picture, and
// to the length of tone that was written, at the tone's level.
TEST_F(DecoderTest, EveryClipDecodesToWhatWasWritten)
{
    for (const auto& clip : ClipFolder::Get().Clips()) {
        SCOPED_TRACE(clip.name);
        std::unique_ptr<av::Demuxer> demuxer =
            av::Demuxer::OpenFile(ClipFolder::Get().PathOf(clip.name), std::nullopt);
        ASSERT_TRUE(demuxer);
        for (const av::StreamInfo& s : demuxer->Streams()) {
            // The decoders are asked about the very facts the demuxer reports, which ties the two
            // sides' format codes together.
            EXPECT_TRUE(s.kind == av::MediaKind::Video ? av::VideoDecoder::CanDecode(s)
                                                       : av::AudioDecoder::CanDecode(s))
                << s.codecName;
        }
        const Decoded d = DecodeFile(ClipFolder::Get().PathOf(clip.name));
        EXPECT_TRUE(d.ended);
        // A clip with sound alone is taken to last one second. Otherwise the length is frames
        // divided by rate: 30 frames at 30000/1001 give 30 * 1001 / 30000 = 1.001 s.
        const double seconds = clip.recipe.videoCodec.empty()
                                   ? 1.0
                                   : static_cast<double>(clip.recipe.frames) *
                                         clip.recipe.rateDenominator / clip.recipe.rateNumerator;
        if (!clip.recipe.videoCodec.empty()) {
            EXPECT_EQ(clip.recipe.frames, d.pictures);
            // Lossy codecs shift the luma a little, so a mean error under 12 steps of the 8-bit
            // scale is accepted instead of equality.
            EXPECT_LT(d.firstLumaError, 12.0);
            // The first picture may start up to 2/25 s, or 80 ms, on either side of zero.
            EXPECT_LE(std::llabs(d.firstStart), 2 * av::kUnitsPerSecond / 25);
            EXPECT_TRUE(d.timesRise);
        }
        if (!clip.recipe.audioCodec.empty()) {
            // Block codecs pad to whole blocks and add their delay: within 0.1 s.
            EXPECT_NEAR(seconds * clip.recipe.sampleRate, static_cast<double>(d.samples),
                        0.1 * clip.recipe.sampleRate);
            // A sine with a peak of 8000 has an RMS of 8000 / sqrt(2), about 5657. The 20 % margin
            // accepts roughly 4526 to 6788, which leaves room for lossy coding and for padding at
            // the ends.
            const double toneRms = 8000 / std::sqrt(2.0);
            EXPECT_NEAR(toneRms, d.rms, 0.2 * toneRms);
        }
    }
}

// Bottom-up RGB holds the same rows as top-down RGB, in the opposite order.
TEST_F(DecoderTest, BottomUpOutputReversesTheRows)
{
    std::unique_ptr<av::Demuxer> demuxer =
        av::Demuxer::OpenFile(ClipFolder::Get().PathOf("mjpeg.avi"), av::Container::Avi);
    ASSERT_TRUE(demuxer);
    // Copied, so the facts no longer hang on the demuxer's own list.
    const av::StreamInfo stream = *demuxer->FirstStream(av::MediaKind::Video);
    auto down = av::VideoDecoder::Open(stream, av::RawVideo::Rgb24, false);
    auto up = av::VideoDecoder::Open(stream, av::RawVideo::Rgb24, true);
    ASSERT_TRUE(down && up);
    av::MediaPacket packet;
    // Packets of other streams are passed over. The assertion inside the loop ends the test if the
    // file runs out first, so the loop cannot spin.
    do
        ASSERT_EQ(av::Demuxer::Read::Packet, demuxer->ReadPacket(&packet));
    while (packet.stream != stream.index);
    std::vector<uint8_t> a(down->PictureSize()), b(up->PictureSize());
    int64_t start, stop;
    // Both decoders get the same packet and then the end mark, so that neither waits for more
    // input before giving its picture.
    for (auto* d : {down.get(), up.get()}) {
        ASSERT_TRUE(
            d->Send(packet.data.data(), packet.data.size(), packet.start, packet.stop, true));
        d->SendEnd();
    }
    ASSERT_EQ(av::VideoDecoder::Receive::Picture,
              down->ReceivePicture(a.data(), a.size(), &start, &stop));
    ASSERT_EQ(av::VideoDecoder::Receive::Picture,
              up->ReceivePicture(b.data(), b.size(), &start, &stop));
    // Whole strides are compared, any padding included, and the stride of the top-down layout
    // serves for both. With 120 rows, row 0 of one is row 119 of the other.
    const size_t stride = static_cast<size_t>(down->Layout().stride[0]);
    for (int row = 0; row < stream.height; ++row)
        ASSERT_EQ(0, std::memcmp(&a[row * stride], &b[(stream.height - 1 - row) * stride], stride))
            << row;
}

// Bytes of a DV frame's size that are no DV frame are refused, not concealed into a picture;
// the real frame after them decodes.
TEST_F(DecoderTest, GarbageInPlaceOfADvFrameIsNoPicture)
{
    std::unique_ptr<av::Demuxer> demuxer =
        av::Demuxer::OpenFile(ClipFolder::Get().PathOf("camcorder.dv"), av::Container::Dv);
    ASSERT_TRUE(demuxer);
    const av::StreamInfo stream = *demuxer->FirstStream(av::MediaKind::Video);
    auto decoder = av::VideoDecoder::Open(stream, av::RawVideo::Iyuv, false);
    ASSERT_TRUE(decoder);
    av::MediaPacket packet;
    while (demuxer->ReadPacket(&packet) == av::Demuxer::Read::Packet &&
           packet.stream != stream.index) {}
    // Also catches a file that ended without a video packet. The garbage takes this same size, so
    // it has to be refused for its content and not for its length.
    ASSERT_EQ(144000u, packet.data.size());
    std::vector<uint8_t> garbage(packet.data.size());
    // A linear congruential generator with a fixed seed gives the same garbage on every run;
    // unsigned overflow wraps by definition. The bytes come from bit 16 upwards because the low
    // bits of such a generator repeat quickly. The first step gives 0x41C67EA6 and so the byte
    // 0xC6.
    uint32_t seed = 1;
    for (uint8_t& byte : garbage)
        byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    garbage[0] = 0x1F; // a header section's id, but nothing after it is a DV frame
    std::vector<uint8_t> picture(decoder->PictureSize());
    int64_t start, stop;
    int pictures = 0;
    // A real frame first, so that FFmpeg knows the DV system it would conceal the garbage in.
    for (const std::vector<uint8_t>* frame : {&packet.data, &garbage, &packet.data}) {
        // Told apart by address, as the real packet is in the list twice.
        const bool real = frame == &packet.data;
        // Send itself must report the refusal, and the real frame after it must still be accepted.
        EXPECT_EQ(real, decoder->Send(frame->data(), frame->size(), 0, 400000, true));
        while (decoder->ReceivePicture(picture.data(), picture.size(), &start, &stop) ==
               av::VideoDecoder::Receive::Picture)
            ++pictures;
    }
    // Pictures the decoder held back count as well, so a concealed one cannot slip past the total.
    decoder->SendEnd();
    while (decoder->ReceivePicture(picture.data(), picture.size(), &start, &stop) ==
           av::VideoDecoder::Receive::Picture)
        ++pictures;
    EXPECT_EQ(2, pictures) << "the two real frames only";
}

// Buffers shorter than their format needs are refused on both sides, and nothing is lost by it.
TEST_F(DecoderTest, ShortBuffersAreRefused)
{
    std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(
        ClipFolder::Get().PathOf("uncompressed-silent.avi"), av::Container::Avi);
    ASSERT_TRUE(demuxer);
    const av::StreamInfo stream = *demuxer->FirstStream(av::MediaKind::Video);
    ASSERT_EQ(av::RawVideo::Rgb24, stream.rawVideo);
    // Source and output formats differ on purpose: RGB24 takes three bytes a pixel and YUY2 two,
    // so the size checks below show which format each side is measured by.
    auto decoder = av::VideoDecoder::Open(stream, av::RawVideo::Yuy2, false);
    ASSERT_TRUE(decoder);
    av::PictureLayout yuy2;
    ASSERT_TRUE(av::ComputePictureLayout(av::RawVideo::Yuy2, stream.width, stream.height, &yuy2));
    EXPECT_EQ(yuy2.size, decoder->PictureSize());

    av::MediaPacket packet;
    ASSERT_EQ(av::Demuxer::Read::Packet, demuxer->ReadPacket(&packet));
    // One byte short is refused. Sending the same packet whole right after shows that the refusal
    // left the decoder usable.
    EXPECT_FALSE(
        decoder->Send(packet.data.data(), packet.data.size() - 1, packet.start, packet.stop, true));
    ASSERT_TRUE(
        decoder->Send(packet.data.data(), packet.data.size(), packet.start, packet.stop, true));
    std::vector<uint8_t> picture(decoder->PictureSize());
    int64_t start, stop;
    // The picture is ready but the buffer is one byte too small. The decoder has to keep it,
    // because the next call, with a full buffer, expects that same picture.
    EXPECT_EQ(av::VideoDecoder::Receive::Error,
              decoder->ReceivePicture(picture.data(), picture.size() - 1, &start, &stop));
    EXPECT_FALSE(decoder->LastError().empty());
    ASSERT_EQ(av::VideoDecoder::Receive::Picture,
              decoder->ReceivePicture(picture.data(), picture.size(), &start, &stop));
    // YUY2 stores luma at every even byte. Mid-grey rows of the fixture survive the trip through
    // RGB.
    const int y = stream.height / 2;
    // The start of the middle row, by the output's own stride. For a height of 120, y is 60 and
    // the expected luma runs from 76 to 91 over the 16 pixels; a tolerance of 4 covers rounding on
    // the way through RGB.
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(decoder->Layout().stride[0]);
    for (int x = 0; x < 16; ++x)
        EXPECT_NEAR(ExpectedLuma(x, y, 0), picture[row + static_cast<size_t>(2 * x)], 4);
    // One packet gives one picture, and as SendEnd was not called the answer is NeedInput and not
    // End.
    EXPECT_EQ(av::VideoDecoder::Receive::NeedInput,
              decoder->ReceivePicture(picture.data(), picture.size(), &start, &stop));
}

// Works on stream facts filled in by hand, without a file. The video part changes one fact at a
// time from a description that opens, so that each refusal has a single cause; keep that order
// when adding a case.
TEST_F(DecoderTest, UnknownFormatsAndUnusableSizesHaveNoDecoder)
{
    av::StreamInfo video;
    video.kind = av::MediaKind::Video;
    video.width = 160;
    video.height = 120;
    video.fourCC = 0x5a5a5a5a; // "ZZZZ"
    std::string error;
    EXPECT_FALSE(av::VideoDecoder::CanDecode(video));
    // On refusal Open returns null and puts the reason in the string, when one is passed.
    EXPECT_EQ(nullptr, av::VideoDecoder::Open(video, av::RawVideo::Yuy2, false, &error));
    EXPECT_FALSE(error.empty());
    video.fourCC = av::FourCCFromVideoCodec(AV_CODEC_ID_MJPEG);
    EXPECT_TRUE(av::VideoDecoder::CanDecode(video));
    EXPECT_NE(nullptr, av::VideoDecoder::Open(video, av::RawVideo::Yuy2, false));
    video.usable = false; // as the demuxer marks a stream it will not pass on
    EXPECT_FALSE(av::VideoDecoder::CanDecode(video));
    video.usable = true;
    EXPECT_EQ(nullptr, av::VideoDecoder::Open(video, av::RawVideo::Y211,
                                              false)); // a layout FFmpeg cannot fill
    // The first width past the limit; zero below tests the other end of the range.
    video.width = av::kMaxPictureWidth + 1;
    EXPECT_EQ(nullptr, av::VideoDecoder::Open(video, av::RawVideo::Yuy2, false));
    video.width = 0;
    EXPECT_EQ(nullptr, av::VideoDecoder::Open(video, av::RawVideo::Yuy2, false));

    av::StreamInfo audio;
    audio.kind = av::MediaKind::Audio;
    audio.sampleRate = 44100;
    audio.channels = 2;
    audio.formatTag = 0x1234;
    EXPECT_FALSE(av::AudioDecoder::CanDecode(audio));
    EXPECT_EQ(nullptr, av::AudioDecoder::Open(audio, true));
    audio.formatTag = av::kWaveFormatMpegLayer3;
    EXPECT_TRUE(av::AudioDecoder::CanDecode(audio));
    EXPECT_NE(nullptr, av::AudioDecoder::Open(audio, true));
    // A known format tag is not enough: without channels there is no sound to lay out.
    audio.channels = 0;
    EXPECT_EQ(nullptr, av::AudioDecoder::Open(audio, true));
}

// Asked for the source's own samples, a float decoder gives interleaved IEEE float.
TEST_F(DecoderTest, SourceSampleFormatIsKeptWhenAsked)
{
    std::unique_ptr<av::Demuxer> demuxer =
        av::Demuxer::OpenFile(ClipFolder::Get().PathOf("theora.ogg"), av::Container::Ogg);
    ASSERT_TRUE(demuxer);
    // The last argument chooses the output: false keeps the sample type of the decoder, true
    // converts to 16-bit PCM, as the second decoder below does.
    auto decoder = av::AudioDecoder::Open(*demuxer->FirstStream(av::MediaKind::Audio), false);
    ASSERT_TRUE(decoder);
    EXPECT_EQ(av::kWaveFormatIeeeFloat, decoder->Output().formatTag);
    EXPECT_EQ(32, decoder->Output().bitsPerSample);
    // Two channels of 4-byte floats make 8 bytes; the same two channels in 16-bit PCM make the 4
    // bytes checked further down.
    EXPECT_EQ(8, decoder->Output().BlockAlign());
    auto pcm = av::AudioDecoder::Open(*demuxer->FirstStream(av::MediaKind::Audio), true);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(av::kWaveFormatPcm, pcm->Output().formatTag);
    EXPECT_EQ(4, pcm->Output().BlockAlign());
}

// Damaged files decode to an end or an error, never a crash or a hang, and never more pictures
// than were written.
TEST_F(DecoderTest, TruncatedAndCorruptClipsEndCleanly)
{
    for (const auto& clip : ClipFolder::Get().Clips()) {
        SCOPED_TRACE(clip.name);
        const std::string whole = ClipFolder::Get().PathOf(clip.name);
        // These endings differ from those the demuxer tests use beside the same clips, so the two
        // sets of copies do not overwrite each other.
        const std::string half = whole + ".dec-half", corrupt = whole + ".dec-corrupt";
        ASSERT_TRUE(av::testing::WriteTruncatedCopy(whole, half, 0.5));
        ASSERT_TRUE(av::testing::WriteCorruptCopy(whole, corrupt, 3));
        // ended is not checked, since an error is a valid outcome here; getting past this call at
        // all is the test against a crash or a hang.
        const Decoded h = DecodeFile(half);
        EXPECT_LE(h.pictures, clip.recipe.frames);
        const Decoded c = DecodeFile(corrupt);
        // Corrupt bytes can still parse as pictures, so up to two more than were written are
        // accepted.
        EXPECT_LE(c.pictures, clip.recipe.frames + 2);
    }
}

} // namespace

namespace {

// Every picture of the clip's video, one after the other, decoded with that many threads.
std::vector<uint8_t> AllPictures(const std::string& path, int threads, int* used)
{
    // Stays empty when the file, its video stream or the decoder does not open, and *used is then
    // left as the caller set it.
    std::vector<uint8_t> all;
    std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(path, std::nullopt);
    const av::StreamInfo* stream = demuxer ? demuxer->FirstStream(av::MediaKind::Video) : nullptr;
    if (!stream)
        return all;
    // A thread count of 0 leaves the choice to the decoder; Threads() then reports what it settled
    // on.
    auto decoder = av::VideoDecoder::Open(*stream, av::RawVideo::Iyuv, false, nullptr, threads);
    if (!decoder)
        return all;
    *used = decoder->Threads();
    std::vector<uint8_t> picture(decoder->PictureSize());
    auto drain = [&] {
        int64_t start, stop;
        av::VideoDecoder::Receive r;
        // Whole pictures are appended in output order, so comparing two results covers the
        // content, number and order of the pictures at once.
        while ((r = decoder->ReceivePicture(picture.data(), picture.size(), &start, &stop)) ==
               av::VideoDecoder::Receive::Picture)
            all.insert(all.end(), picture.begin(), picture.end());
        return r;
    };
    av::MediaPacket packet;
    while (demuxer->ReadPacket(&packet) == av::Demuxer::Read::Packet)
        if (packet.stream == stream->index) {
            decoder->Send(packet.data.data(), packet.data.size(), packet.start, packet.stop,
                          packet.keyFrame);
            drain();
        }
    // With frame threads the pictures come out some packets late, so the last ones appear only
    // after the end mark.
    decoder->SendEnd();
    EXPECT_EQ(av::VideoDecoder::Receive::End, drain());
    return all;
}

} // namespace

// A decoder uses the machine's cores through FFmpeg's threads, as FFmpeg's own tools do, and
// gives the same pictures as on one thread.
TEST_F(DecoderTest, DecodersUseTheMachinesThreadsForTheSamePictures)
{
    // hardware_concurrency may return 0 when the count is unknown; that is treated like a single
    // core, and the thread count is then not checked.
    const bool cores = std::thread::hardware_concurrency() > 1;
    struct Case {
        const char* clip;
        bool threads; // the codec has frame or slice threads (MJPEG and WMV2 decode on one)
    } cases[] = {{"mpeg2.mpg", true},
                 {"mpeg4.mp4", true},
                 {"dv.avi", true},
                 {"mjpeg.avi", false},
                 {"wmv.wmv", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        int one = 0, machine = 0;
        const std::vector<uint8_t> single = AllPictures(ClipFolder::Get().PathOf(c.clip), 1, &one);
        const std::vector<uint8_t> threaded =
            AllPictures(ClipFolder::Get().PathOf(c.clip), 0, &machine);
        // Two failed runs would both be empty and compare equal, so an empty result has to stop
        // the test here.
        ASSERT_FALSE(single.empty());
        EXPECT_EQ(1, one);
        // Clips marked false put no demand on the thread count; for them the comparison of
        // pictures is what counts.
        if (cores && c.threads) {
            EXPECT_GT(machine, 1);
        }
        EXPECT_TRUE(single == threaded) << "the same pictures whatever the threads";
    }
}
