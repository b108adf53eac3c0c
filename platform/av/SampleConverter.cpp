/*
 * Checks a pair of PCM formats, sets up one libswresample context for them and runs byte buffers
 * through it. Open builds the context and records both formats. Convert turns a byte count into a
 * sample count, Flush passes a null input, and both go through Run, which sizes the output. The
 * context keeps samples between calls, so input must arrive in stream order.
 */
#include "platform/av/SampleConverter.h"

#include "platform/av/AvHandles.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace av {

struct SampleConverter::Context {
    Resample resample;
};

SampleConverter::~SampleConverter() = default;

std::unique_ptr<SampleConverter> SampleConverter::Open(const PcmFormat& from, const PcmFormat& to,
                                                       std::string* error)
{
    const AVSampleFormat inFormat = SampleFormatOfPcm(from.formatTag, from.bitsPerSample);
    const AVSampleFormat outFormat = SampleFormatOfPcm(to.formatTag, to.bitsPerSample);
    auto usable = [](const PcmFormat& f) {
        return f.sampleRate > 0 && f.sampleRate <= 768000 && f.channels > 0 && f.channels <= 16;
    };
    if (inFormat == AV_SAMPLE_FMT_NONE || outFormat == AV_SAMPLE_FMT_NONE || !usable(from) ||
        !usable(to)) {
        if (error)
            *error = "no conversion between these sound formats";
        return nullptr;
    }
    AVChannelLayout inLayout, outLayout;
    av_channel_layout_default(&inLayout, from.channels);
    av_channel_layout_default(&outLayout, to.channels);
    SwrContext* swr = nullptr;
    const int ok = swr_alloc_set_opts2(&swr, &outLayout, outFormat, to.sampleRate, &inLayout,
                                       inFormat, from.sampleRate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (ok < 0 || swr_init(swr) < 0) {
        swr_free(&swr);
        if (error)
            *error = "the resampler refused the formats";
        return nullptr;
    }
    std::unique_ptr<SampleConverter> converter(new SampleConverter);
    converter->mContext = std::make_unique<Context>();
    converter->mContext->resample.reset(swr);
    converter->mFrom = from;
    converter->mTo = to;
    return converter;
}

bool SampleConverter::Run(const uint8_t* input, int count, std::vector<uint8_t>* output)
{
    SwrContext* swr = mContext->resample.get();
    // An upper bound that includes samples held from earlier calls; the buffer is sized for it
    // here and cut to the count really made below. At 44100 to 48000 Hz in 16-bit stereo, 441
    // samples in make about 480 out, or 1920 bytes.
    const int room = swr_get_out_samples(swr, count);
    output->resize(static_cast<size_t>(std::max(room, 0)) * static_cast<size_t>(mTo.BlockAlign()));
    if (room <= 0)
        return room == 0;
    uint8_t* out[1] = {output->data()};
    const uint8_t* in[1] = {input};
    // A null input array makes swr_convert drain what it holds, which is how Flush gets the tail.
    const int made = swr_convert(swr, out, room, input ? in : nullptr, count);
    if (made < 0) {
        output->clear();
        return false;
    }
    output->resize(static_cast<size_t>(made) * static_cast<size_t>(mTo.BlockAlign()));
    return true;
}

bool SampleConverter::Convert(const uint8_t* input, size_t size, std::vector<uint8_t>* output)
{
    const size_t block = static_cast<size_t>(mFrom.BlockAlign());
    // With 4-byte blocks, 10 bytes are refused and 12 bytes count as 3 samples per channel.
    if (!input || size % block != 0) {
        output->clear();
        return false;
    }
    return Run(input, static_cast<int>(size / block), output);
}

void SampleConverter::Flush(std::vector<uint8_t>* output)
{
    if (!Run(nullptr, 0, output))
        output->clear();
}

} // namespace av
