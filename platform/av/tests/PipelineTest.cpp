#include <gtest/gtest.h>

#include "platform/av/AudioDecoder.h"
#include "platform/av/AudioEncoder.h"
#include "platform/av/Demuxer.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/Muxer.h"
#include "platform/av/VideoDecoder.h"
#include "platform/av/VideoEncoder.h"
#include "platform/av/tests/ClipFolder.h"

namespace {

using avtest::ClipFolder;

// Demux, decode, encode and mux one file with the engine's pieces, as the system filters chain
// them: video to `videoEncoder` at the source's size and rate, sound to `audioEncoder`.
std::string Convert(const std::string& input, const std::string& output, const std::string& videoEncoder,
                    const std::string& audioEncoder)
{
    std::string error;
    std::unique_ptr<av::Demuxer> demuxer = av::Demuxer::OpenFile(input, std::nullopt, &error);
    if (!demuxer)
        return error;
    std::unique_ptr<av::Muxer> muxer = av::Muxer::CreateFile(av::MuxFormat::Avi, output, &error);
    if (!muxer)
        return error;
    const av::StreamInfo* vs = demuxer->FirstStream(av::MediaKind::Video);
    const av::StreamInfo* as = demuxer->FirstStream(av::MediaKind::Audio);
    std::unique_ptr<av::VideoDecoder> vd;
    std::unique_ptr<av::VideoEncoder> ve;
    std::unique_ptr<av::AudioDecoder> ad;
    std::unique_ptr<av::AudioEncoder> ae;
    int vOut = -1, aOut = -1;
    if (vs) {
        if (!(vd = av::VideoDecoder::Open(*vs, av::RawVideo::Iyuv, false, &error)))
            return error;
        av::VideoEncoderSettings s;
        s.width = vs->width, s.height = vs->height;
        s.rateNumerator = vs->rateNumerator, s.rateDenominator = vs->rateDenominator;
        s.quality = 0.5;
        if (!(ve = av::VideoEncoder::Open(videoEncoder, s, &error)))
            return error;
        if ((vOut = muxer->AddStream(ve->Output())) < 0)
            return muxer->LastError();
    }
    if (as) {
        if (!(ad = av::AudioDecoder::Open(*as, true, &error)))
            return error;
        av::AudioEncoderSettings s;
        s.input = ad->Output();
        if (!(ae = av::AudioEncoder::Open(audioEncoder, s, &error)))
            return error;
        if ((aOut = muxer->AddStream(ae->Output())) < 0)
            return muxer->LastError();
    }
    if (!muxer->Begin())
        return muxer->LastError();
    std::vector<uint8_t> picture(vd ? vd->PictureSize() : 0), samples;
    av::MediaPacket in, out;
    auto pump = [&]() -> bool {
        int64_t start, stop;
        if (vd) {
            while (vd->ReceivePicture(picture.data(), picture.size(), &start, &stop) == av::VideoDecoder::Receive::Picture)
                if (!ve->Send(picture.data(), picture.size(), start))
                    return false;
            while (ve->ReceivePacket(&out) == av::VideoEncoder::Receive::Packet)
                if (!muxer->Write(vOut, out))
                    return false;
        }
        if (ad) {
            while (ad->ReceiveSamples(&samples, &start, &stop) == av::AudioDecoder::Receive::Samples)
                if (!ae->Send(samples.data(), samples.size(), start))
                    return false;
            while (ae->ReceivePacket(&out) == av::AudioEncoder::Receive::Packet)
                if (!muxer->Write(aOut, out))
                    return false;
        }
        return true;
    };
    while (demuxer->ReadPacket(&in) == av::Demuxer::Read::Packet) {
        if (vs && in.stream == vs->index)
            vd->Send(in.data.data(), in.data.size(), in.start, in.stop, in.keyFrame);
        else if (as && in.stream == as->index)
            ad->Send(in.data.data(), in.data.size(), in.start, in.stop);
        if (!pump())
            return "a stage failed";
    }
    if (vd)
        vd->SendEnd();
    if (ad)
        ad->SendEnd();
    if (!pump())
        return "a stage failed at the end";
    if (ve)
        ve->SendEnd();
    if (ae)
        ae->SendEnd();
    if (!pump())
        return "a stage failed at the end";
    return muxer->Finish() ? "" : muxer->LastError();
}

// Each standard clip becomes an AVI, with PCM and with MP3 sound, that FFmpeg reads back with the
// source's picture size, frame rate, length and streams.
TEST(Pipeline, EveryClipConvertsToAviWithPcmAndWithMp3)
{
    ASSERT_EQ("", ClipFolder::Get().Failure());
    for (const auto& clip : ClipFolder::Get().Clips()) {
        for (const char* audio : {"pcm_s16le", "libmp3lame"}) {
            SCOPED_TRACE(clip.name + " " + audio);
            const std::string output = ClipFolder::Get().PathOf(clip.name + "." + audio + ".avi");
            ASSERT_EQ("", Convert(ClipFolder::Get().PathOf(clip.name), output, "mjpeg", audio));
            const auto facts = av::ReadMediaFacts(output);
            ASSERT_TRUE(facts.has_value());
            const bool hasVideo = !clip.spec.videoCodec.empty(), hasAudio = !clip.spec.audioCodec.empty();
            EXPECT_EQ(hasVideo ? 1 : 0, facts->videoStreams);
            EXPECT_EQ(hasAudio ? 1 : 0, facts->audioStreams);
            const double rate = static_cast<double>(clip.spec.rateNumerator) / clip.spec.rateDenominator;
            const double seconds = hasVideo ? clip.spec.frames / rate : 1.0;
            EXPECT_NEAR(seconds, facts->durationSeconds, 0.15);
            if (hasVideo) {
                EXPECT_EQ(clip.spec.width, facts->width);
                EXPECT_EQ(clip.spec.height, facts->height);
                EXPECT_NEAR(rate, facts->frameRate, 0.01);
            }
            if (hasAudio) {
                EXPECT_EQ(clip.spec.sampleRate, facts->sampleRate);
                EXPECT_EQ(clip.spec.channels, facts->channels);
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
        ASSERT_TRUE(av::testing::WriteTruncatedCopy(whole, half, 0.4));
        ASSERT_TRUE(av::testing::WriteCorruptCopy(whole, corrupt, 11));
        for (const std::string& input : {half, corrupt}) {
            const std::string output = input + ".avi";
            const std::string error = Convert(input, output, "mjpeg", "pcm_s16le");
            if (!error.empty())
                continue;
            const auto facts = av::ReadMediaFacts(output);
            ASSERT_TRUE(facts.has_value());
            const double seconds = clip.spec.videoCodec.empty()
                                       ? 1.0
                                       : static_cast<double>(clip.spec.frames) * clip.spec.rateDenominator / clip.spec.rateNumerator;
            EXPECT_LE(facts->durationSeconds, seconds + 0.2);
        }
    }
}

}  // namespace
