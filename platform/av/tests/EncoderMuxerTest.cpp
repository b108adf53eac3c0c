/*
 * Sends synthetic pictures and tones through encoders and muxers, then reads the files back to see
 * that size, rate, length and content survive. Encode is the shared path: it creates a muxer,
 * opens the encoders a Job names, adds their streams, begins the file, then alternates sending
 * input with draining packets into the muxer. Streams are added before Begin, and the encoders are
 * ended and drained once more before Finish, or the packets they still hold would be lost. Because
 * picture and tone are computed from formulas, tests can work out the expected luma and loudness
 * again after decoding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "platform/av/AudioDecoder.h"
#include "platform/av/AudioEncoder.h"
#include "platform/av/Demuxer.h"
#include "platform/av/EncoderCatalogue.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/Muxer.h"
#include "platform/av/VideoDecoder.h"
#include "platform/av/VideoEncoder.h"
#include "platform/av/tests/ClipFolder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using avtest::ClipFolder;

// A diagonal gradient that shifts by 3 with each picture. The remainder keeps it within 16 to 235,
// the usual range of video luma: x + y = 219 at t = 1 gives 16 + 222 % 220 = 18. The round-trip
// test calls this again to get the expected pixels, so a change here changes both sides.
int Luma(int x, int y, int t) { return 16 + (x + y + 3 * t) % 220; }

// An I420 picture of the moving gradient.
std::vector<uint8_t> Picture(int w, int h, int t)
{
    // I420 holds a full luma plane and two quarter-size chroma planes, so 160x120 takes 19200 +
    // 9600 = 28800 bytes. The fill of 128 is neutral chroma; the loop overwrites the luma alone,
    // which leaves a grey picture. Width and height must be even for this size to be right.
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(Luma(x, y, t));
    return p;
}

// A 440 Hz tone at 8000 on every channel, 16-bit interleaved.
std::vector<uint8_t> Tone(int rate, int channels, int64_t first, int count)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * channels * 2);
    auto* s = reinterpret_cast<int16_t*>(bytes.data());
    // The phase comes from first + i, the position in the whole tone, so blocks made by successive
    // calls join without a jump as long as the caller passes a running count.
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = static_cast<int16_t>(
                8000 * std::sin(2 * M_PI * 440 * static_cast<double>(first + i) / rate));
    return bytes;
}

// What one run of Encode makes. An empty encoder name leaves that stream out.
// ContainersWithBothStreams fills this by position, so the order of the fields matters.
struct Job {
    std::string video; // FFmpeg encoder name; empty for none
    std::string audio;
    av::MuxFormat format = av::MuxFormat::Avi;
    int width = 160, height = 120;
    int rateNumerator = 25, rateDenominator = 1;
    int frames = 10;
    int sampleRate = 44100, channels = 2;
};

// The length the file should have. Sound alone lasts one second; otherwise the pictures decide, so
// the default 10 frames at 25/1 give 0.4 s. The cast comes before the division, which would
// otherwise drop the fraction.
double Seconds(const Job& job)
{
    return job.video.empty()
               ? 1.0
               : static_cast<double>(job.frames) * job.rateDenominator / job.rateNumerator;
}

// Encodes the job's picture and tone and muxes them into `sink`; empty string on success.
std::string Encode(const Job& job, av::ByteSink* sink, av::StreamInfo* videoOut = nullptr)
{
    std::string error;
    std::unique_ptr<av::Muxer> muxer = av::Muxer::Create(job.format, sink, &error);
    if (!muxer)
        return error;
    // Some containers keep the codec's setup data in the file header instead of in the packets.
    // The encoders must know this when they open, so it is asked before either one is made.
    const bool global = av::MuxerWantsGlobalHeaders(job.format);
    std::unique_ptr<av::VideoEncoder> video;
    std::unique_ptr<av::AudioEncoder> audio;
    int videoIndex = -1, audioIndex = -1;
    if (!job.video.empty()) {
        av::VideoEncoderSettings s;
        s.width = job.width, s.height = job.height;
        s.rateNumerator = job.rateNumerator, s.rateDenominator = job.rateDenominator;
        // DV has a data rate fixed by its format, so no bit rate is asked of it.
        s.bitRate = job.video == "dvvideo" ? 0 : 1000000;
        s.globalHeader = global;
        video = av::VideoEncoder::Open(job.video, s, &error);
        if (!video)
            return error;
        // Hands back what the encoder really writes, which can differ from the job: DV turns
        // 160x120 into a DV frame size.
        if (videoOut)
            *videoOut = video->Output();
        // A negative index means the muxer refused the stream; otherwise it is the number that
        // Write needs for this stream's packets.
        if ((videoIndex = muxer->AddStream(video->Output())) < 0)
            return muxer->LastError();
    }
    if (!job.audio.empty()) {
        av::AudioEncoderSettings s;
        s.input.sampleRate = job.sampleRate;
        s.input.channels = job.channels;
        s.globalHeader = global;
        audio = av::AudioEncoder::Open(job.audio, s, &error);
        if (!audio)
            return error;
        if ((audioIndex = muxer->AddStream(audio->Output())) < 0)
            return muxer->LastError();
    }
    if (!muxer->Begin())
        return muxer->LastError();
    av::MediaPacket packet;
    // Moves each packet the encoders have ready into the muxer. With `end` set it first tells them
    // that no more input comes, so that they also release what they were holding. The loops stop
    // at the first result that isn't a packet, and just Error is turned into a message. The return
    // type is spelled out because the body returns both strings and a literal.
    auto drain = [&](bool end) -> std::string {
        if (video) {
            if (end)
                video->SendEnd();
            av::VideoEncoder::Receive r;
            while ((r = video->ReceivePacket(&packet)) == av::VideoEncoder::Receive::Packet)
                if (!muxer->Write(videoIndex, packet))
                    return muxer->LastError();
            if (r == av::VideoEncoder::Receive::Error)
                return video->LastError();
        }
        if (audio) {
            if (end)
                audio->SendEnd();
            av::AudioEncoder::Receive r;
            while ((r = audio->ReceivePacket(&packet)) == av::AudioEncoder::Receive::Packet)
                if (!muxer->Write(audioIndex, packet))
                    return muxer->LastError();
            if (r == av::AudioEncoder::Receive::Error)
                return audio->LastError();
        }
        return "";
    };
    // For the default job this is 0.4 * 44100 = 17640 samples per channel.
    const int64_t totalSamples = static_cast<int64_t>(Seconds(job) * job.sampleRate);
    const int frames = video ? job.frames : 0;
    int64_t samples = 0;
    // A job without video has zero frames but still needs one pass, in which the whole tone is
    // sent as a single block.
    for (int f = 0; f < std::max(frames, 1); ++f) {
        if (video) {
            const std::vector<uint8_t> picture = Picture(job.width, job.height, f);
            // Each start is worked out from the picture's number, not added to the last one, so
            // rounding can't build up at rates such as 30000/1001.
            const int64_t start = av::kUnitsPerSecond * f * job.rateDenominator / job.rateNumerator;
            if (!video->Send(picture.data(), picture.size(), start))
                return video->LastError();
        }
        if (audio) {
            // The sound up to the end of this picture, which keeps the two streams in step: 1764
            // samples for each of 10 pictures out of 17640. As it is a share of the total, the
            // last picture reaches the total exactly, even where the division leaves a remainder.
            const int64_t until = video ? totalSamples * (f + 1) / frames : totalSamples;
            const std::vector<uint8_t> tone =
                Tone(job.sampleRate, job.channels, samples, static_cast<int>(until - samples));
            if (!audio->Send(tone.data(), tone.size(),
                             samples * av::kUnitsPerSecond / job.sampleRate))
                return audio->LastError();
            samples = until;
        }
        // Draining after each picture puts picture and sound packets into the file in turns
        // instead of one stream after the other.
        if (std::string e = drain(false); !e.empty())
            return e;
    }
    if (std::string e = drain(true); !e.empty())
        return e;
    // Finish can still fail after all packets were accepted, so its result decides success.
    return muxer->Finish() ? "" : muxer->LastError();
}

std::string EncodeFile(const Job& job, const std::string& path, av::StreamInfo* videoOut = nullptr)
{
    // The sink is owned here because Encode takes a bare pointer; it outlives the muxer, which is
    // gone when Encode returns.
    std::unique_ptr<av::ByteSink> sink = av::CreateFileSink(path);
    return sink ? Encode(job, sink.get(), videoOut) : "cannot create " + path;
}

// Reads a written file back with FFmpeg alone and checks what the job asked for.
void ExpectFacts(const Job& job, const std::string& path, int width, int height, double rate)
{
    const auto facts = av::ReadMediaFacts(path);
    // An ASSERT in a helper leaves the helper alone; the calling test is marked failed but goes
    // on.
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(job.video.empty() ? 0 : 1, facts->videoStreams);
    EXPECT_EQ(job.audio.empty() ? 0 : 1, facts->audioStreams);
    // The expected size and rate are passed apart from the job since an encoder may not keep the
    // job's size. For sound alone they aren't looked at, so callers pass zeros.
    if (!job.video.empty()) {
        EXPECT_EQ(width, facts->width);
        EXPECT_EQ(height, facts->height);
        EXPECT_NEAR(rate, facts->frameRate, 0.01);
    }
    if (!job.audio.empty()) {
        EXPECT_EQ(job.channels, facts->channels);
    }
    // The allowance is three pictures' time at 25 fps, which leaves room for codecs that pad their
    // last sound block.
    EXPECT_NEAR(Seconds(job), facts->durationSeconds, 0.12);
}

class EncoderMuxerTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return ClipFolder::Get().PathOf(name); }
};

// Checks the catalogue from both ends: known names are found and an unknown one gives null, and
// each entry names an encoder that the linked FFmpeg has and states the code which leads back to
// that encoder's codec id. The PCM format tag doesn't tell the sample size, so 16 bits are passed
// along with it.
TEST_F(EncoderMuxerTest, CatalogueHasTheLookedUpNamesAndHonestFormats)
{
    for (const char* name :
         {"PCM", "DV Video Encoder", "MJPEG Compressor", "MPEG Layer-3", "CCITT A-Law",
          "CCITT u-Law", "Microsoft ADPCM", "Windows Media Audio V2", "Vorbis Encoder",
          "Microsoft Video 1", "Cinepak"})
        EXPECT_NE(nullptr, av::FindEncoderByName(name)) << name;
    EXPECT_EQ(nullptr, av::FindEncoderByName("DivX Codec 4.12"));
    std::set<std::string> names;
    for (const av::EncoderEntry& e : av::EncoderCatalogue()) {
        SCOPED_TRACE(e.name);
        // The set refuses a name it already holds, so a duplicate entry fails here.
        EXPECT_TRUE(names.insert(e.name).second);
        const AVCodec* codec = avcodec_find_encoder_by_name(e.encoder.c_str());
        ASSERT_NE(nullptr, codec);
        // What the entry says it writes is what its encoder writes.
        if (codec->id == AV_CODEC_ID_RAWVIDEO) // uncompressed RGB, which has no FourCC
            EXPECT_EQ(av::kBiRgb, e.fourCC);
        else if (e.kind == av::MediaKind::Video)
            EXPECT_EQ(codec->id, av::VideoCodecFromFourCC(e.fourCC));
        else
            EXPECT_EQ(codec->id, av::AudioCodecFromTag(
                                     e.formatTag, codec->id == AV_CODEC_ID_PCM_S16LE ? 16 : 0));
    }
}

// Every video encoder of the catalogue writes an AVI with PCM sound that FFmpeg reads back with
// the size, rate, length and streams written.
TEST_F(EncoderMuxerTest, EveryVideoEncoderWritesAReadableAvi)
{
    for (const av::EncoderEntry& e : av::EncoderCatalogue()) {
        if (e.kind != av::MediaKind::Video)
            continue;
        SCOPED_TRACE(e.name);
        Job job;
        job.video = e.encoder;
        job.audio = "pcm_s16le";
        const std::string path = PathOf("enc-" + e.encoder + ".avi");
        av::StreamInfo out;
        ASSERT_EQ("", EncodeFile(job, path, &out));
        // The catalogue's FourCC must be the one the opened encoder reports, not just one that
        // maps to the same codec.
        EXPECT_EQ(e.fourCC, out.fourCC);
        // DV can't code the job's 160x120, and at 25 fps its frame is 720x576; the others are
        // expected to keep the size.
        const bool dv = e.encoder == "dvvideo";
        ExpectFacts(job, path, dv ? 720 : job.width, dv ? 576 : job.height, 25);
    }
}

// Lossless encoders give back the very luma they were handed; lossy ones come close.
TEST_F(EncoderMuxerTest, PicturesSurviveTheRoundTrip)
{
    for (const char* encoder : {"ffv1", "huffyuv", "mjpeg", "mpeg4", "wmv2"}) {
        SCOPED_TRACE(encoder);
        Job job;
        job.video = encoder;
        job.frames = 3;
        const std::string path = PathOf(std::string("trip-") + encoder + ".avi");
        ASSERT_EQ("", EncodeFile(job, path));
        std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(path, av::Container::Avi);
        ASSERT_TRUE(demuxer);
        auto decoder = av::VideoDecoder::Open(*demuxer->FirstStream(av::MediaKind::Video),
                                              av::RawVideo::Iyuv, false);
        ASSERT_TRUE(decoder);
        std::vector<uint8_t> picture(decoder->PictureSize());
        av::MediaPacket packet;
        int t = 0;
        double worst = 0;
        // Takes out the pictures that are ready and compares each with the gradient for its
        // number. `t` counts pictures as they come out, so a lost or swapped one is measured
        // against the wrong gradient.
        auto take = [&] {
            int64_t start, stop;
            while (decoder->ReceivePicture(picture.data(), picture.size(), &start, &stop) ==
                   av::VideoDecoder::Receive::Picture) {
                // The mean luma difference per pixel; a sum of 19200 over 160x120 is 1.0. Reading
                // at y * width + x relies on rows without padding.
                double error = 0;
                for (int y = 0; y < job.height; ++y)
                    for (int x = 0; x < job.width; ++x)
                        error += std::abs(picture[static_cast<size_t>(y * job.width + x)] -
                                          Luma(x, y, t));
                worst = std::max(worst, error / (job.width * job.height));
                ++t;
            }
        };
        while (demuxer->ReadPacket(&packet) == av::Demuxer::Read::Packet) {
            decoder->Send(packet.data.data(), packet.data.size(), packet.start, packet.stop,
                          packet.keyFrame);
            take();
        }
        // A decoder may hold back its last pictures until it is told that the stream has ended.
        decoder->SendEnd();
        take();
        // This count is needed beside the error check: with no picture decoded, `worst` would stay
        // 0 and look like a perfect result.
        EXPECT_EQ(job.frames, t);
        const bool lossless = std::string(encoder) == "ffv1" || std::string(encoder) == "huffyuv";
        if (lossless) {
            // The differences are whole numbers, so an exact comparison holds and a single wrong
            // luma value breaks it.
            EXPECT_EQ(0.0, worst);
        } else {
            EXPECT_LT(worst, 6.0);
        }
    }
}

// The DV encoder writes NTSC for a 29.97 fps input and PAL for 25 fps, whatever the input size.
TEST_F(EncoderMuxerTest, DvSystemFollowsTheInputFrameRate)
{
    // 30/1 and 24/1 are not DV rates themselves; they show which system a near rate is given, NTSC
    // for the first and PAL for the second.
    const struct {
        int num, den;
        int width, height;
    } cases[] = {{30000, 1001, 720, 480}, {30, 1, 720, 480}, {25, 1, 720, 576}, {24, 1, 720, 576}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
        Job job;
        job.video = "dvvideo";
        job.audio = "pcm_s16le";
        job.format = av::MuxFormat::Dv;
        job.sampleRate = 48000;
        job.rateNumerator = c.num, job.rateDenominator = c.den;
        job.width = 176, job.height = 144; // a probe's size, not a DV size
        const std::string path = PathOf("system.dv");
        av::StreamInfo out;
        ASSERT_EQ("", EncodeFile(job, path, &out));
        EXPECT_EQ(c.width, out.width);
        EXPECT_EQ(c.height, out.height);
        // The file carries the rate of its DV system, not of the input, so 30/1 reads back as
        // about 29.97 and 24/1 as 25.
        const double rate = c.height == 480 ? 30000.0 / 1001 : 25.0;
        const auto facts = av::ReadMediaFacts(path);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(c.width, facts->width);
        EXPECT_EQ(c.height, facts->height);
        EXPECT_NEAR(rate, facts->frameRate, 0.01);
        EXPECT_EQ(1, facts->audioStreams);
    }
}

// Every audio encoder's output, muxed where it belongs, decodes back to the tone's length and
// level.
TEST_F(EncoderMuxerTest, EveryAudioEncoderWritesTheToneBack)
{
    for (const av::EncoderEntry& e : av::EncoderCatalogue()) {
        if (e.kind != av::MediaKind::Audio)
            continue;
        SCOPED_TRACE(e.name);
        Job job;
        job.audio = e.encoder;
        // Picks a container for each encoder, with WAV for those not named. `rfind("wmav", 0) ==
        // 0` is a starts-with test, so it takes in both wmav1 and wmav2.
        job.format = e.encoder == "libvorbis"                   ? av::MuxFormat::Ogg
                     : e.encoder == "libmp3lame"                ? av::MuxFormat::Mp3
                     : e.encoder.rfind("wmav", 0) == 0          ? av::MuxFormat::Asf
                     : e.encoder == "ac3" || e.encoder == "mp2" ? av::MuxFormat::Avi
                                                                : av::MuxFormat::Wav;
        const std::string path = PathOf("tone-" + e.encoder);
        ASSERT_EQ("", EncodeFile(job, path));
        ExpectFacts(job, path, 0, 0, 0);
        // The path has no extension and no container is named, so the demuxer has to find the
        // format itself.
        std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(path, std::nullopt);
        ASSERT_TRUE(demuxer);
        const av::StreamInfo* stream = demuxer->FirstStream(av::MediaKind::Audio);
        ASSERT_TRUE(stream);
        // The tag must survive being written to the container and read back.
        EXPECT_EQ(e.formatTag, stream->formatTag);
        auto decoder = av::AudioDecoder::Open(*stream, true);
        ASSERT_TRUE(decoder);
        std::vector<uint8_t> block;
        double squares = 0;
        int64_t count = 0;
        // Adds up the squares and the number of samples over all channels together, for the
        // loudness and length worked out below.
        auto take = [&] {
            int64_t start, stop;
            while (decoder->ReceiveSamples(&block, &start, &stop) ==
                   av::AudioDecoder::Receive::Samples) {
                const auto* s = reinterpret_cast<const int16_t*>(block.data());
                for (size_t i = 0; i < block.size() / 2; ++i)
                    squares += static_cast<double>(s[i]) * s[i];
                count += static_cast<int64_t>(block.size() / 2);
            }
        };
        av::MediaPacket packet;
        while (demuxer->ReadPacket(&packet) == av::Demuxer::Read::Packet) {
            decoder->Send(packet.data.data(), packet.data.size(), packet.start, packet.stop);
            take();
        }
        decoder->SendEnd();
        take();
        // `count` includes each channel's samples, so it is divided by the channels to compare
        // with the sample rate. The tone lasts one second, hence about 44100 frames, and the tenth
        // allowed covers what lossy codecs add or trim at the ends.
        const double frames = static_cast<double>(count) / job.channels;
        EXPECT_NEAR(static_cast<double>(stream->sampleRate), frames, 0.1 * stream->sampleRate);
        // The lower limit of 1 avoids dividing by zero when nothing was decoded.
        const double rms = std::sqrt(squares / static_cast<double>(std::max<int64_t>(count, 1)));
        // A sine's RMS is its peak divided by the square root of 2, so a peak of 8000 gives about
        // 5657, and 20 percent either way is accepted. Silence or a wrong gain falls outside.
        EXPECT_NEAR(8000 / std::sqrt(2.0), rms, 0.2 * 8000 / std::sqrt(2.0));
    }
}

// Windows Media in ASF, MJPEG with MP3 in AVI and DV with PCM in AVI read back as written.
TEST_F(EncoderMuxerTest, ContainersWithBothStreams)
{
    // Fields are given in Job's order. The DV row spells out all of them because its size has to
    // be a DV size for the check against job.width and job.height to hold.
    const Job jobs[] = {
        {"wmv2", "wmav2", av::MuxFormat::Asf},
        {"wmv1", "wmav1", av::MuxFormat::Asf},
        {"mjpeg", "libmp3lame", av::MuxFormat::Avi},
        {"mjpeg", "adpcm_ms", av::MuxFormat::Avi},
        {"dvvideo", "pcm_s16le", av::MuxFormat::Avi, 720, 576, 25, 1, 10, 48000, 2},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.video + "+" + job.audio);
        const std::string path = PathOf("both-" + job.video + "-" + job.audio);
        ASSERT_EQ("", EncodeFile(job, path));
        ExpectFacts(job, path, job.width, job.height, 25);
    }
}

// A sink in memory collects the same file; a sink that fails makes the muxer report it.
class MemorySink : public av::ByteSink {
public:
    // `failFrom` is how many bytes from the start of the file the sink will take; by default it
    // has no practical limit.
    explicit MemorySink(size_t failFrom = SIZE_MAX) : mFailFrom(failFrom) {}
    bool WriteAt(int64_t offset, const uint8_t* data, size_t size) override
    {
        // A write that would pass the limit is refused whole. With a limit of 100, 10 bytes at
        // offset 90 go in and 11 do not.
        if (static_cast<size_t>(offset) + size > mFailFrom)
            return false;
        // The buffer grows but never shrinks, so a muxer can go back and fill in earlier bytes,
        // such as sizes in a header, without losing what follows.
        if (bytes.size() < static_cast<size_t>(offset) + size)
            bytes.resize(static_cast<size_t>(offset) + size);
        std::memcpy(bytes.data() + offset, data, size);
        return true;
    }
    std::vector<uint8_t> bytes;

private:
    size_t mFailFrom;
};

TEST_F(EncoderMuxerTest, SinksReceiveTheFileAndReportFailures)
{
    Job job;
    job.video = "mjpeg";
    job.audio = "pcm_s16le";
    MemorySink memory;
    ASSERT_EQ("", Encode(job, &memory));
    const std::string path = PathOf("memory.avi");
    {
        // The inner scope destroys the file sink before the file is read back.
        std::unique_ptr<av::ByteSink> file = av::CreateFileSink(path);
        ASSERT_TRUE(file->WriteAt(0, memory.bytes.data(), memory.bytes.size()));
    }
    ExpectFacts(job, path, job.width, job.height, 25);

    // Half the size of the good file makes the same job run into the limit partway, and Encode
    // must return a message for it.
    MemorySink failing(memory.bytes.size() / 2);
    EXPECT_NE("", Encode(job, &failing));
}

TEST_F(EncoderMuxerTest, RefusalsAreReportedNotCrashed)
{
    std::string error;
    av::VideoEncoderSettings v;
    v.width = 160, v.height = 120;
    EXPECT_EQ(nullptr, av::VideoEncoder::Open("no-such-encoder", v, &error));
    EXPECT_EQ(nullptr, av::VideoEncoder::Open("pcm_s16le", v)); // not a video encoder
    // One past the largest width, to test the limit itself.
    v.width = av::kMaxPictureWidth + 1;
    EXPECT_EQ(nullptr, av::VideoEncoder::Open("mjpeg", v));
    v.width = 160;
    auto video = av::VideoEncoder::Open("mjpeg", v);
    ASSERT_TRUE(video);
    std::vector<uint8_t> picture(video->InputPictureSize());
    // A picture one byte short is refused, and the next line shows that the encoder still takes a
    // whole one afterwards.
    EXPECT_FALSE(video->Send(picture.data(), picture.size() - 1, 0));
    EXPECT_TRUE(video->Send(picture.data(), picture.size(), 0));

    av::AudioEncoderSettings a;
    a.input.sampleRate = 44100;
    a.input.channels = 2;
    auto audio = av::AudioEncoder::Open("pcm_s16le", a);
    ASSERT_TRUE(audio);
    // Two channels of 16 bits make a block of 4 bytes, so these 402 bytes are 100 blocks and a
    // half.
    std::vector<uint8_t> samples(4 * 100 + 2);
    EXPECT_FALSE(audio->Send(samples.data(), samples.size(), 0)); // half a block
    a.input.bitsPerSample = 12;
    EXPECT_EQ(nullptr, av::AudioEncoder::Open("pcm_s16le", a));

    MemorySink sink;
    auto mp3 = av::Muxer::Create(av::MuxFormat::Mp3, &sink);
    ASSERT_TRUE(mp3);
    // The refused stream isn't added, so the muxer has none when Begin is called, and Begin must
    // fail with a message.
    EXPECT_EQ(-1, mp3->AddStream(video->Output())); // an MP3 file holds no pictures
    EXPECT_FALSE(mp3->Begin());                     // nor nothing
    EXPECT_FALSE(mp3->LastError().empty());
}

} // namespace

namespace {

// Raw RGB written bottom row first is marked so in the AVI and reads back the right way up.
TEST_F(EncoderMuxerTest, RawRgbKeepsItsRowOrder)
{
    const int w = 16, h = 8;
    for (bool bottomUp : {true, false}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        av::StreamInfo raw;
        raw.kind = av::MediaKind::Video;
        raw.rawVideo = av::RawVideo::Rgb24;
        raw.fourCC = av::kBiRgb;
        raw.bitsPerSample = 24;
        raw.bottomUp = bottomUp;
        raw.width = w, raw.height = h;
        raw.rateNumerator = 25, raw.rateDenominator = 1;
        // An RGB picture made from the gradient by the encoder path's own conversion would test
        // nothing; build it by hand: top row white, the rest black.
        av::PictureLayout layout;
        ASSERT_TRUE(av::ComputePictureLayout(av::RawVideo::Rgb24, w, h, &layout));
        av::MediaPacket packet;
        packet.data.assign(layout.size, 0);
        // Finds where the picture's top row lies in memory. Stored bottom row first, it is the
        // last of the 8 rows, at 7 strides; otherwise it is at 0.
        const size_t topRow = bottomUp ? static_cast<size_t>(h - 1) * layout.stride[0] : 0;
        std::memset(packet.data.data() + topRow, 255, static_cast<size_t>(w) * 3);
        packet.keyFrame = true;
        const std::string path = PathOf(bottomUp ? "raw-up.avi" : "raw-down.avi");
        {
            std::unique_ptr<av::Muxer> muxer = av::Muxer::CreateFile(av::MuxFormat::Avi, path);
            ASSERT_TRUE(muxer);
            ASSERT_EQ(0, muxer->AddStream(raw)) << muxer->LastError();
            // A second stream with the opposite row order must be turned down, and the first must
            // still be writable after that.
            av::StreamInfo other = raw;
            other.bottomUp = !bottomUp;
            EXPECT_EQ(-1, muxer->AddStream(other)); // one row order a file
            ASSERT_TRUE(muxer->Begin()) << muxer->LastError();
            for (int f = 0; f < 2; ++f) {
                packet.start = f * av::kUnitsPerSecond / 25;
                ASSERT_TRUE(muxer->Write(0, packet));
            }
            // The muxer goes out of scope right after this, before the demuxer opens the same
            // path.
            ASSERT_TRUE(muxer->Finish());
        }
        std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(path, av::Container::Avi);
        ASSERT_TRUE(demuxer);
        ASSERT_EQ(1u, demuxer->Streams().size());
        const av::StreamInfo& back = demuxer->Streams()[0];
        EXPECT_EQ(av::RawVideo::Rgb24, back.rawVideo);
        EXPECT_EQ(bottomUp, back.bottomUp);
        EXPECT_TRUE(back.extradata.empty());
        // Decoding to I420 puts luma first with the top row on top, so byte 0 belongs to the top
        // row and byte 16 * 7 = 112 to the bottom one.
        auto decoder = av::VideoDecoder::Open(back, av::RawVideo::Iyuv, false);
        ASSERT_TRUE(decoder);
        av::MediaPacket in;
        ASSERT_EQ(av::Demuxer::Read::Packet, demuxer->ReadPacket(&in));
        ASSERT_TRUE(decoder->Send(in.data.data(), in.data.size(), in.start, in.stop, true));
        std::vector<uint8_t> picture(decoder->PictureSize());
        int64_t start, stop;
        ASSERT_EQ(av::VideoDecoder::Receive::Picture,
                  decoder->ReceivePicture(picture.data(), picture.size(), &start, &stop));
        // White is about 235 in video luma and black about 16, so limits of 200 and 40 allow for
        // rounding but not for a picture turned upside down.
        EXPECT_GT(picture[0], 200);                               // the white row is on top
        EXPECT_LT(picture[static_cast<size_t>(w) * (h - 1)], 40); // the bottom row is black
    }
}

} // namespace

namespace {

// An encoder asked for another rate and channel count writes those, and the length stays.
TEST_F(EncoderMuxerTest, AudioEncoderChangesRateAndChannels)
{
    for (const char* encoder : {"pcm_s16le", "libmp3lame"}) {
        SCOPED_TRACE(encoder);
        av::AudioEncoderSettings s;
        s.input.sampleRate = 44100;
        s.input.channels = 2;
        s.sampleRate = 22050;
        s.channels = 1;
        auto audio = av::AudioEncoder::Open(encoder, s);
        ASSERT_TRUE(audio);
        // The output format is known as soon as the encoder is open, which the muxer relies on, as
        // AddStream comes before any sound is sent.
        EXPECT_EQ(22050, audio->Output().sampleRate);
        EXPECT_EQ(1, audio->Output().channels);
        const std::string path = PathOf(std::string("rate-") + encoder + ".wav");
        std::unique_ptr<av::Muxer> muxer = av::Muxer::CreateFile(av::MuxFormat::Wav, path);
        ASSERT_TRUE(muxer);
        ASSERT_EQ(0, muxer->AddStream(audio->Output()));
        ASSERT_TRUE(muxer->Begin());
        // One second of stereo at the input's rate, sent as one block.
        const std::vector<uint8_t> tone = Tone(44100, 2, 0, 44100);
        ASSERT_TRUE(audio->Send(tone.data(), tone.size(), 0));
        // Ending the input before the first receive lets the loop below collect all packets in one
        // go, with the last partial one among them.
        audio->SendEnd();
        av::MediaPacket packet;
        while (audio->ReceivePacket(&packet) == av::AudioEncoder::Receive::Packet)
            ASSERT_TRUE(muxer->Write(0, packet));
        ASSERT_TRUE(muxer->Finish());
        const auto facts = av::ReadMediaFacts(path);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(22050, facts->sampleRate);
        EXPECT_EQ(1, facts->channels);
        // Length shows whether the rate was really converted: 44100 samples merely labelled 22050
        // Hz would last 2 s.
        EXPECT_NEAR(1.0, facts->durationSeconds, 0.1);
    }
}

} // namespace
