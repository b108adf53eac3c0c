/*
 * Reads a movie from end to end on FFmpeg alone, converting each picture to BGRA and each block of
 * sound to interleaved 16-bit PCM, and keeps nothing but the counts. One decoder is opened for
 * video and one for sound; packets are then read in file order, sent to the decoder of their
 * stream, and that decoder is emptied before the next packet is read. At the end of the input both
 * decoders are flushed. The two share one packet, one frame and the running totals, so each must
 * be released before it is filled again.
 */
#include "platform/av/bench/DirectMovieRead.h"

#include <vector>

#include "platform/av/AvHandles.h"

namespace av::bench {
namespace {

struct Decoding {
    int stream = -1;
    CodecContext codec;
};

bool OpenDecoder(AVFormatContext* input, AVMediaType type, int threads, Decoding* decoding,
                 std::string* error)
{
    // The stream FFmpeg rates best of this type is taken, so a movie with several sound tracks has
    // one of them decoded; a negative result means there is none.
    decoding->stream = av_find_best_stream(input, type, -1, -1, nullptr, 0);
    if (decoding->stream < 0)
        return Fail(error, "no stream of that kind");
    const AVCodecParameters* p = input->streams[decoding->stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(p->codec_id);
    decoding->codec.reset(avcodec_alloc_context3(codec));
    if (!codec || !decoding->codec || avcodec_parameters_to_context(decoding->codec.get(), p) < 0)
        return Fail(error, "no decoder");
    decoding->codec->pkt_timebase = input->streams[decoding->stream]->time_base;
    decoding->codec->thread_count = threads;
    // Both kinds of threading are allowed and the codec uses what it supports. Frame threads hold
    // pictures back for some packets, which is why the flush at the end matters to the count.
    decoding->codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(decoding->codec.get(), codec, nullptr) < 0)
        return Fail(error, "cannot open the decoder");
    return true;
}

} // namespace

bool DirectMovieRead(const std::string& path, int threads, MovieReadCounts* counts,
                     std::string* error)
{
    InputFormat input = OpenInput(path);
    if (!input)
        return Fail(error, "cannot open " + path);
    Decoding video, audio;
    if (!OpenDecoder(input.get(), AVMEDIA_TYPE_VIDEO, threads, &video, error) ||
        !OpenDecoder(input.get(), AVMEDIA_TYPE_AUDIO, 1, &audio, error))
        return false;
    const int width = video.codec->width, height = video.codec->height;
    // Four bytes a pixel with no row padding: 720x576 takes 2880 bytes a row and 1658880 in all.
    // Each picture overwrites the one before.
    std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> sound;
    Scale scale;
    Resample resample;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, audio.codec->ch_layout.nb_channels);
    Packet packet = MakePacket();
    Frame frame = MakeFrame();
    MovieReadCounts made;

    // Takes frames until the decoder wants more input or has ended, both of which count as
    // success. Emptying it fully is what lets the next avcodec_send_packet accept its packet.
    auto drain = [&](Decoding& decoding) -> bool {
        for (;;) {
            const int r = avcodec_receive_frame(decoding.codec.get(), frame.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return Fail(error, "damaged data");
            if (&decoding == &video) {
                // FFmpeg reuses the old scaler when nothing has changed and otherwise frees it and
                // makes another, so ownership is given up with release() first; keeping it would
                // free it twice.
                scale.reset(sws_getCachedContext(scale.release(), frame->width, frame->height,
                                                 static_cast<AVPixelFormat>(frame->format), width,
                                                 height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                                 nullptr, nullptr));
                uint8_t* planes[4] = {picture.data()};
                int lines[4] = {width * 4};
                sws_scale(scale.get(), frame->data, frame->linesize, 0, frame->height, planes,
                          lines);
                ++made.pictures;
            } else {
                // Made at the first sound frame, since the source format, rate and channel layout
                // are taken from the frame itself.
                if (!resample) {
                    SwrContext* raw = nullptr;
                    if (swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_S16, frame->sample_rate,
                                            &frame->ch_layout,
                                            static_cast<AVSampleFormat>(frame->format),
                                            frame->sample_rate, 0, nullptr) < 0 ||
                        swr_init(raw) < 0) {
                        swr_free(&raw);
                        return Fail(error, "no sound conversion");
                    }
                    resample.reset(raw);
                }
                // An upper bound in samples per channel, two bytes each: room for 1024 stereo
                // samples is 4096 bytes.
                const int room = swr_get_out_samples(resample.get(), frame->nb_samples);
                sound.resize(static_cast<size_t>(room) * layout.nb_channels * 2);
                uint8_t* out[1] = {sound.data()};
                const int got = swr_convert(resample.get(), out, room,
                                            const_cast<const uint8_t**>(frame->extended_data),
                                            frame->nb_samples);
                made.samples += got > 0 ? got : 0;
            }
            av_frame_unref(frame.get());
        }
    };

    while (av_read_frame(input.get(), packet.get()) >= 0) {
        Decoding* decoding = packet->stream_index == video.stream   ? &video
                             : packet->stream_index == audio.stream ? &audio
                                                                    : nullptr;
        if (decoding != nullptr) {
            if (avcodec_send_packet(decoding->codec.get(), packet.get()) < 0)
                return Fail(error, "damaged data");
            if (!drain(*decoding))
                return false;
        }
        // Packets of other streams are released here too.
        av_packet_unref(packet.get());
    }
    for (Decoding* decoding : {&video, &audio}) {
        // A null packet starts draining: the frames still held come out, then AVERROR_EOF ends the
        // loop in drain.
        avcodec_send_packet(decoding->codec.get(), nullptr);
        if (!drain(*decoding))
            return false;
    }
    av_channel_layout_uninit(&layout);
    // Written only after a complete read, so a failed one leaves the caller's counts as they were.
    if (counts != nullptr)
        *counts = made;
    return true;
}

} // namespace av::bench
