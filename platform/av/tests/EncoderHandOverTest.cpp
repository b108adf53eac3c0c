// How packets leave the encoders: copied straight into a buffer of the caller's.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/av/AudioEncoder.h"
#include "platform/av/VideoEncoder.h"

namespace {

// An I420 picture whose every plane changes with `t`, so two frames never code alike.
std::vector<uint8_t> Picture(int w, int h, int t)
{
    const size_t luma = static_cast<size_t>(w) * h;
    std::vector<uint8_t> p(luma * 3 / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(16 + (x + 2 * y + 7 * t) % 220);
    for (size_t i = luma; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>(64 + (i * 3 + static_cast<size_t>(t) * 11) % 128);
    return p;
}

av::VideoEncoderSettings Pal(av::RawVideo input = av::RawVideo::Iyuv)
{
    av::VideoEncoderSettings s;
    s.input = input;
    s.width = 720;
    s.height = 576;
    return s;
}

}  // namespace

// A packet taken into the caller's buffer is the one ReceivePacket gives, with the same times and
// key flag; a buffer refused leaves the packet for the next call.
TEST(EncoderHandOver, PacketsGoStraightIntoTheCallersBuffer)
{
    struct Case {
        const char* encoder;
        av::VideoEncoderSettings settings;
    };
    av::VideoEncoderSettings small;
    small.width = 160;
    small.height = 120;
    for (const Case& c : {Case{"dvvideo", Pal()}, Case{"mjpeg", small}}) {
        SCOPED_TRACE(c.encoder);
        auto copied = av::VideoEncoder::Open(c.encoder, c.settings);
        auto direct = av::VideoEncoder::Open(c.encoder, c.settings);
        ASSERT_TRUE(copied && direct);
        std::vector<uint8_t> buffer;
        size_t asked = 0;
        bool refuse = true;
        const av::VideoEncoder::PacketTarget target = [&](size_t size) -> uint8_t* {
            asked = size;
            if (refuse)
                return nullptr;
            buffer.assign(size, 0xEE);
            return buffer.data();
        };
        for (int t = 0; t < 3; ++t) {
            const auto picture = Picture(c.settings.width, c.settings.height, t);
            ASSERT_TRUE(copied->Send(picture.data(), picture.size(), t * 400000));
            ASSERT_TRUE(direct->Send(picture.data(), picture.size(), t * 400000));
            av::MediaPacket want;
            ASSERT_EQ(av::VideoEncoder::Receive::Packet, copied->ReceivePacket(&want));
            size_t size = 0;
            av::MediaPacket facts;
            refuse = true;
            EXPECT_EQ(av::VideoEncoder::Receive::Error, direct->ReceivePacketInto(target, &size, &facts));
            EXPECT_EQ(want.data.size(), asked);
            refuse = false;
            ASSERT_EQ(av::VideoEncoder::Receive::Packet, direct->ReceivePacketInto(target, &size, &facts));
            EXPECT_EQ(want.data.size(), size);
            EXPECT_TRUE(facts.data.empty());
            EXPECT_TRUE(std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(size)) == want.data);
            EXPECT_EQ(want.start, facts.start);
            EXPECT_EQ(want.stop, facts.stop);
            EXPECT_EQ(want.keyFrame, facts.keyFrame);
            EXPECT_EQ(av::VideoEncoder::Receive::NeedInput, direct->ReceivePacketInto(target, &size, &facts));
        }
    }
}

TEST(EncoderHandOver, AudioPacketsGoStraightIntoTheCallersBuffer)
{
    av::AudioEncoderSettings settings;
    settings.input.sampleRate = 44100;
    settings.input.channels = 2;
    auto copied = av::AudioEncoder::Open("pcm_s16le", settings);
    auto direct = av::AudioEncoder::Open("pcm_s16le", settings);
    ASSERT_TRUE(copied && direct);
    std::vector<uint8_t> samples(4410 * 4);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(copied->Send(samples.data(), samples.size(), 0));
    ASSERT_TRUE(direct->Send(samples.data(), samples.size(), 0));
    copied->SendEnd();
    direct->SendEnd();
    std::vector<uint8_t> want, got, buffer;
    av::MediaPacket packet;
    while (copied->ReceivePacket(&packet) == av::AudioEncoder::Receive::Packet)
        want.insert(want.end(), packet.data.begin(), packet.data.end());
    const av::AudioEncoder::PacketTarget target = [&](size_t size) {
        buffer.resize(size);
        return buffer.data();
    };
    size_t size = 0;
    av::AudioEncoder::Receive r;
    while ((r = direct->ReceivePacketInto(target, &size, &packet)) == av::AudioEncoder::Receive::Packet)
        got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_EQ(av::AudioEncoder::Receive::End, r);
    EXPECT_FALSE(want.empty());
    EXPECT_TRUE(want == got);
}
