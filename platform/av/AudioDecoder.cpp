/*
 * Decodes the packets of one audio stream with libavcodec and converts the result with
 * libswresample to interleaved samples in a format fixed when the decoder is opened. Callers open
 * it, pass a packet to Send and call ReceiveSamples until it asks for input, then repeat. After
 * the last packet SendEnd starts the draining, and ReceiveSamples is called until it reports the
 * end. The resampler and the expected start of the next block are kept between calls, so packets
 * have to go in in stream order.
 */
#include "platform/av/AudioDecoder.h"

#include <cstring>

#include "platform/av/AvHandles.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace av {
namespace {

// The time base of packet times: one tick is 1/kUnitsPerSecond of a second.
constexpr AVRational kUnits = {1, static_cast<int>(kUnitsPerSecond)};

// The interleaved format that keeps the source's precision.
AVSampleFormat PackedOf(AVSampleFormat format)
{
    // Planar formats are first mapped to their interleaved twins, so planar float ends up as
    // AV_SAMPLE_FMT_FLT.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        return AV_SAMPLE_FMT_U8;
    case AV_SAMPLE_FMT_S32:
        return AV_SAMPLE_FMT_S32;
    case AV_SAMPLE_FMT_FLT:
        return AV_SAMPLE_FMT_FLT;
    case AV_SAMPLE_FMT_DBL:
        return AV_SAMPLE_FMT_DBL;
    // 64-bit integers are narrowed to 32 bits.
    case AV_SAMPLE_FMT_S64:
        return AV_SAMPLE_FMT_S32;
    default:
        return AV_SAMPLE_FMT_S16;
    }
}

} // namespace

struct AudioDecoder::Context {
    CodecContext codec;
    Frame frame = MakeFrame();
    Resample resample;
    AVSampleFormat outputFormat = AV_SAMPLE_FMT_S16;
    // This and the next two fields describe the input the resampler was built for; ReceiveSamples
    // compares them with the frame it has just received.
    AVSampleFormat resampleFrom = AV_SAMPLE_FMT_NONE;
    int resampleRate = 0, resampleChannels = 0;
};

AudioDecoder::AudioDecoder() : mContext(std::make_unique<Context>()) {}

// Defined here because destroying the context needs the full Context type, which only this file
// has.
AudioDecoder::~AudioDecoder() = default;

// Only looks for a decoder for the tag; Open can still fail, for instance on the codec's own setup
// data.
bool AudioDecoder::CanDecode(const StreamInfo& stream)
{
    if (stream.kind != MediaKind::Audio || !stream.usable)
        return false;
    const AVCodecID id = AudioCodecFromTag(stream.formatTag, stream.bitsPerSample);
    return id != AV_CODEC_ID_NONE && avcodec_find_decoder(id) != nullptr;
}

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const StreamInfo& stream, bool pcm16,
                                                 std::string* error)
{
    if (stream.kind != MediaKind::Audio || stream.sampleRate <= 0 || stream.channels <= 0 ||
        stream.channels > 16) {
        Fail(error, "unusable sound format");
        return nullptr;
    }
    const AVCodecID id = AudioCodecFromTag(stream.formatTag, stream.bitsPerSample);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!codec) {
        Fail(error, "no audio decoder for tag " + std::to_string(stream.formatTag));
        return nullptr;
    }
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
    Context& c = *decoder->mContext;
    c.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* ctx = c.codec.get();
    if (!ctx || !c.frame) {
        Fail(error, "out of memory");
        return nullptr;
    }
    // These fields have to be set before avcodec_open2, because decoders for formats without
    // headers of their own take rate, channels and block size from them.
    ctx->sample_rate = stream.sampleRate;
    av_channel_layout_default(&ctx->ch_layout, stream.channels);
    ctx->block_align = stream.blockAlign;
    ctx->bits_per_coded_sample = stream.bitsPerSample;
    ctx->bit_rate = stream.bitRate;
    ctx->pkt_timebase = kUnits;
    UseCodecThreads(ctx, codec, 0);
    if (!CopyExtradata(stream.extradata, &ctx->extradata, &ctx->extradata_size)) {
        Fail(error, "out of memory");
        return nullptr;
    }
    if (int r = avcodec_open2(ctx, codec, nullptr); r < 0) {
        Fail(error, "cannot open the audio decoder: " + ErrorText(r));
        return nullptr;
    }
    // Read after avcodec_open2, since the decoder may choose its sample format while opening.
    c.outputFormat = pcm16 ? AV_SAMPLE_FMT_S16 : PackedOf(ctx->sample_fmt);
    PcmFormat& out = decoder->mOutput;
    // Taken from the stream and not from the decoder; ReceiveSamples converts whatever differs to
    // this rate and channel count.
    out.sampleRate = stream.sampleRate;
    out.channels = stream.channels;
    // 2 bytes per sample give 16 bits, float gives 32 and double 64.
    out.bitsPerSample = av_get_bytes_per_sample(c.outputFormat) * 8;
    out.formatTag = c.outputFormat == AV_SAMPLE_FMT_FLT || c.outputFormat == AV_SAMPLE_FMT_DBL
                        ? kWaveFormatIeeeFloat
                        : kWaveFormatPcm;
    return decoder;
}

bool AudioDecoder::Send(const uint8_t* data, size_t size, int64_t start, int64_t stop)
{
    if (mEnded)
        return Fail(&mLastError, "the stream has ended");
    // The data is copied, so the caller's buffer is free again after the call. av_new_packet also
    // adds the padding that decoders may read past the end.
    Packet packet = MakePacket();
    if (!packet || av_new_packet(packet.get(), static_cast<int>(size)) < 0)
        return Fail(&mLastError, "out of memory");
    std::memcpy(packet->data, data, size);
    packet->pts = start == kNoTime ? AV_NOPTS_VALUE : start;
    // Zero stands for an unknown duration and is used when a time is missing or stop is not after
    // start; 1000 to 1500 gives 500.
    packet->duration = start != kNoTime && stop != kNoTime && stop > start ? stop - start : 0;
    const int r = avcodec_send_packet(mContext->codec.get(), packet.get());
    // The packet was not taken: the caller has to fetch the pending output and then send the same
    // data again.
    if (r == AVERROR(EAGAIN))
        return Fail(&mLastError,
                    "the decoder holds output not yet taken: receive until it needs input");
    if (r < 0)
        return Fail(&mLastError, "the decoder refused a packet: " + ErrorText(r));
    return true;
}

void AudioDecoder::SendEnd()
{
    if (mEnded)
        return;
    // Makes Send refuse further packets and a second SendEnd do nothing.
    mEnded = true;
    // A null packet switches the decoder to draining, so that it hands out the frames it still
    // holds.
    avcodec_send_packet(mContext->codec.get(), nullptr);
}

AudioDecoder::Receive AudioDecoder::ReceiveSamples(std::vector<uint8_t>* samples, int64_t* start,
                                                   int64_t* stop)
{
    Context& c = *mContext;
    AVFrame* f = c.frame.get();
    const int r = avcodec_receive_frame(c.codec.get(), f);
    if (r == AVERROR(EAGAIN))
        return Receive::NeedInput;
    if (r == AVERROR_EOF)
        return Receive::End;
    if (r < 0) {
        Fail(&mLastError, "the decoder failed: " + ErrorText(r));
        return Receive::Error;
    }
    // The output keeps the stream's announced rate and channels; a decoder that changes them
    // mid-stream is converted back rather than handing on samples the format does not describe.
    const auto from = static_cast<AVSampleFormat>(f->format);
    // Built on the first frame and again when sample format, rate or channel count changes;
    // otherwise it is reused, which keeps the samples it has buffered.
    if (!c.resample || c.resampleFrom != from || c.resampleRate != f->sample_rate ||
        c.resampleChannels != f->ch_layout.nb_channels) {
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, mOutput.channels);
        SwrContext* swr = nullptr;
        const int ok = swr_alloc_set_opts2(&swr, &outLayout, c.outputFormat, mOutput.sampleRate,
                                           &f->ch_layout, from, f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        // The old resampler and its recorded input stay in place on failure, so the next frame
        // tries to build a new one again. swr_free accepts a null pointer.
        if (ok < 0 || swr_init(swr) < 0) {
            swr_free(&swr);
            av_frame_unref(f);
            Fail(&mLastError, "no conversion to the output format");
            return Receive::Error;
        }
        c.resample.reset(swr);
        c.resampleFrom = from;
        c.resampleRate = f->sample_rate;
        c.resampleChannels = f->ch_layout.nb_channels;
    }
    // An upper bound that includes samples still buffered in the resampler. An error comes back
    // negative, hence the clamp to zero below.
    const int capacity = swr_get_out_samples(c.resample.get(), f->nb_samples);
    samples->resize(static_cast<size_t>(std::max(capacity, 0)) *
                    static_cast<size_t>(mOutput.BlockAlign()));
    // Interleaved output has a single plane, so one pointer is enough.
    uint8_t* out[1] = {samples->data()};
    const int made = swr_convert(c.resample.get(), out, capacity,
                                 const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    // Has to be read before av_frame_unref, which resets the frame's fields.
    int64_t time = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    av_frame_unref(f);
    if (made < 0) {
        Fail(&mLastError, "the sample conversion failed");
        return Receive::Error;
    }
    // Cuts the buffer down to what was really made: 1024 samples with a block of 4 bytes leave
    // 4096 bytes.
    samples->resize(static_cast<size_t>(made) * static_cast<size_t>(mOutput.BlockAlign()));
    // A frame without a time continues where the previous block ended.
    if (time == AV_NOPTS_VALUE)
        time = mNextStart;
    *start = time;
    *stop = time + static_cast<int64_t>(made) * kUnitsPerSecond / mOutput.sampleRate;
    // The end follows from the samples made: 480 of them at 48000 Hz add a hundredth of
    // kUnitsPerSecond.
    mNextStart = *stop;
    return Receive::Samples;
}

} // namespace av
