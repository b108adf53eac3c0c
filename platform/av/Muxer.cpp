/*
 * Packs already encoded or raw streams into a container through FFmpeg, with the output bytes
 * going to a ByteSink. The calls run in a fixed order: AddStream for each stream, Begin for the
 * header, Write for the packets, Finish for the trailer; mBegun and mFinished enforce it.
 * AddStream turns a StreamInfo into FFmpeg's codec parameters, and Write converts 100-ns times
 * into the stream's time base. mNextTime remembers per stream where its last packet ended, for
 * packets that come without a start.
 */
#include "platform/av/Muxer.h"

#include <climits>
#include <cstring>

#include "platform/av/AvHandles.h"
#include "platform/av/AvIo.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace av {
namespace {

constexpr AVRational kUnits = {1, static_cast<int>(kUnitsPerSecond)};

// The codec a stream description names.
AVCodecID CodecOf(const StreamInfo& s)
{
    // A raw layout wins over the FourCC. AV_CODEC_ID_NONE makes AddStream refuse the stream
    // without asking FFmpeg.
    if (s.kind == MediaKind::Video)
        return s.rawVideo != RawVideo::None ? AV_CODEC_ID_RAWVIDEO : VideoCodecFromFourCC(s.fourCC);
    if (s.kind == MediaKind::Audio)
        return AudioCodecFromTag(s.formatTag, s.bitsPerSample);
    return AV_CODEC_ID_NONE;
}

// Sound-only containers take no pictures (FFmpeg's MP3 muxer would take one as cover art).
bool KindFits(MuxFormat format, MediaKind kind)
{
    if (kind == MediaKind::Other)
        return false;
    // Avi, Dv and Asf pass for both kinds here; whether the codec itself fits is decided
    // separately in AddStream.
    return kind == MediaKind::Audio ||
           (format != MuxFormat::Wav && format != MuxFormat::Mp3 && format != MuxFormat::Ogg);
}

} // namespace

const char* MuxerName(MuxFormat format)
{
    switch (format) {
    case MuxFormat::Avi:
        return "avi";
    case MuxFormat::Dv:
        return "dv";
    case MuxFormat::Wav:
        return "wav";
    case MuxFormat::Mp3:
        return "mp3";
    case MuxFormat::Ogg:
        return "ogg";
    case MuxFormat::Asf:
        return "asf";
    }
    return "";
}

bool MuxerWantsGlobalHeaders(MuxFormat format)
{
    const AVOutputFormat* f = av_guess_format(MuxerName(format), nullptr, nullptr);
    return f && (f->flags & AVFMT_GLOBALHEADER);
}

// The destructor body frees the output before the members go, so the IoContext it points to is
// still alive at that moment. avformat_free_context accepts null, which covers a failed allocation
// in Create.
struct Muxer::Context {
    IoContext io; // destroyed after output, which writes through it
    AVFormatContext* output = nullptr;
    Packet packet = MakePacket();
    ~Context() { avformat_free_context(output); }
};

Muxer::Muxer() : mContext(std::make_unique<Context>()) {}

Muxer::~Muxer() = default;

std::unique_ptr<Muxer> Muxer::Create(MuxFormat format, ByteSink* sink, std::string* error)
{
    if (!sink) {
        Fail(error, "no sink");
        return nullptr;
    }
    std::unique_ptr<Muxer> muxer(new Muxer);
    muxer->mFormat = format;
    Context& c = *muxer->mContext;
    if (int r = avformat_alloc_output_context2(&c.output, nullptr, MuxerName(format), nullptr);
        r < 0 || !c.output) {
        Fail(error, std::string("no muxer ") + MuxerName(format));
        return nullptr;
    }
    c.io = MakeWriteContext(sink);
    if (!c.io || !c.packet) {
        Fail(error, "out of memory");
        return nullptr;
    }
    // The custom flag tells FFmpeg that the I/O context belongs to the caller, so it neither opens
    // nor closes it; Context keeps the ownership.
    c.output->pb = c.io.get();
    c.output->flags |= AVFMT_FLAG_CUSTOM_IO;
    return muxer;
}

std::unique_ptr<Muxer> Muxer::CreateFile(MuxFormat format, const std::string& path,
                                         std::string* error)
{
    std::unique_ptr<ByteSink> sink = CreateFileSink(path);
    if (!sink) {
        Fail(error, "cannot create " + path);
        return nullptr;
    }
    // The muxer borrows the sink while it is being created and takes ownership only on success;
    // moving the unique_ptr leaves the sink's address unchanged. On failure the local sink is
    // destroyed on return.
    std::unique_ptr<Muxer> muxer = Create(format, sink.get(), error);
    if (muxer)
        muxer->mOwnedSink = std::move(sink);
    return muxer;
}

int Muxer::AddStream(const StreamInfo& s)
{
    AVFormatContext* output = mContext->output;
    if (mBegun) {
        Fail(&mLastError, "streams are added before the header");
        return -1;
    }
    const AVCodecID id = CodecOf(s);
    // FFmpeg answers 1 (holds it), 0 (cannot) or an error when it does not know; then its
    // default codecs are the ones it holds.
    const int known = id == AV_CODEC_ID_NONE
                          ? 0
                          : avformat_query_codec(output->oformat, id, FF_COMPLIANCE_NORMAL);
    // Example: a negative answer for a codec that is the muxer's default sound codec still counts
    // as held, while a plain 0 is final.
    const bool holds =
        known == 1 ||
        (known < 0 && (id == output->oformat->audio_codec || id == output->oformat->video_codec));
    if (!holds || !KindFits(mFormat, s.kind)) {
        Fail(&mLastError, std::string(output->oformat->name) + " cannot hold " + s.codecName);
        return -1;
    }
    // Everything is checked before the stream is made, so a refused stream leaves no trace.
    const RawVideoFormat* raw = s.kind == MediaKind::Video ? FindRawVideo(s.rawVideo) : nullptr;
    if (s.kind == MediaKind::Video) {
        if (!UsablePictureSize(s.width, s.height) || s.rateNumerator <= 0 ||
            s.rateDenominator <= 0) {
            Fail(&mLastError, "unusable picture size or rate");
            return -1;
        }
        // The first raw RGB stream fixes the order in mBottomUpRgb. After a bottom-up one, a
        // top-down RGB stream is refused, but raw layouts that are not RGB are not compared.
        if (raw && raw->rgb && mRawRgbStreams > 0 && s.bottomUp != mBottomUpRgb) {
            Fail(&mLastError, "raw RGB streams of one AVI share one row order");
            return -1;
        }
    } else if (s.sampleRate <= 0 || s.channels <= 0 || s.channels > 16) {
        Fail(&mLastError, "unusable sound format");
        return -1;
    }
    AVStream* stream = avformat_new_stream(output, nullptr);
    if (!stream) {
        Fail(&mLastError, "out of memory");
        return -1;
    }
    AVCodecParameters* p = stream->codecpar;
    p->codec_id = id;
    p->bit_rate = s.bitRate;
    if (s.kind == MediaKind::Video) {
        p->codec_type = AVMEDIA_TYPE_VIDEO;
        p->width = s.width;
        p->height = s.height;
        p->bits_per_coded_sample = s.bitsPerSample;
        // One tick is one frame: 30000/1001 frames a second gives a time base of 1001/30000. This
        // is a request only, as FFmpeg may choose another base when the header is written.
        stream->time_base = AVRational{s.rateDenominator, s.rateNumerator};
        stream->avg_frame_rate = AVRational{s.rateNumerator, s.rateDenominator};
        stream->r_frame_rate = stream->avg_frame_rate;
        if (raw) {
            if (raw->rgb) {
                ++mRawRgbStreams;
                mBottomUpRgb = s.bottomUp;
            }
            p->format = raw->pixelFormat;
            p->codec_tag = raw->compression;
        }
        // The DV muxer picks its system by the picture's sampling: NTSC is 4:1:1, PAL 4:2:0.
        if (id == AV_CODEC_ID_DVVIDEO)
            p->format = s.height == 480 ? AV_PIX_FMT_YUV411P : AV_PIX_FMT_YUV420P;
    } else {
        p->codec_type = AVMEDIA_TYPE_AUDIO;
        p->sample_rate = s.sampleRate;
        av_channel_layout_default(&p->ch_layout, s.channels);
        p->block_align = s.blockAlign;
        p->frame_size = s.frameSize;
        p->bits_per_coded_sample = s.bitsPerSample;
        stream->time_base = AVRational{1, s.sampleRate};
    }
    // Our FourCC or tag when the container knows it for this codec; else the container's own.
    const uint32_t tag = s.kind == MediaKind::Video ? s.fourCC : s.formatTag;
    // This can replace the raw layout's compression set above. A tag the container lists for a
    // different codec is not used, as players would pick the wrong decoder by it.
    if (output->oformat->codec_tag && tag && av_codec_get_id(output->oformat->codec_tag, tag) == id)
        p->codec_tag = tag;
    if (!CopyExtradata(s.extradata, &p->extradata, &p->extradata_size)) {
        mBroken = true; // the stream exists without its headers: the file cannot be begun
        Fail(&mLastError, "out of memory");
        return -1;
    }
    // Pushed only for a complete stream. A half-made one sets mBroken and Begin refuses, so once
    // writing starts mNextTime has one entry for each of FFmpeg's streams and Write can index both
    // alike.
    mNextTime.push_back(0);
    return stream->index;
}

bool Muxer::Begin()
{
    if (mBegun)
        return Fail(&mLastError, "the header is written once");
    if (mContext->output->nb_streams == 0 || mBroken)
        return Fail(&mLastError, mBroken ? "a stream could not be added whole" : "no streams");
    // AVI states the row order of raw RGB once for the file; FFmpeg writes top-down unless told.
    AVDictionary* options = nullptr;
    if (mFormat == MuxFormat::Avi && mBottomUpRgb)
        av_dict_set(&options, "flipped_raw_rgb", "1", 0);
    // FFmpeg takes out the options it used and leaves the rest in the dictionary, so it is freed
    // on success and failure alike. mBegun is set only after success, which keeps Write and Finish
    // from touching a container without a header.
    const int r = avformat_write_header(mContext->output, &options);
    av_dict_free(&options);
    if (r < 0)
        return Fail(&mLastError, "the container refused the streams: " + ErrorText(r));
    mBegun = true;
    return true;
}

bool Muxer::Write(int index, const MediaPacket& packet)
{
    return Write(index, MediaPacketView{packet.data.data(), packet.data.size(), packet.start,
                                        packet.stop, packet.keyFrame});
}

bool Muxer::Write(int index, const MediaPacketView& packet)
{
    Context& c = *mContext;
    if (!mBegun || mFinished)
        return Fail(&mLastError, "no header written, or already finished");
    if (index < 0 || static_cast<unsigned>(index) >= c.output->nb_streams)
        return Fail(&mLastError, "no such stream");
    // An empty packet succeeds without being written and leaves mNextTime alone.
    if (packet.size == 0 || packet.data == nullptr)
        return true;
    // FFmpeg takes the size as an int and adds padding behind the data, so both together must stay
    // within INT_MAX.
    if (packet.size > static_cast<size_t>(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return Fail(&mLastError, "the packet is too large");
    AVStream* stream = c.output->streams[index];
    AVPacket* p = c.packet.get();
    if (av_new_packet(p, static_cast<int>(packet.size)) < 0)
        return Fail(&mLastError, "out of memory");
    std::memcpy(p->data, packet.data, packet.size);
    int64_t& next = mNextTime[static_cast<size_t>(index)];
    const int64_t start = packet.start != kNoTime ? packet.start : next;
    p->stream_index = index;
    // The time base is read from the stream on each call because Begin may have changed it.
    // Decoding and presentation times are equal, so a stream's packets have to arrive with rising
    // starts; FFmpeg refuses decoding times that go back.
    p->pts = p->dts = av_rescale_q(start, kUnits, stream->time_base);
    // The duration is the difference of two rounded times, so adjoining packets meet without gaps.
    // At a base of 1/48000, a packet from 0 to 213,333 units ends at 1023.998, rounded to 1024
    // ticks.
    if (packet.stop != kNoTime && packet.stop > start)
        p->duration = av_rescale_q(packet.stop, kUnits, stream->time_base) - p->pts;
    else if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        p->duration = 1;
    // A known stop is kept exactly as given, so rounding to ticks does not build up over packets
    // that come without a start.
    next = packet.stop != kNoTime && packet.stop > start
               ? packet.stop
               : av_rescale_q(p->pts + p->duration, stream->time_base, kUnits);
    if (packet.keyFrame || stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        p->flags |= AV_PKT_FLAG_KEY;
    const int r = av_interleaved_write_frame(c.output, p); // takes the packet's data
    // FFmpeg may queue this packet and write earlier ones, so a failure can belong to a previous
    // call. The sink's state is checked as well because r can be fine while the bytes did not get
    // out; EIO then stands in for the missing code.
    if (r < 0 || WriteFailed(c.io.get()))
        return Fail(&mLastError,
                    "the packet could not be written: " + ErrorText(r < 0 ? r : AVERROR(EIO)));
    return true;
}

bool Muxer::Finish()
{
    Context& c = *mContext;
    if (!mBegun || mFinished)
        return Fail(&mLastError, "no header written, or already finished");
    // Set before the trailer is tried: even after a failure a second Finish or another Write is
    // refused, as FFmpeg's trailer may be written only once.
    mFinished = true;
    const int r = av_write_trailer(c.output);
    // Pushes the buffered bytes to the sink first, so that the check below also covers the last of
    // them.
    avio_flush(c.io.get());
    if (r < 0 || WriteFailed(c.io.get()))
        return Fail(&mLastError,
                    "the file could not be finished: " + ErrorText(r < 0 ? r : AVERROR(EIO)));
    return true;
}

} // namespace av
