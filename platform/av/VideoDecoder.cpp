/*
 * Turns the packets of one video stream into pictures in a caller's buffer and layout. Open
 * chooses the path: for raw input there is no codec and Send keeps one picture; otherwise Send
 * feeds an FFmpeg decoder and ReceivePicture pulls one frame from it at a time. Both paths meet in
 * Convert, which copies or converts the planes and works out start and stop times. Callers send,
 * then receive until input is needed, and after SendEnd go on receiving until End. Failures in
 * sending and receiving leave their reason in mLastError.
 */
#include "platform/av/VideoDecoder.h"

#include <algorithm>
#include <cstring>

#include "platform/av/AvHandles.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace av {
namespace {

// The decoder is told that packet times are in these units, so times pass in and out of it without
// conversion.
constexpr AVRational kUnits = {1, static_cast<int>(kUnitsPerSecond)};

// Whether the bytes are a DV frame: whole DIF sequences of 150 blocks of 80 bytes, the first
// block the header section of sequence 0, the next one a subcode block. FFmpeg's decoder
// conceals anything of a frame's size into a picture; garbage is no picture.
bool IsDvFrame(const uint8_t* data, size_t size)
{
    // A sequence is 12000 bytes, so a PAL frame of 12 sequences has 144000 and an NTSC frame of 10
    // has 120000. The size is tested first, which guarantees that the header bytes read below
    // exist.
    constexpr size_t kBlock = 80, kSequence = 150 * kBlock;
    return size > 0 && size % kSequence == 0 && (data[0] >> 5) == 0 && (data[1] >> 4) == 0 &&
           data[2] == 0 && (data[kBlock] >> 5) == 1;
}

} // namespace

struct VideoDecoder::Context {
    CodecContext codec;        // null for raw input
    PictureLayout inputLayout; // raw input only
    Frame frame = MakeFrame(); // the decoded picture waiting to be taken
    // Stays set when the caller's buffer is too small, so that the next call offers the same
    // picture again.
    bool framePending = false;
    bool rawPending = false; // raw input: a packet waiting to be converted
    // A copy, so the caller's bytes need not outlive Send.
    std::vector<uint8_t> raw;
    int64_t rawStart = kNoTime, rawStop = kNoTime;
    Scale scale;
    // The source size and format that the scaler was built for.
    int scaleWidth = 0, scaleHeight = 0;
    AVPixelFormat scaleFormat = AV_PIX_FMT_NONE;
};

VideoDecoder::VideoDecoder() : mContext(std::make_unique<Context>()) {}

VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::Threads() const
{
    const AVCodecContext* codec = mContext->codec.get();
    // The opened codec reports thread type 0 when it runs without threading, whatever count was
    // asked for. Raw input has no codec and counts as one thread.
    return codec && codec->active_thread_type != 0 ? std::max(codec->thread_count, 1) : 1;
}

// Looks at tables and the list of decoders without opening one, so Open can still fail for a
// stream accepted here, for example on bad extradata.
bool VideoDecoder::CanDecode(const StreamInfo& stream)
{
    if (stream.kind != MediaKind::Video || !stream.usable ||
        !UsablePictureSize(stream.width, stream.height))
        return false;
    if (stream.rawVideo != RawVideo::None) {
        PictureLayout layout;
        return CanConvertFrom(stream.rawVideo) &&
               ComputePictureLayout(stream.rawVideo, stream.width, stream.height, &layout);
    }
    const AVCodecID id = VideoCodecFromFourCC(stream.fourCC);
    return id != AV_CODEC_ID_NONE && avcodec_find_decoder(id) != nullptr;
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const StreamInfo& stream, RawVideo output,
                                                 bool bottomUp, std::string* error, int threads)
{
    if (stream.kind != MediaKind::Video || !UsablePictureSize(stream.width, stream.height)) {
        Fail(error, "unusable picture size");
        return nullptr;
    }
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder);
    decoder->mStream = stream;
    decoder->mOutput = output;
    decoder->mBottomUp = bottomUp;
    if (!CanConvertTo(output) ||
        !ComputePictureLayout(output, stream.width, stream.height, &decoder->mLayout)) {
        Fail(error, "the output layout cannot hold this picture");
        return nullptr;
    }
    // At 25/1 a frame lasts a 25th of kUnitsPerSecond. The multiplication comes first so that a
    // rate such as 30000/1001 loses less than one unit.
    if (stream.rateNumerator > 0 && stream.rateDenominator > 0)
        decoder->mFrameLength = kUnitsPerSecond * stream.rateDenominator / stream.rateNumerator;
    Context& c = *decoder->mContext;
    // Raw input returns before a codec is made. The null codec is what the other methods test to
    // tell the two paths apart.
    if (stream.rawVideo != RawVideo::None) {
        if (!CanConvertFrom(stream.rawVideo) ||
            !ComputePictureLayout(stream.rawVideo, stream.width, stream.height, &c.inputLayout)) {
            Fail(error, "the input layout cannot hold this picture");
            return nullptr;
        }
        return decoder;
    }
    const AVCodecID id = VideoCodecFromFourCC(stream.fourCC);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!codec) {
        Fail(error, "no video decoder for " + stream.codecName);
        return nullptr;
    }
    c.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* ctx = c.codec.get();
    if (!ctx || !c.frame) {
        Fail(error, "out of memory");
        return nullptr;
    }
    // Some containers state size, tag and bit depth outside the coded data, and some decoders need
    // them, so they are set before the codec is opened.
    ctx->width = stream.width;
    ctx->height = stream.height;
    ctx->codec_tag = stream.fourCC;
    ctx->bits_per_coded_sample = stream.bitsPerSample;
    ctx->pkt_timebase = kUnits;
    UseCodecThreads(ctx, codec, threads);
    if (!CopyExtradata(stream.extradata, &ctx->extradata, &ctx->extradata_size)) {
        Fail(error, "out of memory");
        return nullptr;
    }
    if (int r = avcodec_open2(ctx, codec, nullptr); r < 0) {
        Fail(error, "cannot open the video decoder: " + ErrorText(r));
        return nullptr;
    }
    return decoder;
}

bool VideoDecoder::Send(const uint8_t* data, size_t size, int64_t start, int64_t stop,
                        bool keyFrame)
{
    Context& c = *mContext;
    if (mEnded)
        return Fail(&mLastError, "the stream has ended");
    if (!c.codec) {
        // Bytes beyond the picture are accepted and dropped by the copy below; only too few are an
        // error.
        if (size < c.inputLayout.size)
            return Fail(&mLastError, "a raw picture shorter than its format needs");
        // There is room for one raw picture, so each must be received before the next is sent.
        if (c.rawPending)
            return Fail(&mLastError, "the previous picture has not been taken");
        c.raw.assign(data, data + c.inputLayout.size);
        c.rawStart = start;
        c.rawStop = stop;
        c.rawPending = true;
        return true;
    }
    if (c.codec->codec_id == AV_CODEC_ID_DVVIDEO && !IsDvFrame(data, size))
        return Fail(&mLastError, "not a DV frame");
    Packet packet = MakePacket();
    if (!packet || av_new_packet(packet.get(), static_cast<int>(size)) < 0)
        return Fail(&mLastError, "out of memory");
    // av_new_packet adds zeroed padding after the data, which FFmpeg's bitstream readers may read
    // into; the caller's own buffer need not have it.
    std::memcpy(packet->data, data, size);
    packet->pts = start == kNoTime ? AV_NOPTS_VALUE : start;
    // A missing time, or a stop not after the start, gives 0, which FFmpeg takes as an unknown
    // duration.
    packet->duration = start != kNoTime && stop != kNoTime && stop > start ? stop - start : 0;
    if (keyFrame)
        packet->flags |= AV_PKT_FLAG_KEY;
    const int r = avcodec_send_packet(c.codec.get(), packet.get());
    // The packet was not consumed. After receiving, the caller has to send the same data again.
    if (r == AVERROR(EAGAIN))
        return Fail(&mLastError,
                    "the decoder holds output not yet taken: receive until it needs input");
    if (r < 0)
        return Fail(&mLastError, "the decoder refused a packet: " + ErrorText(r));
    return true;
}

// Later calls do nothing. The null packet starts draining, so pictures the decoder held for
// reordering still come out before End. A raw picture already sent can also still be taken.
void VideoDecoder::SendEnd()
{
    if (mEnded)
        return;
    mEnded = true;
    if (mContext->codec)
        avcodec_send_packet(mContext->codec.get(), nullptr);
}

VideoDecoder::Receive VideoDecoder::ReceivePicture(uint8_t* buffer, size_t capacity, int64_t* start,
                                                   int64_t* stop)
{
    Context& c = *mContext;
    if (!c.codec) {
        if (!c.rawPending)
            return mEnded ? Receive::End : Receive::NeedInput;
    } else if (!c.framePending) {
        const int r = avcodec_receive_frame(c.codec.get(), c.frame.get());
        if (r == AVERROR(EAGAIN))
            return Receive::NeedInput;
        if (r == AVERROR_EOF)
            return Receive::End;
        if (r < 0) {
            Fail(&mLastError, "the decoder failed: " + ErrorText(r));
            return Receive::Error;
        }
        c.framePending = true;
    }
    // Tested with the picture in hand but before it is marked as taken, so a caller can try again
    // with a larger buffer and lose nothing.
    if (!buffer || capacity < mLayout.size) {
        Fail(&mLastError, "an output buffer shorter than its format needs");
        return Receive::Error;
    }
    const bool converted = Convert(buffer, start, stop);
    // The picture is used up even if Convert failed, so the next call moves on instead of failing
    // on the same one.
    c.framePending = false;
    c.rawPending = false;
    av_frame_unref(c.frame.get());
    return converted ? Receive::Picture : Receive::Error;
}

bool VideoDecoder::Convert(uint8_t* buffer, int64_t* start, int64_t* stop)
{
    Context& c = *mContext;
    uint8_t* source[4] = {};
    int sourceLines[4] = {};
    int width = mStream.width, height = mStream.height;
    AVPixelFormat format;
    int64_t time;
    if (!c.codec) {
        PicturePlanes(mStream.rawVideo, c.inputLayout, c.raw.data(), mStream.bottomUp, source,
                      sourceLines);
        format = FindRawVideo(mStream.rawVideo)->pixelFormat;
        time = c.rawStart;
    } else {
        AVFrame* f = c.frame.get();
        // The output layout was computed in Open for one size, so a stream that changes size
        // midway is refused here.
        if (f->width != mStream.width || f->height != mStream.height)
            return Fail(&mLastError, "the picture changed size to " + std::to_string(f->width) +
                                         "x" + std::to_string(f->height));
        for (int p = 0; p < 4; ++p) {
            source[p] = f->data[p];
            sourceLines[p] = f->linesize[p];
        }
        format = static_cast<AVPixelFormat>(f->format);
        // FFmpeg's best estimate, drawn from both the presentation and decoding times, is
        // preferred to the plain timestamp.
        time = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        if (time == AV_NOPTS_VALUE)
            time = kNoTime;
    }
    uint8_t* target[4];
    int targetLines[4];
    PicturePlanes(mOutput, mLayout, buffer, mBottomUp, target, targetLines);
    const AVPixelFormat outputFormat = FindRawVideo(mOutput)->pixelFormat;
    const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(format);
    // Palette formats are left to the scaler, because their second plane is a colour table and not
    // picture data.
    if (format == outputFormat && described && !(described->flags & AV_PIX_FMT_FLAG_PAL)) {
        // The layout the picture is already in (a 4:2:0 decoder's to IYUV or YV12): a plain copy
        // of the planes, without the scaler's own passes over them.
        const uint8_t* from[4] = {source[0], source[1], source[2], source[3]};
        av_image_copy(target, targetLines, from, sourceLines, format, width, height);
    } else if (!ConvertWithScaler(source, sourceLines, width, height, format, target,
                                  targetLines)) {
        return false;
    }

    // A picture without a time starts where the last one stopped. A decoded picture lasts one
    // frame length, as its packet's stop is not used here; a raw picture keeps its own stop when
    // it has one.
    if (time == kNoTime)
        time = mNextStart;
    *start = time;
    *stop = c.codec || c.rawStop == kNoTime ? time + mFrameLength : c.rawStop;
    mNextStart = *stop;
    return true;
}

bool VideoDecoder::ConvertWithScaler(uint8_t* const source[4], const int sourceLines[4], int width,
                                     int height, int format, uint8_t* const target[4],
                                     const int targetLines[4])
{
    Context& c = *mContext;
    // The scaler is kept from picture to picture and rebuilt only for a new source size or format.
    // A failed build leaves it null, so the next picture tries again.
    if (!c.scale || c.scaleWidth != width || c.scaleHeight != height || c.scaleFormat != format) {
        c.scale.reset(sws_getContext(width, height, static_cast<AVPixelFormat>(format), width,
                                     height, FindRawVideo(mOutput)->pixelFormat, SWS_POINT, nullptr,
                                     nullptr, nullptr));
        c.scaleWidth = width, c.scaleHeight = height,
        c.scaleFormat = static_cast<AVPixelFormat>(format);
        if (!c.scale)
            return Fail(&mLastError, "no conversion to the output layout");
    }
    sws_scale(c.scale.get(), source, sourceLines, 0, height, target, targetLines);
    return true;
}

} // namespace av
