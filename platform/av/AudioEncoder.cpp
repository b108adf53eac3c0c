/*
 * Turns interleaved PCM into encoded packets in three stages: the resampler converts each block to
 * the encoder's rate, channel count and sample format, a FIFO gathers the result, and EncodeFrames
 * cuts the FIFO into frames for the encoder. Open builds the encoder, resampler and FIFO, and
 * hands out an object only when they all exist. Send and SendEnd push samples through these
 * stages, while the two receive methods take finished packets from the queue in the shared
 * Context. Time is kept as a running count of output samples, so a frame's time follows from how
 * much was encoded before it.
 */
#include "platform/av/AudioEncoder.h"

#include <cstring>

#include "platform/av/AvHandles.h"
#include "platform/av/EncodedPackets.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
}

namespace av {
namespace {

// The encoder's sample format: the first it offers, preferring 16-bit.
AVSampleFormat EncoderFormat(const AVCodec* codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_S16;
    // Only interleaved 16-bit matches: an encoder that lists nothing but planar formats gets its
    // first entry, and the resampler then splits the samples into planes.
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_S16)
            return *f;
    return codec->sample_fmts[0];
}

// The nearest rate the encoder supports, when it lists them.
int EncoderRate(const AVCodec* codec, int wanted)
{
    if (!codec->supported_samplerates)
        return wanted;
    // The list ends with 0. With 48000, 44100 and 32000 listed and 40000 wanted, the distances are
    // 8000, 4100 and 8000, so 44100 wins. On a tie the earlier entry stays.
    int best = codec->supported_samplerates[0];
    for (const int* r = codec->supported_samplerates; *r; ++r)
        if (std::abs(*r - wanted) < std::abs(best - wanted))
            best = *r;
    return best;
}

struct FifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

constexpr int kVariableFrame = 1152; // samples a packet for encoders that take any count

} // namespace

struct AudioEncoder::Context {
    CodecContext codec;
    Resample resample;
    std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
    Frame frame = MakeFrame();
    // Samples per channel taken from the FIFO for one frame. Open leaves it above 0, and the loop
    // in EncodeFrames relies on that to end.
    int frameSize = 0;
    int64_t nextPts = 0; // in samples of the output rate
    // Set by the first accepted Send, with or without a time. From then on nextPts moves only by
    // the samples encoded.
    bool timeSet = false;
    EncodedPackets packets;
};

AudioEncoder::AudioEncoder() : mContext(std::make_unique<Context>()) {}

AudioEncoder::~AudioEncoder() = default;

// The encoder is opened before the resampler and the FIFO are made, because its frame size and
// sample format decide how both are set up. Each early return frees what was built so far through
// the owning handles.
std::unique_ptr<AudioEncoder> AudioEncoder::Open(const std::string& name,
                                                 const AudioEncoderSettings& settings,
                                                 std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) {
        Fail(error, "no audio encoder " + name);
        return nullptr;
    }
    const PcmFormat& in = settings.input;
    const AVSampleFormat inFormat = SampleFormatOfPcm(in.formatTag, in.bitsPerSample);
    if (inFormat == AV_SAMPLE_FMT_NONE || in.sampleRate <= 0 || in.sampleRate > 768000 ||
        in.channels <= 0 || in.channels > 16) {
        Fail(error, "unusable input format");
        return nullptr;
    }
    std::unique_ptr<AudioEncoder> encoder(new AudioEncoder);
    encoder->mSettings = settings;
    Context& c = *encoder->mContext;
    c.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* ctx = c.codec.get();
    if (!ctx || !c.frame) {
        Fail(error, "out of memory");
        return nullptr;
    }
    const int channels = settings.channels > 0 ? settings.channels : in.channels;
    ctx->sample_rate =
        EncoderRate(codec, settings.sampleRate > 0 ? settings.sampleRate : in.sampleRate);
    av_channel_layout_default(&ctx->ch_layout, channels);
    ctx->sample_fmt = EncoderFormat(codec);
    // One tick is one output sample, which lets nextPts serve as the frame time without
    // conversion.
    ctx->time_base = AVRational{1, ctx->sample_rate};
    UseCodecThreads(ctx, codec, 0);
    if (settings.bitRate > 0)
        ctx->bit_rate = settings.bitRate;
    if (settings.globalHeader)
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(ctx, codec, nullptr); r < 0) {
        Fail(error, "the encoder refused the format: " + ErrorText(r));
        return nullptr;
    }
    // An encoder with no frame size of its own, such as PCM, or one that takes varying sizes is
    // fed kVariableFrame samples at a time. Otherwise its exact frame size must be kept.
    const bool variable =
        ctx->frame_size <= 0 || (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    c.frameSize = variable ? kVariableFrame : ctx->frame_size;

    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, in.channels);
    SwrContext* swr = nullptr;
    const int ok = swr_alloc_set_opts2(&swr, &ctx->ch_layout, ctx->sample_fmt, ctx->sample_rate,
                                       &inLayout, inFormat, in.sampleRate, 0, nullptr);
    // The resampler holds its own copy of the layout, so the local one can go before the result is
    // checked.
    av_channel_layout_uninit(&inLayout);
    if (ok < 0 || swr_init(swr) < 0) {
        swr_free(&swr);
        Fail(error, "no conversion to the encoder's format");
        return nullptr;
    }
    c.resample.reset(swr);
    // Two frames is only the starting capacity, as av_audio_fifo_write enlarges the FIFO when a
    // block needs more.
    c.fifo.reset(av_audio_fifo_alloc(ctx->sample_fmt, channels, c.frameSize * 2));
    if (!c.fifo) {
        Fail(error, "out of memory");
        return nullptr;
    }
    StreamInfo& out = encoder->mOutput;
    out.index = 0;
    out.kind = MediaKind::Audio;
    out.codecName = avcodec_get_name(codec->id);
    out.formatTag = TagFromAudioCodec(codec->id);
    out.sampleRate = ctx->sample_rate;
    out.channels = channels;
    out.bitsPerSample = av_get_bits_per_sample(codec->id);
    if (out.bitsPerSample == 0 && codec->id == AV_CODEC_ID_ADPCM_MS)
        out.bitsPerSample = 4;
    // Without a block size from the encoder it is worked out from whole-byte samples: 2 channels
    // of 16 bits give 2 * 16 / 8 = 4 bytes. Below 8 bits a sample it stays 0.
    out.blockAlign = ctx->block_align > 0
                         ? ctx->block_align
                         : (out.bitsPerSample >= 8 ? channels * out.bitsPerSample / 8 : 0);
    out.frameSize = variable ? 0 : ctx->frame_size;
    out.bitRate = ctx->bit_rate;
    if (ctx->extradata && ctx->extradata_size > 0)
        out.extradata.assign(ctx->extradata, ctx->extradata + ctx->extradata_size);
    return encoder;
}

// Samples short of a full frame wait in the FIFO for the next call, so true does not mean that a
// packet is ready.
bool AudioEncoder::Send(const uint8_t* samples, size_t size, int64_t start)
{
    Context& c = *mContext;
    if (mEnded)
        return Fail(&mLastError, "the stream has ended");
    const size_t block = static_cast<size_t>(mSettings.input.BlockAlign());
    if (block == 0 || size % block != 0)
        return Fail(&mLastError, "samples that are not whole blocks");
    // Only the first call can set the clock, and times passed later are not looked at. At 48000 Hz
    // a start of half a second, 5000000 units, becomes sample 24000.
    if (!c.timeSet && start != kNoTime) {
        c.nextPts = av_rescale_q(start, AVRational{1, static_cast<int>(kUnitsPerSecond)},
                                 c.codec->time_base);
        c.timeSet = true;
    }
    c.timeSet = true;
    const int count = static_cast<int>(size / block);
    // An upper bound that also counts samples the resampler kept from earlier calls. The real
    // number is what swr_convert returns.
    const int room = swr_get_out_samples(c.resample.get(), count);
    Frame converted = MakeFrame();
    if (!converted || room < 0)
        return Fail(&mLastError, "out of memory");
    converted->format = c.codec->sample_fmt;
    // FFmpeg will not allocate a frame of 0 samples, so at least one is asked for, while
    // swr_convert is still told the true room.
    converted->nb_samples = std::max(room, 1);
    av_channel_layout_copy(&converted->ch_layout, &c.codec->ch_layout);
    if (av_frame_get_buffer(converted.get(), 0) < 0)
        return Fail(&mLastError, "out of memory");
    const uint8_t* in[1] = {samples};
    const int made = swr_convert(c.resample.get(), converted->extended_data, room, in, count);
    if (made < 0)
        return Fail(&mLastError, "the sample conversion failed");
    if (av_audio_fifo_write(c.fifo.get(), reinterpret_cast<void**>(converted->extended_data),
                            made) < made)
        return Fail(&mLastError, "out of memory");
    return EncodeFrames(false);
}

// Without `all` only full frames leave the FIFO: with a frame size of 1024 and 2500 samples
// queued, two frames go out and 452 samples stay. With `all` the loop runs until the FIFO is
// empty.
bool AudioEncoder::EncodeFrames(bool all)
{
    Context& c = *mContext;
    AVCodecContext* ctx = c.codec.get();
    while (av_audio_fifo_size(c.fifo.get()) >= c.frameSize ||
           (all && av_audio_fifo_size(c.fifo.get()) > 0)) {
        const int available = av_audio_fifo_size(c.fifo.get());
        const int take = std::min(available, c.frameSize);
        const bool fixed =
            !(ctx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && ctx->frame_size > 0;
        const bool smallLast = ctx->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
        AVFrame* f = c.frame.get();
        // The encoder may still hold a reference to the last frame's buffer, so each round drops
        // ours and allocates a new one. The unref also clears the fields, which is why they are
        // set again afterwards.
        av_frame_unref(f);
        f->format = ctx->sample_fmt;
        f->sample_rate = ctx->sample_rate;
        // If 300 samples remain for a fixed size of 1024, an encoder without the small-last-frame
        // capability gets 1024 samples, 724 of them silent. Other encoders get a frame of 300.
        f->nb_samples = fixed && !smallLast ? c.frameSize : take;
        av_channel_layout_copy(&f->ch_layout, &ctx->ch_layout);
        if (av_frame_get_buffer(f, 0) < 0)
            return Fail(&mLastError, "out of memory");
        if (av_audio_fifo_read(c.fifo.get(), reinterpret_cast<void**>(f->extended_data), take) <
            take)
            return Fail(&mLastError, "lost samples");
        if (take < f->nb_samples) // the last frame of a fixed-size encoder is padded with silence
            av_samples_set_silence(f->extended_data, take, f->nb_samples - take,
                                   ctx->ch_layout.nb_channels, ctx->sample_fmt);
        f->pts = c.nextPts;
        // Counts real samples and not the padding.
        c.nextPts += take;
        if (int r = avcodec_send_frame(ctx, f); r < 0)
            return Fail(&mLastError, "the encoder refused samples: " + ErrorText(r));
        // Packets are fetched after each frame because an encoder whose output is left unread may
        // refuse the next one.
        if (!c.packets.Collect(ctx, true, &mLastError))
            return false;
    }
    return true;
}

void AudioEncoder::SendEnd()
{
    if (mEnded)
        return;
    // Set before the draining below, so a second call does nothing and Send refuses further
    // samples.
    mEnded = true;
    // What the resampler still holds, then the rest of the queue.
    Context& c = *mContext;
    // With no new input this bounds what rate conversion has held back.
    const int room = swr_get_out_samples(c.resample.get(), 0);
    if (room > 0) {
        Frame rest = MakeFrame();
        rest->format = c.codec->sample_fmt;
        rest->nb_samples = room;
        av_channel_layout_copy(&rest->ch_layout, &c.codec->ch_layout);
        if (av_frame_get_buffer(rest.get(), 0) >= 0) {
            const int made = swr_convert(c.resample.get(), rest->extended_data, room, nullptr, 0);
            if (made > 0)
                av_audio_fifo_write(c.fifo.get(), reinterpret_cast<void**>(rest->extended_data),
                                    made);
        }
    }
    EncodeFrames(true);
    // A null frame puts the encoder into draining. The packets it still holds are fetched by the
    // Collect calls in the receive methods.
    avcodec_send_frame(c.codec.get(), nullptr);
}

// Takes a plain int because the header does not declare EncodedPackets. Only Refused writes an
// error text here.
AudioEncoder::Receive AudioEncoder::Finish(int take)
{
    switch (static_cast<EncodedPackets::Take>(take)) {
    case EncodedPackets::Take::Packet:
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

// Collects from the encoder before taking from the queue, so packets that became ready since the
// last Send, or after SendEnd, are seen too.
AudioEncoder::Receive AudioEncoder::ReceivePacket(MediaPacket* packet)
{
    Context& c = *mContext;
    if (!c.packets.Collect(c.codec.get(), true, &mLastError))
        return Receive::Error;
    return Finish(static_cast<int>(c.packets.Next(packet)));
}

AudioEncoder::Receive AudioEncoder::ReceivePacketInto(const PacketTarget& target, size_t* size,
                                                      MediaPacket* facts)
{
    Context& c = *mContext;
    if (!c.packets.Collect(c.codec.get(), true, &mLastError))
        return Receive::Error;
    return Finish(static_cast<int>(c.packets.NextInto(target, size, facts)));
}

} // namespace av
