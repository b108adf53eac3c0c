/*
 * Decodes the chosen video and audio streams of one input and re-encodes them into one AVI muxer,
 * keeping the state of each stream in a Lane. Both lanes are opened first, because the muxer needs
 * its streams before the header is written. Then each packet read goes through Pump, which decodes
 * it and passes every frame to EncodeVideo or EncodeAudio, and these hand finished packets to
 * WritePackets. At the end the decoder is drained before its encoder, and the trailer comes last.
 * A failure travels back as false, with its reason written by Fail.
 */
#include "platform/av/bench/DirectTranscode.h"

#include <cmath>

#include "platform/av/AvHandles.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace av::bench {
namespace {

// Returns false so that a caller can report and leave in one statement. A code of 0 means there is
// no FFmpeg error to describe, and the message is then `what` alone.
bool Fail(std::string* error, const std::string& what, int code = 0)
{
    if (error)
        *error = code ? what + ": " + ErrorText(code) : what;
    return false;
}

// One decoder and the encoder it feeds.
struct Lane {
    int input = -1; // input stream index
    CodecContext decoder;
    CodecContext encoder;
    // Belongs to the muxer's stream list. WritePackets takes the packet's stream index and time
    // base from it.
    AVStream* output = nullptr;
    // Reused for every picture or block; Pump unreferences it after each one is encoded.
    Frame decoded = MakeFrame();
    // The video lane allocates its buffer once when it opens, while the audio lane takes a new
    // buffer for each block.
    Frame converted = MakeFrame();
    // Stays empty until a picture arrives that differs from the encoder in size or pixel format.
    Scale scale;
    Resample resample;
    // Doubles as the next timestamp: the encoder time bases are one picture and one sample, so a
    // count is also a time. At 1/25, picture 50 stands at 2 seconds.
    int64_t next = 0; // pictures or sample frames encoded so far
};

// Gives an empty handle on any failure, which the lane openers turn into their own message.
CodecContext OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecContext c(avcodec_alloc_context3(codec));
    if (!c || avcodec_parameters_to_context(c.get(), stream->codecpar) < 0)
        return nullptr;
    // Threading and the packet time base have to be set before avcodec_open2, which fixes the
    // thread setup.
    UseCodecThreads(c.get(), codec, 0);
    c->pkt_timebase = stream->time_base;
    return avcodec_open2(c.get(), codec, nullptr) < 0 ? nullptr : std::move(c);
}

// Empties the encoder after each send. EAGAIN means it wants more input and EOF that it is fully
// drained; both are normal ends here.
bool WritePackets(AVFormatContext* muxer, Lane* lane, std::string* error)
{
    Packet packet = MakePacket();
    for (;;) {
        const int r = avcodec_receive_packet(lane->encoder.get(), packet.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return Fail(error, "encoder failed", r);
        // The muxer may replace the stream's time base when it writes the header, so timestamps
        // are converted for each packet and not assumed equal to the encoder's.
        av_packet_rescale_ts(packet.get(), lane->encoder->time_base, lane->output->time_base);
        packet->stream_index = lane->output->index;
        // Takes over the packet's reference and leaves the packet blank, so the same one can be
        // filled again on the next turn.
        if (int w = av_interleaved_write_frame(muxer, packet.get()); w < 0)
            return Fail(error, "muxer refused a packet", w);
    }
}

// A null picture leaves `out` null, which tells the encoder to drain.
bool EncodeVideo(AVFormatContext* muxer, Lane* lane, const AVFrame* picture, std::string* error)
{
    AVCodecContext* e = lane->encoder.get();
    AVFrame* out = nullptr;
    if (picture) {
        if (picture->format == e->pix_fmt && picture->width == e->width &&
            picture->height == e->height) {
            // Skips the copy when the picture already fits. Only its timestamp is overwritten
            // below, and Pump discards the frame afterwards.
            out = const_cast<AVFrame*>(picture);
        } else {
            if (!lane->scale)
                lane->scale.reset(sws_getContext(
                    picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                    e->width, e->height, e->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr));
            // The encoder may still hold a reference to the previous picture, for instance while
            // its threads work on it. This gives the frame a fresh buffer in that case, so that
            // scaling does not overwrite a picture in use.
            av_frame_make_writable(lane->converted.get());
            sws_scale(lane->scale.get(), picture->data, picture->linesize, 0, picture->height,
                      lane->converted->data, lane->converted->linesize);
            out = lane->converted.get();
        }
        out->pts = lane->next++;
    }
    if (int r = avcodec_send_frame(e, out); r < 0)
        return Fail(error, "video encoder refused a picture", r);
    return WritePackets(muxer, lane, error);
}

bool EncodeAudio(AVFormatContext* muxer, Lane* lane, const AVFrame* block, std::string* error)
{
    AVCodecContext* e = lane->encoder.get();
    if (!block) {
        if (int r = avcodec_send_frame(e, nullptr); r < 0)
            return Fail(error, "audio encoder refused the end", r);
        return WritePackets(muxer, lane, error);
    }
    AVFrame* out = lane->converted.get();
    // Clears the format, rate and layout along with the old buffer, so they are set again before
    // av_frame_get_buffer, which sizes the new one from them.
    av_frame_unref(out);
    out->format = e->sample_fmt;
    out->sample_rate = e->sample_rate;
    av_channel_layout_copy(&out->ch_layout, &e->ch_layout);
    // An upper bound used to size the buffer; the count swr_convert really produced replaces it
    // below.
    out->nb_samples = swr_get_out_samples(lane->resample.get(), block->nb_samples);
    if (out->nb_samples <= 0)
        return true;
    if (av_frame_get_buffer(out, 0) < 0)
        return Fail(error, "no memory for samples");
    const int made =
        swr_convert(lane->resample.get(), out->data, out->nb_samples,
                    const_cast<const uint8_t**>(block->extended_data), block->nb_samples);
    if (made <= 0)
        return true;
    out->nb_samples = made;
    // The time base is one sample: after two blocks of 1152 samples the third starts at 2304.
    out->pts = lane->next;
    lane->next += made;
    if (int r = avcodec_send_frame(e, out); r < 0)
        return Fail(error, "audio encoder refused samples", r);
    return WritePackets(muxer, lane, error);
}

bool OpenVideoLane(const AVStream* in, AVFormatContext* muxer, Lane* lane, std::string* error)
{
    lane->decoder = OpenDecoder(in);
    if (!lane->decoder)
        return Fail(error, "no video decoder");
    const AVCodec* dv = avcodec_find_encoder(AV_CODEC_ID_DVVIDEO);
    lane->encoder.reset(avcodec_alloc_context3(dv));
    AVCodecContext* e = lane->encoder.get();
    const AVRational rate = in->avg_frame_rate.num ? in->avg_frame_rate : in->r_frame_rate;
    // Picks the nearer of the two DV rates, so the border is about 27.5. A 24 fps source is 5.97
    // from NTSC and 1 from PAL and becomes PAL; 30 fps becomes NTSC. With no rate in either field
    // the comparison is false and PAL is used.
    const bool ntsc = std::fabs(av_q2d(rate) - 30000.0 / 1001) < std::fabs(av_q2d(rate) - 25.0);
    e->width = 720;
    e->height = ntsc ? 480 : 576;
    e->pix_fmt = ntsc ? AV_PIX_FMT_YUV411P : AV_PIX_FMT_YUV420P;
    e->time_base = ntsc ? AVRational{1001, 30000} : AVRational{1, 25};
    e->framerate = av_inv_q(e->time_base);
    UseCodecThreads(e, dv, 0);
    if (int r = avcodec_open2(e, dv, nullptr); r < 0)
        return Fail(error, "cannot open the DV encoder", r);
    lane->output = avformat_new_stream(muxer, nullptr);
    lane->output->time_base = e->time_base;
    // Copied only after avcodec_open2, since opening can fill in parameters the muxer needs.
    avcodec_parameters_from_context(lane->output->codecpar, e);
    lane->converted->format = e->pix_fmt;
    lane->converted->width = e->width;
    lane->converted->height = e->height;
    if (av_frame_get_buffer(lane->converted.get(), 0) < 0)
        return Fail(error, "no memory for pictures");
    return true;
}

bool OpenAudioLane(const AVStream* in, AVFormatContext* muxer, Lane* lane, std::string* error)
{
    lane->decoder = OpenDecoder(in);
    if (!lane->decoder)
        return Fail(error, "no audio decoder");
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    lane->encoder.reset(avcodec_alloc_context3(pcm));
    AVCodecContext* e = lane->encoder.get();
    AVCodecContext* d = lane->decoder.get();
    // Rate and layout are taken from the decoder, so the resampler set up below changes only the
    // sample format and its interleaving.
    e->sample_rate = d->sample_rate;
    av_channel_layout_copy(&e->ch_layout, &d->ch_layout);
    e->sample_fmt = AV_SAMPLE_FMT_S16;
    e->time_base = AVRational{1, e->sample_rate};
    UseCodecThreads(e, pcm, 0);
    if (int r = avcodec_open2(e, pcm, nullptr); r < 0)
        return Fail(error, "cannot open the PCM encoder", r);
    lane->output = avformat_new_stream(muxer, nullptr);
    lane->output->time_base = e->time_base;
    avcodec_parameters_from_context(lane->output->codecpar, e);
    SwrContext* swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &e->ch_layout, e->sample_fmt, e->sample_rate, &d->ch_layout,
                            d->sample_fmt, d->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return Fail(error, "no sample conversion");
    }
    // The lane takes ownership only once swr_init has succeeded; until then the failure branch
    // frees the context.
    lane->resample.reset(swr);
    return true;
}

// Decodes what the decoder has and encodes it; `packet` null drains the decoder.
bool Pump(AVFormatContext* muxer, Lane* lane, bool video, const AVPacket* packet,
          std::string* error)
{
    // A refused data packet is passed over and the conversion goes on, while a refused drain is an
    // error. EOF on a drain only means that the decoder had already been told.
    const int sent = avcodec_send_packet(lane->decoder.get(), packet);
    if (sent < 0 && sent != AVERROR_EOF && packet == nullptr)
        return Fail(error, "decoder refused the end", sent);
    for (;;) {
        const int r = avcodec_receive_frame(lane->decoder.get(), lane->decoded.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return true; // a damaged packet: skipped, as a decoder filter would
        const bool ok = video ? EncodeVideo(muxer, lane, lane->decoded.get(), error)
                              : EncodeAudio(muxer, lane, lane->decoded.get(), error);
        // The encoder keeps its own reference if it needs the data, so the frame is released
        // whether or not encoding succeeded.
        av_frame_unref(lane->decoded.get());
        if (!ok)
            return false;
    }
}

} // namespace

bool DirectTranscode(const std::string& inputPath, const std::string& outputPath,
                     TranscodeCounts* counts, std::string* error)
{
    InputFormat input = OpenInput(inputPath);
    if (!input)
        return Fail(error, "cannot read " + inputPath);
    AVFormatContext* raw = nullptr;
    if (int r = avformat_alloc_output_context2(&raw, nullptr, "avi", outputPath.c_str()); r < 0)
        return Fail(error, "no AVI muxer", r);
    OutputFormat muxer(raw);
    Lane video, audio;
    // A negative result marks the stream as absent. No packet's stream index can equal it, so the
    // read loop needs no extra test.
    video.input = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    audio.input = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (video.input >= 0 && !OpenVideoLane(input->streams[video.input], raw, &video, error))
        return false;
    if (audio.input >= 0 && !OpenAudioLane(input->streams[audio.input], raw, &audio, error))
        return false;
    if (video.input < 0 && audio.input < 0)
        return Fail(error, "no streams");
    // The output is created only after both lanes have opened, so a source without a usable codec
    // leaves no new file behind.
    if (int r = avio_open(&raw->pb, outputPath.c_str(), AVIO_FLAG_WRITE); r < 0)
        return Fail(error, "cannot create " + outputPath, r);
    if (int r = avformat_write_header(raw, nullptr); r < 0)
        return Fail(error, "muxer refused the streams", r);
    Packet packet = MakePacket();
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        bool ok = true;
        if (packet->stream_index == video.input)
            ok = Pump(raw, &video, true, packet.get(), error);
        else if (packet->stream_index == audio.input)
            ok = Pump(raw, &audio, false, packet.get(), error);
        av_packet_unref(packet.get());
        if (!ok)
            return false;
    }
    // The decoder's last pictures must reach the encoder before the encoder is told to drain,
    // because it accepts nothing afterwards.
    if (video.input >= 0 &&
        (!Pump(raw, &video, true, nullptr, error) || !EncodeVideo(raw, &video, nullptr, error)))
        return false;
    if (audio.input >= 0 &&
        (!Pump(raw, &audio, false, nullptr, error) || !EncodeAudio(raw, &audio, nullptr, error)))
        return false;
    if (int r = av_write_trailer(raw); r < 0)
        return Fail(error, "muxer could not finish the file", r);
    // Filled only on success; a failed run leaves the caller's counts untouched.
    if (counts) {
        counts->pictures = video.next;
        counts->samples = audio.next;
    }
    return true;
}

} // namespace av::bench
