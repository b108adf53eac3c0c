#include "platform/av/VideoEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/av/AvHandles.h"
#include "platform/av/EncodedPackets.h"

namespace av {
namespace {

// The picture format of a DV system by its frame height: NTSC 4:1:1, PAL 4:2:0.
AVPixelFormat DvFormatForHeight(int height)
{
    return height == 480 ? AV_PIX_FMT_YUV411P : AV_PIX_FMT_YUV420P;
}

// PAL or NTSC for DV, by the rate nearer to the input's.
struct DvSystem {
    int width, height, rateNumerator, rateDenominator;
    AVPixelFormat format;
};

DvSystem DvSystemFor(int rateNumerator, int rateDenominator)
{
    const double rate = static_cast<double>(rateNumerator) / rateDenominator;
    if (std::fabs(rate - 30000.0 / 1001) < std::fabs(rate - 25.0))
        return {720, 480, 30000, 1001, DvFormatForHeight(480)};
    return {720, 576, 25, 1, DvFormatForHeight(576)};
}

// The encoder's picture format: its first, except where a better-known one is offered.
AVPixelFormat EncoderFormat(const AVCodec* codec)
{
    if (!codec->pix_fmts)
        return AV_PIX_FMT_YUV420P;
    for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
        if (*f == AV_PIX_FMT_YUV420P || *f == AV_PIX_FMT_YUVJ420P)
            return *f;
    return codec->pix_fmts[0];
}

// Whether the encoder reads a picture only while it is being sent and keeps no reference to
// it: then a picture already in the encoder's format and size is handed over where it lies.
// Only encoders known to work so (DV codes each frame alone, there and then); any frame
// threading or held frames would outlive the caller's buffer.
bool ReadsPictureOnlyWhileSent(const AVCodecContext* context)
{
    return context->codec_id == AV_CODEC_ID_DVVIDEO &&
           !(context->codec->capabilities & AV_CODEC_CAP_DELAY) &&
           context->active_thread_type != FF_THREAD_FRAME;
}

void KeepBorrowed(void*, uint8_t*) {} // the caller owns a borrowed picture

} // namespace

struct VideoEncoder::Context {
    EncodedPackets packets; // first made, last gone: the codec may hold a lent packet buffer
    CodecContext codec;
    Frame frame = MakeFrame();    // the converted picture
    Frame borrowed = MakeFrame(); // the caller's picture itself, when it needs no conversion
    bool borrow = false; // pictures go to the encoder as they lie (see ReadsPictureOnlyWhileSent)
    Scale scale;
};

VideoEncoder::VideoEncoder() : mContext(std::make_unique<Context>()) {}

VideoEncoder::~VideoEncoder() = default;

int VideoEncoder::Threads() const
{
    const AVCodecContext* codec = mContext->codec.get();
    return codec && codec->active_thread_type != 0 ? std::max(codec->thread_count, 1) : 1;
}

bool VideoEncoder::CodesPictureSize(const std::string& name, int width, int height)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_VIDEO || !UsablePictureSize(width, height))
        return false;
    // Opening some encoders takes a while, and every connection attempt asks: kept per size.
    static std::mutex guard;
    static std::map<std::tuple<std::string, int, int>, bool> known; // guard
    const auto key = std::make_tuple(name, width, height);
    {
        std::lock_guard<std::mutex> lock(guard);
        if (const auto it = known.find(key); it != known.end())
            return it->second;
    }
    CodecContext context(avcodec_alloc_context3(codec));
    bool codes = false;
    if (context) {
        AVCodecContext* ctx = context.get();
        ctx->width = width;
        ctx->height = height;
        ctx->pix_fmt =
            codec->id == AV_CODEC_ID_DVVIDEO ? DvFormatForHeight(height) : EncoderFormat(codec);
        ctx->framerate = AVRational{25, 1};
        ctx->time_base = AVRational{1, 25};
        ctx->thread_count = 1;
        ctx->max_b_frames = 0;
        codes = avcodec_open2(ctx, codec, nullptr) >= 0;
    }
    std::lock_guard<std::mutex> lock(guard);
    known.emplace(key, codes);
    return codes;
}

std::unique_ptr<VideoEncoder> VideoEncoder::Open(const std::string& name,
                                                 const VideoEncoderSettings& settings,
                                                 std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) {
        Fail(error, "no video encoder " + name);
        return nullptr;
    }
    if (!UsablePictureSize(settings.width, settings.height) || settings.rateNumerator <= 0 ||
        settings.rateDenominator <= 0) {
        Fail(error, "unusable picture size or rate");
        return nullptr;
    }
    std::unique_ptr<VideoEncoder> encoder(new VideoEncoder);
    encoder->mSettings = settings;
    const RawVideoFormat* input = FindRawVideo(settings.input);
    if (!input || !CanConvertFrom(settings.input) ||
        !ComputePictureLayout(settings.input, settings.width, settings.height,
                              &encoder->mInputLayout)) {
        Fail(error, "the input layout cannot hold this picture");
        return nullptr;
    }
    Context& c = *encoder->mContext;
    c.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* ctx = c.codec.get();
    if (!ctx || !c.frame || !c.borrowed) {
        Fail(error, "out of memory");
        return nullptr;
    }
    int width = settings.width, height = settings.height;
    AVRational rate{settings.rateNumerator, settings.rateDenominator};
    AVPixelFormat format = EncoderFormat(codec);
    if (codec->id == AV_CODEC_ID_DVVIDEO) {
        const DvSystem dv = DvSystemFor(settings.rateNumerator, settings.rateDenominator);
        width = dv.width, height = dv.height;
        rate = AVRational{dv.rateNumerator, dv.rateDenominator};
        format = dv.format;
    }
    // Uncompressed video is written as the plain 24-bit RGB of an uncompressed AVI, top row first.
    const RawVideoFormat* raw =
        codec->id == AV_CODEC_ID_RAWVIDEO ? FindRawVideo(RawVideo::Rgb24) : nullptr;
    if (raw)
        format = raw->pixelFormat;
    ctx->width = width;
    ctx->height = height;
    ctx->framerate = rate;
    ctx->time_base = av_inv_q(rate);
    ctx->pix_fmt = format;
    UseCodecThreads(ctx, codec, settings.threads);
    ctx->max_b_frames = 0;
    if (settings.globalHeader)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (settings.keyFrameInterval > 0)
        ctx->gop_size = settings.keyFrameInterval;
    if (settings.bitRate > 0) {
        ctx->bit_rate = settings.bitRate;
    } else if (settings.quality >= 0) {
        // Quality 1 is the finest quantiser, 0 the coarsest.
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        ctx->global_quality =
            static_cast<int>(FF_QP2LAMBDA * (1 + 30 * (1 - std::min(settings.quality, 1.0))));
    }
    c.packets.LendBuffers(ctx, settings.packetBuffers);
    if (int r = avcodec_open2(ctx, codec, nullptr); r < 0) {
        Fail(error, "the encoder refused the settings: " + ErrorText(r));
        return nullptr;
    }
    c.frame->format = format;
    c.frame->width = width;
    c.frame->height = height;
    if (av_frame_get_buffer(c.frame.get(), 0) < 0) {
        Fail(error, "out of memory");
        return nullptr;
    }
    c.borrow = width == settings.width && height == settings.height &&
               input->pixelFormat == format && !(input->rgb && settings.bottomUp) &&
               ReadsPictureOnlyWhileSent(ctx);
    c.scale.reset(sws_getContext(
        settings.width, settings.height, input->pixelFormat, width, height, format,
        width == settings.width && height == settings.height ? SWS_POINT : SWS_BICUBIC, nullptr,
        nullptr, nullptr));
    if (!c.scale) {
        Fail(error, "no conversion to the encoder's format");
        return nullptr;
    }
    StreamInfo& out = encoder->mOutput;
    out.index = 0;
    out.kind = MediaKind::Video;
    out.codecName = avcodec_get_name(codec->id);
    out.fourCC = raw ? raw->compression : FourCCFromVideoCodec(codec->id);
    out.rawVideo = raw ? raw->id : RawVideo::None;
    out.width = width;
    out.height = height;
    out.rateNumerator = rate.num;
    out.rateDenominator = rate.den;
    out.bitsPerSample = 24;
    out.bitRate = ctx->bit_rate;
    if (ctx->extradata && ctx->extradata_size > 0)
        out.extradata.assign(ctx->extradata, ctx->extradata + ctx->extradata_size);
    return encoder;
}

bool VideoEncoder::Send(const uint8_t* picture, size_t size, int64_t start)
{
    Context& c = *mContext;
    if (mEnded)
        return Fail(&mLastError, "the stream has ended");
    if (!picture || size < mInputLayout.size)
        return Fail(&mLastError, "a picture shorter than its format needs");
    uint8_t* planes[4];
    int lines[4];
    // The scaler and the encoder only read the planes.
    PicturePlanes(mSettings.input, mInputLayout, const_cast<uint8_t*>(picture), mSettings.bottomUp,
                  planes, lines);
    AVFrame* f = c.frame.get();
    if (c.borrow) {
        // A read-only reference that frees nothing: FFmpeg takes it without copying the picture.
        f = c.borrowed.get();
        f->format = c.codec->pix_fmt;
        f->width = c.codec->width;
        f->height = c.codec->height;
        for (int p = 0; p < 4; ++p) {
            f->data[p] = planes[p];
            f->linesize[p] = lines[p];
        }
        f->buf[0] = av_buffer_create(const_cast<uint8_t*>(picture), mInputLayout.size, KeepBorrowed,
                                     nullptr, AV_BUFFER_FLAG_READONLY);
        if (!f->buf[0])
            return Fail(&mLastError, "out of memory");
    } else {
        if (av_frame_make_writable(f) < 0)
            return Fail(&mLastError, "out of memory");
        sws_scale(c.scale.get(), planes, lines, 0, mSettings.height, f->data, f->linesize);
    }
    // Frame numbers from the times, never going back: one packet per picture in order.
    int64_t pts = mLastPts + 1;
    if (start != kNoTime)
        pts = std::max(pts, av_rescale_q(start, AVRational{1, static_cast<int>(kUnitsPerSecond)},
                                         c.codec->time_base));
    f->pts = pts;
    mLastPts = pts;
    const int r = avcodec_send_frame(c.codec.get(), f);
    if (c.borrow) {
        // The encoder is done with the caller's picture; a reference it kept would outlive it.
        const bool kept = av_buffer_get_ref_count(f->buf[0]) > 1;
        av_frame_unref(f);
        if (kept) {
            c.borrow = false;
            return Fail(&mLastError, "the encoder kept a picture it was lent");
        }
    }
    if (r < 0)
        return Fail(&mLastError, "the encoder refused a picture: " + ErrorText(r));
    return c.packets.Collect(c.codec.get(), false, &mLastError);
}

void VideoEncoder::SendEnd()
{
    if (mEnded)
        return;
    mEnded = true;
    avcodec_send_frame(mContext->codec.get(), nullptr);
}

VideoEncoder::Receive VideoEncoder::Finish(int take, MediaPacket* packet)
{
    switch (static_cast<EncodedPackets::Take>(take)) {
    case EncodedPackets::Take::Packet:
        // One packet per picture: a packet without a length lasts one frame.
        if (packet->stop == kNoTime && packet->start != kNoTime)
            packet->stop =
                packet->start + av_rescale_q(1, mContext->codec->time_base,
                                             AVRational{1, static_cast<int>(kUnitsPerSecond)});
        return Receive::Packet;
    case EncodedPackets::Take::End:
        return Receive::End;
    case EncodedPackets::Take::Refused:
        Fail(&mLastError, "no buffer for an encoded packet");
        return Receive::Error;
    case EncodedPackets::Take::NeedInput:
        break;
    }
    return Receive::NeedInput;
}

VideoEncoder::Receive VideoEncoder::ReceivePacket(MediaPacket* packet)
{
    Context& c = *mContext;
    if (!c.packets.Collect(c.codec.get(), false, &mLastError))
        return Receive::Error;
    return Finish(static_cast<int>(c.packets.Next(packet)), packet);
}

VideoEncoder::Receive VideoEncoder::ReceivePacketInto(const PacketTarget& target, size_t* size,
                                                      MediaPacket* facts, void** token)
{
    Context& c = *mContext;
    if (!c.packets.Collect(c.codec.get(), false, &mLastError))
        return Receive::Error;
    return Finish(static_cast<int>(c.packets.NextInto(target, size, facts, token)), facts);
}

} // namespace av
