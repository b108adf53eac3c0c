// Every stream of the system catalogue can be encoded by FFmpeg as described, so that a profile
// the user picks never fails in the ASF writer for its own settings.
#include <gtest/gtest.h>

#include "WmfTestSupport.h"
#include "platform/av/AudioEncoder.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/Muxer.h"
#include "platform/av/VideoEncoder.h"
#include "testsupport/TempHome.h"

using namespace wmftest;

// Opens encoders without sending them any data, so a failure here points at the settings
// themselves and not at encoding or muxing. The expectations do not stop the test, so one run
// lists every stream that fails.
TEST(WmfCatalogueEncoders, EveryStreamOpensItsEncoder)
{
    const std::vector<CatalogueProfile>& catalogue = ReadCatalogueFile();
    // With an empty catalogue the loops would check nothing and the test would pass.
    ASSERT_FALSE(catalogue.empty());
    for (const CatalogueProfile& profile : catalogue) {
        for (const CatalogueStream& stream : profile.streams) {
            SCOPED_TRACE(profile.name + ": " + stream.codec);
            std::string error;
            if (stream.video) {
                av::VideoEncoderSettings settings;
                settings.width = stream.width;
                settings.height = stream.height;
                settings.rateNumerator = stream.rateNumerator;
                settings.rateDenominator = stream.rateDenominator;
                settings.bitRate = stream.bitrate;
                settings.globalHeader = true; // as the ASF muxer asks
                EXPECT_TRUE(av::VideoEncoder::Open(stream.codec, settings, &error)) << error;
            } else {
                av::AudioEncoderSettings settings;
                settings.input.sampleRate = stream.sampleRate;
                settings.input.channels = stream.channels;
                settings.bitRate = stream.bitrate;
                settings.globalHeader = true;
                EXPECT_TRUE(av::AudioEncoder::Open(stream.codec, settings, &error)) << error;
            }
        }
    }
}

namespace {

// Shared by the writer, which derives its frame and sample counts from it, and by the duration
// check on the file read back.
constexpr double kClipSeconds = 0.4;

// Encodes a short clip of a catalogue profile into an ASF file with FFmpeg's muxer; "" on
// success, else what went wrong.
std::string WriteClip(const CatalogueProfile& profile, const std::string& path)
{
    std::string error;
    auto muxer = av::Muxer::CreateFile(av::MuxFormat::Asf, path, &error);
    if (!muxer)
        return "muxer: " + error;
    const bool global = av::MuxerWantsGlobalHeaders(av::MuxFormat::Asf);
    // Each encoder is kept with the catalogue stream it was opened for. The pointers refer into
    // the caller's profile, which outlives this call.
    std::vector<std::pair<std::unique_ptr<av::VideoEncoder>, const CatalogueStream*>> videos;
    std::vector<std::pair<std::unique_ptr<av::AudioEncoder>, const CatalogueStream*>> audios;
    // Run parallel to videos and audios: entry v is the muxer's index for encoder v. They are
    // needed because the muxer numbers both kinds together, so its index differs from the position
    // within one kind.
    std::vector<int> videoIndex, audioIndex;
    for (const CatalogueStream& stream : profile.streams) {
        if (stream.video) {
            av::VideoEncoderSettings settings;
            settings.width = stream.width, settings.height = stream.height;
            settings.rateNumerator = stream.rateNumerator,
            settings.rateDenominator = stream.rateDenominator;
            settings.bitRate = stream.bitrate;
            settings.globalHeader = global;
            auto encoder = av::VideoEncoder::Open(stream.codec, settings, &error);
            if (!encoder)
                return stream.codec + ": " + error;
            videoIndex.push_back(muxer->AddStream(encoder->Output()));
            videos.emplace_back(std::move(encoder), &stream);
        } else {
            av::AudioEncoderSettings settings;
            settings.input.sampleRate = stream.sampleRate,
            settings.input.channels = stream.channels;
            settings.bitRate = stream.bitrate;
            settings.globalHeader = global;
            auto encoder = av::AudioEncoder::Open(stream.codec, settings, &error);
            if (!encoder)
                return stream.codec + ": " + error;
            audioIndex.push_back(muxer->AddStream(encoder->Output()));
            audios.emplace_back(std::move(encoder), &stream);
        }
    }
    // Refusals are collected while adding and looked at here, before the header is begun.
    for (int index : videoIndex)
        if (index < 0)
            return "the container refused a video stream";
    for (int index : audioIndex)
        if (index < 0)
            return "the container refused an audio stream";
    if (!muxer->Begin())
        return "begin: " + muxer->LastError();

    bool written = true;
    // Moves packets from an encoder to the muxer until the encoder reports something other than a
    // packet, and returns that report. Generic because the video and audio encoders each have
    // their own Receive type.
    auto drain = [&](auto& encoder, int index) {
        av::MediaPacket packet;
        for (;;) {
            const auto got = encoder->ReceivePacket(&packet);
            if (got != std::remove_reference_t<decltype(*encoder)>::Receive::Packet)
                return got;
            // Write stands first so that it still runs after an earlier failure. The flag then
            // stays false, and the failure is reported once all streams are drained.
            written = muxer->Write(index, packet) && written;
        }
    };
    for (size_t v = 0; v < videos.size(); ++v) {
        auto& [encoder, stream] = videos[v];
        std::vector<uint8_t> picture(encoder->InputPictureSize());
        // Rounded down to whole frames: 25/1 gives 10 frames, and 30000/1001 gives 11, since 0.4
        // seconds hold 11.99.
        const int frames =
            static_cast<int>(kClipSeconds * stream->rateNumerator / stream->rateDenominator);
        for (int f = 0; f < frames; ++f) {
            // A byte pattern that wraps at 256 and shifts by 13 with each frame, so that
            // successive pictures differ and the encoder has changes to code.
            for (size_t i = 0; i < picture.size(); ++i)
                picture[i] = static_cast<uint8_t>(i * 7 + f * 13);
            // Computed from the frame number instead of adding up a rounded frame length, so
            // rounding errors do not build up. Frame f starts at f * 1001 / 30000 seconds for a
            // rate of 30000/1001.
            const int64_t start =
                av::kUnitsPerSecond * f * stream->rateDenominator / stream->rateNumerator;
            if (!encoder->Send(picture.data(), picture.size(), start))
                return "video send: " + encoder->LastError();
            drain(encoder, videoIndex[v]);
        }
        // Tells the encoder that no more input comes, so that it releases packets it still holds.
        // After that, draining has to finish with End; any other report is a failure.
        encoder->SendEnd();
        if (drain(encoder, videoIndex[v]) != av::VideoEncoder::Receive::End)
            return "video end: " + encoder->LastError();
    }
    for (size_t a = 0; a < audios.size(); ++a) {
        auto& [encoder, stream] = audios[a];
        const size_t frames = static_cast<size_t>(kClipSeconds * stream->sampleRate);
        // Interleaved 16-bit samples, one per channel for each frame: 44100 Hz stereo gives 17640
        // frames and 35280 samples.
        std::vector<int16_t> samples(frames * stream->channels);
        // A sawtooth of 100 frames from -10000 to 9800, the same in every channel. Dividing by the
        // channel count gives the samples of one frame the same value.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(((i / stream->channels) % 100) * 200 - 10000);
        // The whole clip goes in with one call starting at time 0, and its size is given in bytes,
        // two per sample.
        if (!encoder->Send(reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * 2, 0))
            return "audio send: " + encoder->LastError();
        drain(encoder, audioIndex[a]);
        encoder->SendEnd();
        if (drain(encoder, audioIndex[a]) != av::AudioEncoder::Receive::End)
            return "audio end: " + encoder->LastError();
    }
    if (!written)
        return "write: " + muxer->LastError();
    return muxer->Finish() ? "" : "finish: " + muxer->LastError();
}

} // namespace

// Goes through the whole chain for each profile and compares the file's facts with the catalogue.
// A clip that cannot be written or read back ends the test, while a differing fact is recorded and
// the remaining profiles still run.
TEST(WmfCatalogueEncoders, EveryProfileWritesAnAsfFileFFmpegReadsBack)
{
    kttest::TempHome home;
    int index = 0;
    for (const CatalogueProfile& profile : ReadCatalogueFile()) {
        SCOPED_TRACE(profile.name);
        // The running index gives each profile its own file, whatever characters its name
        // contains.
        const std::string path = home.Path() + "/profile" + std::to_string(index++) + ".wmv";
        ASSERT_EQ(WriteClip(profile, path), "");
        const std::optional<av::MediaFacts> facts = av::ReadMediaFacts(path);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->container, "asf");
        int videos = 0, audios = 0;
        for (const CatalogueStream& stream : profile.streams) {
            if (stream.video) {
                // The facts hold one video codec and one size, so only the first stream of a kind
                // is compared in detail. Further streams still count towards the totals below.
                if (videos++ == 0) {
                    // FFmpeg reports the catalogue's "msmpeg4" as "msmpeg4v3"; the other codec
                    // names are compared as they stand.
                    EXPECT_EQ(facts->videoCodec,
                              stream.codec == "msmpeg4" ? "msmpeg4v3" : stream.codec);
                    EXPECT_EQ(facts->width, stream.width);
                    EXPECT_EQ(facts->height, stream.height);
                }
            } else if (audios++ == 0) {
                EXPECT_EQ(facts->audioCodec, stream.codec);
                EXPECT_EQ(facts->sampleRate, stream.sampleRate);
                EXPECT_EQ(facts->channels, stream.channels);
            }
        }
        EXPECT_EQ(facts->videoStreams, videos);
        EXPECT_EQ(facts->audioStreams, audios);
        // Accepts 0.15 to 0.65 seconds, because whole video frames and whole audio codec frames do
        // not add up to exactly 0.4.
        EXPECT_NEAR(facts->durationSeconds, kClipSeconds, 0.25);
    }
}
