#include "platform/av/TestClips.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/av/AvHandles.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace av::testing {
namespace {

bool Fail(std::string* error, const std::string& what, int code = 0)
{
    if (error)
        *error = code ? what + ": " + ErrorText(code) : what;
    return false;
}

// One encoder feeding one stream of the muxer.
struct Track {
    CodecContext codec;
    AVStream* stream = nullptr;
    Frame frame;
    Scale scale;       // video: from the generated YUV 4:2:0 picture to the encoder's format
    Frame source;      // video: the generated picture
    Resample resample; // audio: from generated 16-bit interleaved samples
    int64_t next = 0;  // next frame index (video) or sample index (audio)
    int64_t limit = 0; // frames or samples to produce
    bool flushed = false;

    double NextSeconds() const { return static_cast<double>(next) * av_q2d(codec->time_base); }
    bool Done() const { return next >= limit; }
};

AVPixelFormat EncoderPixelFormat(const AVCodec* encoder, const ClipSpec& recipe)
{
    if (encoder->id == AV_CODEC_ID_RAWVIDEO)
        return AV_PIX_FMT_BGR24;
    if (encoder->id == AV_CODEC_ID_DVVIDEO)
        return recipe.height == 576 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P;
    return encoder->pix_fmts ? encoder->pix_fmts[0] : AV_PIX_FMT_YUV420P;
}

bool OpenVideo(AVFormatContext* muxer, const ClipSpec& recipe, Track* track, std::string* error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(recipe.videoCodec.c_str());
    if (!encoder)
        return Fail(error, "no video encoder " + recipe.videoCodec);
    track->codec.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* c = track->codec.get();
    c->width = recipe.width;
    c->height = recipe.height;
    c->time_base = AVRational{recipe.rateDenominator, recipe.rateNumerator};
    c->framerate = AVRational{recipe.rateNumerator, recipe.rateDenominator};
    c->pix_fmt = EncoderPixelFormat(encoder, recipe);
    c->gop_size = 12;
    c->bit_rate = 800000;
    c->thread_count = 1;
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(c, encoder, nullptr); r < 0)
        return Fail(error, "cannot open " + recipe.videoCodec, r);
    track->stream = avformat_new_stream(muxer, nullptr);
    track->stream->time_base = c->time_base;
    avcodec_parameters_from_context(track->stream->codecpar, c);
    track->frame = MakeFrame();
    track->frame->format = c->pix_fmt;
    track->frame->width = c->width;
    track->frame->height = c->height;
    track->source = MakeFrame();
    track->source->format = AV_PIX_FMT_YUV420P;
    track->source->width = c->width;
    track->source->height = c->height;
    if (av_frame_get_buffer(track->frame.get(), 0) < 0 ||
        av_frame_get_buffer(track->source.get(), 0) < 0)
        return Fail(error, "no memory for frames");
    track->scale.reset(sws_getContext(c->width, c->height, AV_PIX_FMT_YUV420P, c->width, c->height,
                                      c->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr));
    if (!track->scale)
        return Fail(error, "no picture conversion to the encoder's format");
    track->limit = recipe.frames;
    return true;
}

bool OpenAudio(AVFormatContext* muxer, const ClipSpec& recipe, Track* track, std::string* error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(recipe.audioCodec.c_str());
    if (!encoder)
        return Fail(error, "no audio encoder " + recipe.audioCodec);
    track->codec.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* c = track->codec.get();
    c->sample_rate = recipe.sampleRate;
    av_channel_layout_default(&c->ch_layout, recipe.channels);
    c->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->time_base = AVRational{1, recipe.sampleRate};
    c->bit_rate = 128000;
    c->thread_count = 1;
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(c, encoder, nullptr); r < 0)
        return Fail(error, "cannot open " + recipe.audioCodec, r);
    track->stream = avformat_new_stream(muxer, nullptr);
    track->stream->time_base = c->time_base;
    avcodec_parameters_from_context(track->stream->codecpar, c);

    const bool variable =
        c->frame_size == 0 || (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    track->frame = MakeFrame();
    track->frame->format = c->sample_fmt;
    track->frame->sample_rate = c->sample_rate;
    track->frame->nb_samples = variable ? 1024 : c->frame_size;
    av_channel_layout_copy(&track->frame->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(track->frame.get(), 0) < 0)
        return Fail(error, "no memory for samples");
    SwrContext* resample = nullptr;
    if (swr_alloc_set_opts2(&resample, &c->ch_layout, c->sample_fmt, c->sample_rate, &c->ch_layout,
                            AV_SAMPLE_FMT_S16, c->sample_rate, 0, nullptr) < 0 ||
        swr_init(resample) < 0) {
        swr_free(&resample);
        return Fail(error, "no sample conversion to the encoder's format");
    }
    track->resample.reset(resample);
    const double seconds =
        recipe.videoCodec.empty()
            ? 1.0
            : static_cast<double>(recipe.frames) * recipe.rateDenominator / recipe.rateNumerator;
    track->limit = static_cast<int64_t>(seconds * recipe.sampleRate);
    return true;
}

// A diagonal gradient that moves two pixels a frame, with slowly turning colour.
void FillPicture(Track* track)
{
    AVFrame* s = track->source.get();
    const int t = static_cast<int>(track->next);
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            s->data[0][y * s->linesize[0] + x] = static_cast<uint8_t>(16 + (x + y + 2 * t) % 220);
    for (int y = 0; y < s->height / 2; ++y)
        for (int x = 0; x < s->width / 2; ++x) {
            s->data[1][y * s->linesize[1] + x] =
                static_cast<uint8_t>(128 + 40 * std::sin((x + t) * 0.1));
            s->data[2][y * s->linesize[2] + x] =
                static_cast<uint8_t>(128 + 40 * std::cos((y + t) * 0.1));
        }
    av_frame_make_writable(track->frame.get());
    sws_scale(track->scale.get(), s->data, s->linesize, 0, s->height, track->frame->data,
              track->frame->linesize);
    track->frame->pts = track->next++;
}

// A 440 Hz tone, the same on every channel.
void FillSamples(Track* track)
{
    AVFrame* f = track->frame.get();
    const int channels = f->ch_layout.nb_channels;
    const int count =
        static_cast<int>(std::min<int64_t>(f->nb_samples, track->limit - track->next));
    std::vector<int16_t> samples(static_cast<size_t>(count * channels));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(track->next + i) / f->sample_rate;
        const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
        for (int ch = 0; ch < channels; ++ch)
            samples[static_cast<size_t>(i * channels + ch)] = v;
    }
    av_frame_make_writable(f);
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples.data())};
    swr_convert(track->resample.get(), f->data, count, in, count);
    if (count < f->nb_samples) // silence after the end of the tone
        av_samples_set_silence(f->data, count, f->nb_samples - count, channels,
                               static_cast<AVSampleFormat>(f->format));
    f->pts = track->next;
    track->next += f->nb_samples;
}

// Sends one frame (or the flush when frame is null) and writes every packet that comes out.
bool Encode(AVFormatContext* muxer, Track* track, const AVFrame* frame, std::string* error)
{
    if (int r = avcodec_send_frame(track->codec.get(), frame); r < 0)
        return Fail(error, "encoder refused a frame", r);
    Packet packet = MakePacket();
    for (;;) {
        const int r = avcodec_receive_packet(track->codec.get(), packet.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return Fail(error, "encoder failed", r);
        // A frame lasts one tick of the encoder's clock; without it QuickTime's last frame has no
        // length.
        if (packet->duration == 0 && track->codec->codec_type == AVMEDIA_TYPE_VIDEO)
            packet->duration = 1;
        av_packet_rescale_ts(packet.get(), track->codec->time_base, track->stream->time_base);
        packet->stream_index = track->stream->index;
        if (int w = av_interleaved_write_frame(muxer, packet.get()); w < 0)
            return Fail(error, "muxer refused a packet", w);
    }
}

} // namespace

bool WriteClip(const ClipSpec& recipe, const std::string& path, std::string* error)
{
    av_log_set_level(AV_LOG_ERROR); // encoders' chatter would bury the tests' own output
    AVFormatContext* raw = nullptr;
    if (int r =
            avformat_alloc_output_context2(&raw, nullptr, recipe.container.c_str(), path.c_str());
        r < 0)
        return Fail(error, "no muxer " + recipe.container, r);
    OutputFormat muxer(raw);
    std::vector<Track> tracks(2);
    Track* video = recipe.videoCodec.empty() ? nullptr : &tracks[0];
    Track* audio = recipe.audioCodec.empty() ? nullptr : &tracks[1];
    if (video && !OpenVideo(raw, recipe, video, error))
        return false;
    if (audio && !OpenAudio(raw, recipe, audio, error))
        return false;
    if (!(raw->oformat->flags & AVFMT_NOFILE))
        if (int r = avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE); r < 0)
            return Fail(error, "cannot create " + path, r);
    if (int r = avformat_write_header(raw, nullptr); r < 0)
        return Fail(error, "muxer refused the streams", r);

    // Interleave by time: always feed the stream that is furthest behind.
    for (;;) {
        Track* next = nullptr;
        for (Track* t : {video, audio})
            if (t && !t->Done() && (!next || t->NextSeconds() < next->NextSeconds()))
                next = t;
        if (!next)
            break;
        next == video ? FillPicture(next) : FillSamples(next);
        if (!Encode(raw, next, next->frame.get(), error))
            return false;
    }
    for (Track* t : {video, audio})
        if (t && !Encode(raw, t, nullptr, error))
            return false;
    if (int r = av_write_trailer(raw); r < 0)
        return Fail(error, "muxer could not finish the file", r);
    return true;
}

namespace {

bool ReadAll(const std::string& path, std::vector<char>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteAll(const std::string& path, const char* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

} // namespace

bool WriteTruncatedCopy(const std::string& source, const std::string& target, double fraction)
{
    std::vector<char> bytes;
    if (!ReadAll(source, &bytes))
        return false;
    const double kept = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(bytes.size());
    return WriteAll(target, bytes.data(), static_cast<size_t>(kept));
}

bool WriteCorruptCopy(const std::string& source, const std::string& target, unsigned seed)
{
    std::vector<char> bytes;
    if (!ReadAll(source, &bytes))
        return false;
    std::mt19937 random(seed);
    for (size_t i = bytes.size() / 4; i < bytes.size() * 3 / 4; ++i)
        bytes[i] = static_cast<char>(random());
    return WriteAll(target, bytes.data(), bytes.size());
}

std::vector<NamedClip> StandardClips()
{
    auto clip = [](std::string container, std::string video, std::string audio) {
        ClipSpec recipe;
        recipe.container = std::move(container);
        recipe.videoCodec = std::move(video);
        recipe.audioCodec = std::move(audio);
        return recipe;
    };
    ClipSpec dvPal = clip("avi", "dvvideo", "pcm_s16le");
    dvPal.width = 720, dvPal.height = 576, dvPal.frames = 10, dvPal.sampleRate = 48000;
    ClipSpec rawDv = dvPal;
    rawDv.container = "dv";
    ClipSpec wav = clip("wav", "", "pcm_s16le");

    return {
        {"uncompressed.avi", clip("avi", "rawvideo", "pcm_s16le")},
        {"uncompressed-silent.avi", clip("avi", "rawvideo", "")},
        {"mjpeg.avi", clip("avi", "mjpeg", "pcm_s16le")},
        {"dv.avi", dvPal},
        {"mpeg1.mpg", clip("mpeg", "mpeg1video", "mp2")},
        {"mpeg2.mpg", clip("vob", "mpeg2video", "mp2")},
        {"mpeg2-silent.mpg", clip("vob", "mpeg2video", "")},
        {"tone.wav", wav},
        {"wmv.wmv", clip("asf", "wmv2", "wmav2")},
        {"quicktime.mov", clip("mov", "mjpeg", "pcm_s16le")},
        {"mpeg4.mp4", clip("mp4", "mpeg4", "aac")},
        {"theora.ogg", clip("ogg", "libtheora", "libvorbis")},
        {"camcorder.dv", rawDv},
        {"tone.ac3", clip("ac3", "", "ac3")},
    };
}

} // namespace av::testing
