// How pictures and packets cross the encoders: packets copied straight into a buffer of the
// caller's, pictures lent to an encoder that codes them there and then, and which picture sizes
// a codec takes, each checked against FFmpeg used directly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/av/AudioEncoder.h"
#include "platform/av/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace {

// An I420 picture whose every plane changes with `t`, so two frames never code alike.
std::vector<uint8_t> Picture(int w, int h, int t)
{
    const size_t luma = static_cast<size_t>(w) * h;
    std::vector<uint8_t> p(luma * 3 / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y) * w + x] =
                static_cast<uint8_t>(16 + (x + 2 * y + 7 * t) % 220);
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

// The DV packets of `pictures` (I420 720x576) made by FFmpeg's DV encoder used directly.
std::vector<std::vector<uint8_t>> DirectDv(const std::vector<std::vector<uint8_t>>& pictures)
{
    std::vector<std::vector<uint8_t>> packets;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVVIDEO);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = 720;
    c->height = 576;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, 25};
    c->framerate = AVRational{25, 1};
    c->thread_count = 1;
    EXPECT_EQ(0, avcodec_open2(c, codec, nullptr));
    AVFrame* f = av_frame_alloc();
    AVPacket* p = av_packet_alloc();
    int64_t pts = 0;
    for (const auto& picture : pictures) {
        f->format = AV_PIX_FMT_YUV420P;
        f->width = 720;
        f->height = 576;
        EXPECT_EQ(0, av_frame_get_buffer(f, 0));
        const uint8_t* planes[3] = {picture.data(), picture.data() + 720 * 576,
                                    picture.data() + 720 * 576 * 5 / 4};
        const int widths[3] = {720, 360, 360}, heights[3] = {576, 288, 288};
        for (int plane = 0; plane < 3; ++plane)
            for (int y = 0; y < heights[plane]; ++y)
                std::memcpy(f->data[plane] + static_cast<ptrdiff_t>(y) * f->linesize[plane],
                            planes[plane] + static_cast<size_t>(y) * widths[plane],
                            static_cast<size_t>(widths[plane]));
        f->pts = pts++;
        EXPECT_EQ(0, avcodec_send_frame(c, f));
        av_frame_unref(f);
        while (avcodec_receive_packet(c, p) == 0) {
            packets.emplace_back(p->data, p->data + p->size);
            av_packet_unref(p);
        }
    }
    av_packet_free(&p);
    av_frame_free(&f);
    avcodec_free_context(&c);
    return packets;
}

} // namespace

// The DV encoder codes a picture where it lies; its packets are byte for byte those of FFmpeg's
// encoder given copies, though the caller overwrites each picture as soon as Send returns.
TEST(EncoderHandOver, ALentPictureIsCodedAsACopyWouldBe)
{
    std::vector<std::vector<uint8_t>> pictures;
    for (int t = 0; t < 3; ++t)
        pictures.push_back(Picture(720, 576, t));
    const auto expected = DirectDv(pictures);
    ASSERT_EQ(pictures.size(), expected.size());

    for (av::RawVideo layout : {av::RawVideo::Iyuv, av::RawVideo::Yv12}) {
        SCOPED_TRACE(static_cast<int>(layout));
        auto encoder = av::VideoEncoder::Open("dvvideo", Pal(layout));
        ASSERT_TRUE(encoder);
        // On the machine's cores, as FFmpeg's own tools code, and still the same packets.
        if (std::thread::hardware_concurrency() > 1) {
            EXPECT_GT(encoder->Threads(), 1);
        }
        std::vector<std::vector<uint8_t>> got;
        std::vector<uint8_t> lent(encoder->InputPictureSize());
        for (size_t i = 0; i < pictures.size(); ++i) {
            std::vector<uint8_t> picture = pictures[i];
            if (layout == av::RawVideo::Yv12) // V before U
                std::swap_ranges(picture.begin() + 720 * 576, picture.begin() + 720 * 576 * 5 / 4,
                                 picture.begin() + 720 * 576 * 5 / 4);
            lent = picture;
            ASSERT_TRUE(encoder->Send(lent.data(), lent.size(), static_cast<int64_t>(i) * 400000));
            std::fill(lent.begin(), lent.end(), uint8_t{0}); // the caller's buffer is its own again
            av::MediaPacket packet;
            while (encoder->ReceivePacket(&packet) == av::VideoEncoder::Receive::Packet)
                got.push_back(packet.data);
        }
        encoder->SendEnd();
        av::MediaPacket packet;
        while (encoder->ReceivePacket(&packet) == av::VideoEncoder::Receive::Packet)
            got.push_back(packet.data);
        ASSERT_EQ(expected.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i] == expected[i]) << "packet " << i;
    }
}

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
            EXPECT_EQ(av::VideoEncoder::Receive::Error,
                      direct->ReceivePacketInto(target, &size, &facts));
            EXPECT_EQ(want.data.size(), asked);
            refuse = false;
            ASSERT_EQ(av::VideoEncoder::Receive::Packet,
                      direct->ReceivePacketInto(target, &size, &facts));
            EXPECT_EQ(want.data.size(), size);
            EXPECT_TRUE(facts.data.empty());
            EXPECT_TRUE(std::vector<uint8_t>(buffer.begin(),
                                             buffer.begin() + static_cast<ptrdiff_t>(size)) ==
                        want.data);
            EXPECT_EQ(want.start, facts.start);
            EXPECT_EQ(want.stop, facts.stop);
            EXPECT_EQ(want.keyFrame, facts.keyFrame);
            EXPECT_EQ(av::VideoEncoder::Receive::NeedInput,
                      direct->ReceivePacketInto(target, &size, &facts));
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
    while ((r = direct->ReceivePacketInto(target, &size, &packet)) ==
           av::AudioEncoder::Receive::Packet)
        got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_EQ(av::AudioEncoder::Receive::End, r);
    EXPECT_FALSE(want.empty());
    EXPECT_TRUE(want == got);
}

// Whether a codec takes a size is what FFmpeg says when its encoder is opened at that size in
// the format our encoder gives it; DV takes its two frame sizes only.
TEST(EncoderHandOver, APictureSizeIsTakenWhenTheCodecItselfOpensAtIt)
{
    av_log_set_level(AV_LOG_QUIET);
    const auto opens = [](const char* name, int width, int height) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name);
        AVCodecContext* c = avcodec_alloc_context3(codec);
        c->width = width;
        c->height = height;
        // What our encoder codes in: planar 4:2:0 where offered, else the codec's first format;
        // DV NTSC 4:1:1.
        c->pix_fmt = codec->pix_fmts[0];
        for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
            if (*f == AV_PIX_FMT_YUV420P || *f == AV_PIX_FMT_YUVJ420P) {
                c->pix_fmt = *f;
                break;
            }
        if (codec->id == AV_CODEC_ID_DVVIDEO && height == 480)
            c->pix_fmt = AV_PIX_FMT_YUV411P;
        c->time_base = AVRational{1, 25};
        c->framerate = AVRational{25, 1};
        const bool ok = avcodec_open2(c, codec, nullptr) >= 0;
        avcodec_free_context(&c);
        return ok;
    };
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{160, 120}, {161, 121}, {160, 121},  {720, 576},
                          {720, 480}, {722, 576}, {4097, 2160}};
    int refusals = 0;
    for (const char* name : {"dvvideo", "mjpeg", "wmv1", "msvideo1", "mpeg1video", "mpeg2video"}) {
        if (!avcodec_find_encoder_by_name(name))
            continue;
        for (const Size& s : sizes) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(s.width) + "x" +
                         std::to_string(s.height));
            const bool expected = opens(name, s.width, s.height);
            refusals += expected ? 0 : 1;
            EXPECT_EQ(expected, av::VideoEncoder::CodesPictureSize(name, s.width, s.height));
            EXPECT_EQ(expected, av::VideoEncoder::CodesPictureSize(name, s.width,
                                                                   s.height)); // the kept answer
        }
    }
    EXPECT_GT(refusals, 0); // the table holds sizes some codec refuses
    EXPECT_TRUE(av::VideoEncoder::CodesPictureSize("dvvideo", 720, 576));
    EXPECT_TRUE(av::VideoEncoder::CodesPictureSize("dvvideo", 720, 480));
    EXPECT_FALSE(av::VideoEncoder::CodesPictureSize("dvvideo", 160, 120));
    EXPECT_FALSE(av::VideoEncoder::CodesPictureSize("dvvideo", 720, 578));
    EXPECT_FALSE(av::VideoEncoder::CodesPictureSize("no-such-encoder", 160, 120));
    EXPECT_FALSE(av::VideoEncoder::CodesPictureSize("pcm_s16le", 160, 120)); // not video
    EXPECT_FALSE(av::VideoEncoder::CodesPictureSize("mjpeg", 0, 120));
}

namespace {

// Buffers of a test's own, counting what the encoder takes and gives back.
class CountedBuffers final : public av::PacketBuffers {
public:
    virtual ~CountedBuffers() = default;
    uint8_t* Acquire(size_t size, void** token) override
    {
        if (!give)
            return nullptr;
        buffers.push_back(std::make_unique<std::vector<uint8_t>>(size, uint8_t{0xAB}));
        *token = buffers.back().get();
        ++held;
        return buffers.back()->data();
    }
    void Drop(void* token) override
    {
        EXPECT_NE(nullptr, token);
        --held;
        ++dropped;
    }
    bool give = true;
    int held = 0, dropped = 0;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> buffers;
};

} // namespace

// DV writes its packets into the caller's buffers: each comes out as the buffer it was written
// into, not copied, with the bytes FFmpeg's encoder makes; with no buffer given, into the
// encoder's own memory as before; packets never taken give their buffers back.
TEST(EncoderHandOver, DvWritesItsPacketsIntoTheCallersBuffers)
{
    std::vector<std::vector<uint8_t>> pictures;
    for (int t = 0; t < 4; ++t)
        pictures.push_back(Picture(720, 576, t));
    const auto expected = DirectDv(pictures);
    ASSERT_EQ(pictures.size(), expected.size());

    CountedBuffers buffers;
    av::VideoEncoderSettings settings = Pal();
    settings.packetBuffers = &buffers;
    {
        auto encoder = av::VideoEncoder::Open("dvvideo", settings);
        ASSERT_TRUE(encoder);
        std::vector<uint8_t> copy;
        int copied = 0;
        const av::VideoEncoder::PacketTarget target = [&](size_t size) {
            ++copied;
            copy.resize(size);
            return copy.data();
        };
        for (size_t i = 0; i < pictures.size(); ++i) {
            buffers.give = i != 1; // the second packet finds no buffer of the caller's
            ASSERT_TRUE(encoder->Send(pictures[i].data(), pictures[i].size(),
                                      static_cast<int64_t>(i) * 400000));
            if (i == 3)
                break; // the last packet is left in the encoder
            size_t size = 0;
            av::MediaPacket facts;
            void* token = nullptr;
            ASSERT_EQ(av::VideoEncoder::Receive::Packet,
                      encoder->ReceivePacketInto(target, &size, &facts, &token));
            ASSERT_EQ(expected[i].size(), size);
            if (i == 1) {
                EXPECT_EQ(nullptr, token);
                EXPECT_EQ(1, copied);
                EXPECT_TRUE(std::vector<uint8_t>(copy.begin(),
                                                 copy.begin() + static_cast<ptrdiff_t>(size)) ==
                            expected[i]);
            } else {
                ASSERT_NE(nullptr, token);
                const auto& lent = *static_cast<std::vector<uint8_t>*>(token);
                EXPECT_GE(lent.size(), size + av::VideoEncoder::kPacketPadding);
                EXPECT_TRUE(std::vector<uint8_t>(lent.begin(),
                                                 lent.begin() + static_cast<ptrdiff_t>(size)) ==
                            expected[i]);
                EXPECT_EQ(0, lent[size]); // FFmpeg's padding is cleared
            }
            EXPECT_EQ(static_cast<int64_t>(i) * 400000, facts.start);
            EXPECT_TRUE(facts.keyFrame);
        }
        EXPECT_EQ(1, copied);
        EXPECT_EQ(3, static_cast<int>(buffers.buffers.size()));
        EXPECT_EQ(3, buffers.held); // two handed over, one waiting in the encoder
    }
    EXPECT_EQ(2, buffers.held); // the waiting one given back when the encoder went
    EXPECT_EQ(1, buffers.dropped);
}

namespace {

// Buffers that note the thread of every request.
class ThreadNotingBuffers final : public av::PacketBuffers {
public:
    uint8_t* Acquire(size_t size, void** token) override
    {
        std::lock_guard<std::mutex> hold(lock);
        threads.insert(std::this_thread::get_id());
        buffers.push_back(std::make_unique<std::vector<uint8_t>>(size));
        *token = buffers.back().get();
        return buffers.back()->data();
    }
    void Drop(void*) override {}
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> buffers;
};

} // namespace

// An encoder that codes on frame threads (uncompressed video) asks its caller for no buffer
// from those threads: the buffers and their record are the caller's thread's, and a worker that
// took one unseen lost it (the caller's samples ran out and the conversion hung).
TEST(EncoderHandOver, FrameThreadsNeverBorrowTheCallersBuffers)
{
    ThreadNotingBuffers buffers;
    av::VideoEncoderSettings settings;
    settings.input = av::RawVideo::Iyuv;
    settings.width = 176;
    settings.height = 144;
    settings.threads = 4;
    settings.packetBuffers = &buffers;
    auto encoder = av::VideoEncoder::Open("rawvideo", settings);
    ASSERT_TRUE(encoder);
    ASSERT_GT(encoder->Threads(), 1) << "the test needs an encoder on several threads";
    std::vector<uint8_t> copy;
    const av::VideoEncoder::PacketTarget target = [&](size_t size) {
        copy.resize(size);
        return copy.data();
    };
    int packets = 0;
    const auto take = [&] {
        for (;;) {
            size_t size = 0;
            av::MediaPacket facts;
            void* token = nullptr;
            const auto got = encoder->ReceivePacketInto(target, &size, &facts, &token);
            if (got != av::VideoEncoder::Receive::Packet)
                return got;
            EXPECT_EQ(176u * 144u * 3u, size);
            ++packets;
        }
    };
    for (int t = 0; t < 24; ++t) {
        const std::vector<uint8_t> picture = Picture(176, 144, t);
        ASSERT_TRUE(encoder->Send(picture.data(), picture.size(), t * 400000LL));
        take();
    }
    encoder->SendEnd();
    EXPECT_EQ(av::VideoEncoder::Receive::End, take());
    EXPECT_EQ(24, packets);
    for (const std::thread::id& thread : buffers.threads)
        EXPECT_EQ(std::this_thread::get_id(), thread);
}
