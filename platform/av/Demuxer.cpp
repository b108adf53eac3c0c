/*
 * Opens a container from a ByteSource through FFmpeg, describes its streams and hands out their
 * packets with times in kUnits. The ways of opening meet in OpenWith, which probes the data,
 * checks the expected kind, opens the input and calls DescribeStreams. That step marks the streams
 * the engine cannot use, and ReadPacket and FirstStream rely on those marks. Packet times count
 * from mStartTime, and Seek adds it back to reach the container's own times. Reading and seeking
 * share one input position and one count of consecutive errors.
 */
#include "platform/av/Demuxer.h"

#include <algorithm>
#include <cstring>

#include "platform/av/AvIo.h"

namespace av {
namespace {

constexpr AVRational kUnits = {1, static_cast<int>(kUnitsPerSecond)};
constexpr int kProbeBytes = 1 << 20;
constexpr int kMaxReadErrors = 8; // consecutive failures after which the data is given up

// MPEG-1 system and MPEG-2 program streams share FFmpeg's demuxer; the first pack header tells
// them apart ('0010' after the start code for MPEG-1, '01' for MPEG-2). A stream with no pack
// header in its first 64 KB is taken for a program stream of PES packets.
std::optional<Container> MpegKind(ByteSource* source)
{
    std::vector<uint8_t> head(64 * 1024);
    size_t done = 0;
    if (!source->ReadAt(0, head.data(), head.size(), &done))
        return std::nullopt;
    // Stops 4 bytes short of the data read, because the byte after the start code is needed too.
    // Only the first pack header counts: 0x21 & 0xF0 is 0x20, so MPEG-1; 0x44 & 0xC0 is 0x40, so
    // MPEG-2; a mark that fits neither gives no kind.
    for (size_t i = 0; i + 4 < done; ++i) {
        if (head[i] == 0 && head[i + 1] == 0 && head[i + 2] == 1 && head[i + 3] == 0xBA) {
            const uint8_t mark = head[i + 4];
            if ((mark & 0xF0) == 0x20)
                return Container::Mpeg1System;
            if ((mark & 0xC0) == 0x40)
                return Container::Mpeg2Program;
            return std::nullopt;
        }
    }
    return Container::Mpeg2Program;
}

// The first container that the demuxer's name belongs to decides. The two MPEG kinds share a name,
// so for them the data itself is read. Gives nullopt for a demuxer that matches no Container.
std::optional<Container> KindOf(const std::string& demuxer, ByteSource* source)
{
    for (Container kind : AllContainers())
        if (DemuxerBelongsTo(demuxer, kind))
            return kind == Container::Mpeg1System || kind == Container::Mpeg2Program
                       ? MpegKind(source)
                       : kind;
    return std::nullopt;
}

// Keeps "no time" apart from real values, since rescaling AV_NOPTS_VALUE would give a meaningless
// number. For example, 3600 in a base of 1/90000 becomes 400,000 units.
int64_t ToUnits(int64_t value, AVRational base)
{
    return value == AV_NOPTS_VALUE ? kNoTime : av_rescale_q(value, base, kUnits);
}

bool EndsWithBottomUp(const AVCodecParameters* p)
{
    static const char kMark[] = "BottomUp"; // FFmpeg's note that an AVI's RGB rows run upwards
    // The mark is 9 bytes, the 8 letters and their closing zero. The size is tested first, so the
    // comparison does not start before the data.
    return p->extradata_size >= 9 &&
           std::memcmp(p->extradata + p->extradata_size - 9, kMark, 9) == 0;
}

// Expects info->extradata and info->codecName to be filled already. Sets size, rate and picture
// type, then records the first reason found why the stream cannot be used.
void DescribeVideo(const AVStream* stream, StreamInfo* info)
{
    const AVCodecParameters* p = stream->codecpar;
    info->width = p->width;
    info->height = p->height;
    // The rate the container states for the pictures, else FFmpeg's reading of their times;
    // a header that states only nonsense (a cut file's time base taken for a rate) leaves none.
    bool rateStated = false;
    for (const AVRational rate : {stream->r_frame_rate, stream->avg_frame_rate}) {
        // A zero numerator means that no rate was stated, which is no fault. A rate that is stated
        // but implausible sets rateStated and leaves the search going, so the second rate can
        // still serve.
        if (rate.num == 0)
            continue;
        rateStated = true;
        if (PlausibleFrameRate(rate.num, rate.den)) {
            info->rateNumerator = rate.num;
            info->rateDenominator = rate.den;
            break;
        }
    }
    info->bitsPerSample = p->bits_per_coded_sample;
    if (p->codec_id == AV_CODEC_ID_RAWVIDEO) {
        RawVideo raw = RawVideoFromPixelFormat(static_cast<AVPixelFormat>(p->format));
        // When FFmpeg's pixel format has no counterpart here, the container's own tag and bit
        // count are tried.
        if (raw == RawVideo::None)
            raw = RawVideoFromHeader(p->codec_tag, static_cast<uint16_t>(p->bits_per_coded_sample));
        info->rawVideo = raw;
        if (const RawVideoFormat* f = FindRawVideo(raw)) {
            info->fourCC = f->compression;
            info->bitsPerSample = f->bitCount;
            info->bottomUp = f->rgb && EndsWithBottomUp(p);
            // Takes FFmpeg's mark off the copied extradata, so that only the container's own bytes
            // remain. The copy is as long as the data just tested, so it has at least 9 bytes.
            if (EndsWithBottomUp(p))
                info->extradata.resize(info->extradata.size() - 9);
        }
    } else {
        const AVCodecID id = p->codec_id;
        // The container's own tag is kept when it maps to the same codec, so variants of a FourCC
        // survive; otherwise the codec's usual one is used.
        info->fourCC =
            VideoCodecFromFourCC(p->codec_tag) == id ? p->codec_tag : FourCCFromVideoCodec(id);
    }
    if (!UsablePictureSize(info->width, info->height)) {
        info->usable = false;
        info->problem = "unusable picture size " + std::to_string(info->width) + "x" +
                        std::to_string(info->height);
    } else if (rateStated && info->rateNumerator == 0) {
        info->usable = false;
        info->problem = "no real frame rate";
    } else if (info->rawVideo == RawVideo::None && info->fourCC == 0) {
        info->usable = false;
        info->problem = "no video type for " + info->codecName;
    } else if (info->rawVideo != RawVideo::None) {
        PictureLayout layout;
        // Called only for its verdict: the computed layout is dropped, and a failure makes the
        // stream unusable.
        if (!ComputePictureLayout(info->rawVideo, info->width, info->height, &layout)) {
            info->usable = false;
            info->problem = "picture size does not fit its layout";
        }
    }
}

// Whether the container states its sound in a WAVEFORMATEX, whose block align then holds.
bool StatesWaveFormat(std::optional<Container> kind)
{
    return kind == Container::Avi || kind == Container::Wav || kind == Container::Asf;
}

// Fills in the sound format and judges it. The block align is passed to the check only when
// `waveFormat` says the container states one; otherwise -1 is passed in its place.
void DescribeAudio(const AVCodecParameters* p, bool waveFormat, StreamInfo* info)
{
    info->sampleRate = p->sample_rate;
    info->channels = p->ch_layout.nb_channels;
    info->bitsPerSample = p->bits_per_coded_sample;
    info->blockAlign = p->block_align;
    const AVCodecID id = p->codec_id;
    // The range test must come before the cast, which would cut a tag such as 0x10001 down to 1
    // and let it pass for another format. A tag that does not map back to the codec is replaced by
    // the codec's own.
    const bool ownTag =
        id != AV_CODEC_ID_NONE && p->codec_tag <= 0xFFFF &&
        AudioCodecFromTag(static_cast<uint16_t>(p->codec_tag), p->bits_per_coded_sample) == id;
    info->formatTag = ownTag ? static_cast<uint16_t>(p->codec_tag) : TagFromAudioCodec(id);
    if (!PlausibleSoundFormat(info->formatTag, info->sampleRate, info->channels,
                              info->bitsPerSample, waveFormat ? info->blockAlign : -1)) {
        info->usable = false;
        info->problem = "unusable sound format";
    } else if (info->formatTag == 0) {
        info->usable = false;
        info->problem = "no audio type for " + info->codecName;
    }
}

// FFmpeg's guess of the demuxer for the data behind `io`; null when it has none.
const AVInputFormat* ProbeFormat(AVIOContext* io)
{
    const AVInputFormat* format = nullptr;
    // Probing looks at no more than 1 MiB and rewinds `io` afterwards, so the same context can
    // then be opened from the start.
    if (av_probe_input_buffer2(io, &format, "", nullptr, 0, kProbeBytes) < 0)
        return nullptr;
    return format;
}

} // namespace

struct Demuxer::Context {
    IoContext io; // destroyed after input, which reads through it
    InputFormat input;
    Packet packet = MakePacket();
};

Demuxer::Demuxer() : mContext(std::make_unique<Context>()) {}

Demuxer::~Demuxer() = default;

std::unique_ptr<Demuxer> Demuxer::Open(ByteSource* source, Container kind, std::string* error)
{
    return OpenWith(source, kind, error);
}

std::unique_ptr<Demuxer> Demuxer::Probe(ByteSource* source, std::string* error)
{
    return OpenWith(source, std::nullopt, error);
}

// Probes only, without opening the streams, so a kind returned here does not promise that Open
// will succeed. Gives nullopt for a null or empty source, unrecognised data or a format with no
// Container.
std::optional<Container> Demuxer::DetectContainer(ByteSource* source)
{
    if (!source || source->Size() == 0)
        return std::nullopt;
    IoContext io = MakeReadContext(source);
    const AVInputFormat* format = io ? ProbeFormat(io.get()) : nullptr;
    return format ? KindOf(format->name, source) : std::nullopt;
}

std::unique_ptr<Demuxer> Demuxer::OpenFile(const std::string& path, std::optional<Container> kind,
                                           std::string* error)
{
    std::unique_ptr<ByteSource> source = OpenFileSource(path);
    if (!source) {
        Fail(error, "cannot open " + path);
        return nullptr;
    }
    std::unique_ptr<Demuxer> demuxer = OpenWith(source.get(), kind, error);
    if (demuxer)
        demuxer->mOwnedSource = std::move(source);
    return demuxer;
}

// Without `kind`, whatever FFmpeg recognises is accepted, even a format for which mKind stays
// empty. With it, the data must probe as exactly that kind. The source is not owned here and must
// outlive the demuxer; OpenFile hands its own over for that reason.
std::unique_ptr<Demuxer> Demuxer::OpenWith(ByteSource* source, std::optional<Container> kind,
                                           std::string* error)
{
    if (!source || source->Size() == 0) {
        Fail(error, "no data");
        return nullptr;
    }
    std::unique_ptr<Demuxer> demuxer(new Demuxer);
    Context& c = *demuxer->mContext;
    c.io = MakeReadContext(source);
    if (!c.io || !c.packet) {
        Fail(error, "out of memory");
        return nullptr;
    }
    const AVInputFormat* format = ProbeFormat(c.io.get());
    if (!format) {
        Fail(error, "not a known container");
        return nullptr;
    }
    demuxer->mDemuxerName = format->name;
    demuxer->mKind = KindOf(format->name, source);
    if (kind && demuxer->mKind != kind) {
        Fail(error, std::string("not ") + ContainerName(*kind) + " data (" + format->name + ")");
        return nullptr;
    }
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        Fail(error, "out of memory");
        return nullptr;
    }
    raw->pb = c.io.get();
    // Tells FFmpeg that `pb` belongs to the caller, so closing the input leaves it for the
    // context's `io` to free.
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (int r = avformat_open_input(&raw, "", format, nullptr); r < 0) { // frees raw on failure
        Fail(error, "cannot read the container: " + ErrorText(r));
        return nullptr;
    }
    c.input.reset(raw);
    // Reads ahead in the data to fill in parameters that the headers leave out; DescribeStreams
    // depends on them.
    if (int r = avformat_find_stream_info(raw, nullptr); r < 0) {
        Fail(error, "cannot read the streams: " + ErrorText(r));
        return nullptr;
    }
    demuxer->DescribeStreams();
    return demuxer;
}

// Runs once, after the stream information has been read. Settles the start time and duration of
// the file, describes each stream, then corrects the durations in an order that matters: the
// file's length first, then the streams that take it over.
void Demuxer::DescribeStreams()
{
    AVFormatContext* input = mContext->input.get();
    if (input->start_time != AV_NOPTS_VALUE && input->start_time > 0)
        mStartTime = av_rescale_q(input->start_time, AV_TIME_BASE_Q, kUnits);
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0)
        mDuration = av_rescale_q(input->duration, AV_TIME_BASE_Q, kUnits);
    if (!PlausibleDuration(mDuration))
        mDuration = 0; // not known rather than a damaged header's figure
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVCodecParameters* p = stream->codecpar;
        StreamInfo info;
        info.index = static_cast<int>(i);
        info.codecName = avcodec_get_name(p->codec_id);
        info.bitRate = p->bit_rate;
        if (p->extradata && p->extradata_size > 0)
            info.extradata.assign(p->extradata, p->extradata + p->extradata_size);
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            info.duration = ToUnits(stream->duration, stream->time_base);
        // A cover picture is stored as a video stream but holds a single still image, so it falls
        // through to the unusable streams.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            info.kind = MediaKind::Video;
            DescribeVideo(stream, &info);
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            info.kind = MediaKind::Audio;
            DescribeAudio(p, StatesWaveFormat(mKind), &info);
        } else {
            info.usable = false;
            info.problem = "neither video nor audio";
        }
        if (info.usable && !PlausibleDuration(info.duration)) {
            info.usable = false;
            info.problem = "no real duration";
        }
        // Unusable streams are kept as well, so that a position in mStreams equals FFmpeg's stream
        // index, which ReadPacket uses for its lookup.
        mStreams.push_back(std::move(info));
    }
    // A stream the engine cannot use (a damaged header among them) does not lengthen the file:
    // when some usable stream states its own length, the file lasts as long as the longest.
    int64_t usableLength = 0;
    bool unusable = false;
    for (const StreamInfo& info : mStreams) {
        unusable = unusable || !info.usable;
        if (info.usable)
            usableLength = std::max(usableLength, info.duration);
    }
    // If a damaged stream makes the file claim an hour while the longest usable stream states 10
    // seconds, the file lasts 10 seconds. When no usable stream states a length, the container's
    // figure stays.
    if (unusable && usableLength > 0)
        mDuration = usableLength;
    for (StreamInfo& info : mStreams)
        if (info.duration == 0)
            info.duration = mDuration;
}

const StreamInfo* Demuxer::FirstStream(MediaKind kind) const
{
    for (const StreamInfo& s : mStreams)
        if (s.kind == kind && s.usable)
            return &s;
    return nullptr;
}

// Loops until it has a packet of a usable stream, the end or too many errors. The data is copied
// into `packet`, so it stays valid after the next read.
Demuxer::Read Demuxer::ReadPacket(MediaPacket* packet)
{
    AVFormatContext* input = mContext->input.get();
    AVPacket* p = mContext->packet.get();
    for (;;) {
        av_packet_unref(p);
        const int r = av_read_frame(input, p);
        // A read error at the end of the data counts as End too, so a file cut off in the middle
        // of a packet finishes normally.
        if (r == AVERROR_EOF || (r < 0 && avio_feof(input->pb)))
            return Read::End;
        if (r == AVERROR(EAGAIN))
            continue;
        if (r < 0) {
            // Failures add up only while they follow one another: seven are skipped, the eighth
            // returns Error, and a packet that reads well sets the count back to 0.
            if (++mErrors >= kMaxReadErrors)
                return Read::Error;
            continue;
        }
        mErrors = 0;
        // FFmpeg may add streams while reading, and those have no entry in mStreams, so the index
        // is checked before it is used.
        if (p->stream_index < 0 || static_cast<size_t>(p->stream_index) >= mStreams.size() ||
            !mStreams[static_cast<size_t>(p->stream_index)].usable || p->size <= 0)
            continue;
        const AVRational base = input->streams[p->stream_index]->time_base;
        packet->stream = p->stream_index;
        packet->data.assign(p->data, p->data + p->size);
        // Presentation times only: a decoding time on a reordered stream would mislead the decoder.
        packet->start = p->pts == AV_NOPTS_VALUE ? kNoTime : ToUnits(p->pts, base) - mStartTime;
        // A stop time needs both a start and a positive duration; otherwise it is kNoTime.
        packet->stop = packet->start != kNoTime && p->duration > 0
                           ? packet->start + ToUnits(p->duration, base)
                           : kNoTime;
        packet->keyFrame = (p->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(p);
        return Read::Packet;
    }
}

// Moves the shared position for all streams, steering by FFmpeg's default stream. Negative times
// count as 0. With a base of 1/25 and a start time of 0, 5,000,000 units are 12.5 and become 12.
// False when there is no stream to steer by or FFmpeg cannot seek.
bool Demuxer::Seek(int64_t time)
{
    AVFormatContext* input = mContext->input.get();
    const int index = av_find_default_stream_index(input);
    if (index < 0)
        return false;
    // Rounded down in the stream's own time base, so a time between two frames finds the earlier
    // one.
    const int64_t target = av_rescale_q_rnd(std::max<int64_t>(time, 0) + mStartTime, kUnits,
                                            input->streams[index]->time_base, AV_ROUND_DOWN);
    mErrors = 0;
    // The backward flag asks for a key frame at or before the target, so the packets that follow
    // may start earlier than `time`.
    return av_seek_frame(input, index, target, AVSEEK_FLAG_BACKWARD) >= 0;
}

} // namespace av
