/*
 * Checks PictureConverter and SampleConverter on synthetic data whose right answer can be
 * computed. Pictures are a gradient sent through each raw layout and back, plus a small image
 * whose rows must come out reversed. Sound is a tone converted to several formats and measured by
 * length and RMS level. Further checks cover the inputs both classes must refuse: short buffers,
 * partial sample blocks and unsupported sizes or formats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/av/PictureConverter.h"
#include "platform/av/SampleConverter.h"

namespace {

// Builds an I420 picture: a full plane of luma, then two quarter-size chroma planes left at 128,
// which is neutral grey. At 32x16 the luma runs from 40 to 40 + 124 + 30 = 194, so it neither
// wraps in a byte nor leaves the nominal video range, where a trip through RGB could clip it.
std::vector<uint8_t> Gradient(int w, int h)
{
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3 / 2, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(40 + 4 * x + 2 * y);
    return p;
}

// Every layout FFmpeg can fill takes the picture there and back with its luma intact.
TEST(PictureConverter, EveryLayoutRoundTripsTheLuma)
{
    // These layouts are required by name. The loop below only checks that Open agrees with the
    // CanConvert functions and skips what does not open, so it would still pass if nothing could
    // be converted.
    for (av::RawVideo common :
         {av::RawVideo::Rgb24, av::RawVideo::Rgb32, av::RawVideo::Yuy2, av::RawVideo::Yv12})
        EXPECT_TRUE(av::CanConvertFrom(common) && av::CanConvertTo(common));
    const int w = 32, h = 16;
    const std::vector<uint8_t> source = Gradient(w, h);
    for (const av::RawVideoFormat& f : av::RawVideoFormats()) {
        SCOPED_TRACE(f.name);
        auto there = av::PictureConverter::Open(av::RawVideo::Iyuv, false, f.id, f.rgb, w, h);
        auto back = av::PictureConverter::Open(f.id, f.rgb, av::RawVideo::Iyuv, false, w, h);
        // Open must succeed exactly when the matching query says it can, in each direction
        // separately.
        EXPECT_EQ(av::CanConvertTo(f.id), there != nullptr);
        EXPECT_EQ(av::CanConvertFrom(f.id), back != nullptr);
        if (f.pixelFormat == AV_PIX_FMT_NONE) {
            EXPECT_FALSE(av::CanConvertTo(f.id) || av::CanConvertFrom(f.id));
        }
        // A layout that converts in one direction only cannot make the round trip.
        if (!there || !back)
            continue;
        av::PictureLayout layout;
        ASSERT_TRUE(av::ComputePictureLayout(f.id, w, h, &layout));
        // The converter and the layout calculation must agree on the size, since callers may
        // allocate from either.
        EXPECT_EQ(layout.size, there->OutputSize());
        std::vector<uint8_t> middle(there->OutputSize()), result(back->OutputSize());
        ASSERT_TRUE(there->Convert(source.data(), source.size(), middle.data(), middle.size()));
        ASSERT_TRUE(back->Convert(middle.data(), middle.size(), result.data(), result.size()));
        // 15-bit and 16-bit RGB keep five bits of each colour.
        const int tolerance = f.bitCount == 16 && f.rgb ? 8 : 3;
        // Compares the first w * h = 512 bytes, which are the luma plane; chroma is left out. Five
        // bits a colour give steps of 256 / 32 = 8, hence the wider tolerance, while the others
        // get 3 for rounding.
        for (int i = 0; i < w * h; ++i)
            ASSERT_NEAR(source[static_cast<size_t>(i)], result[static_cast<size_t>(i)], tolerance)
                << i;
    }
}

TEST(PictureConverter, RowOrderChangeReversesTheRowsAndShortBuffersAreRefused)
{
    const int w = 6, h = 4; // 18-byte rows padded to 20
    // Both sides are Rgb24 and differ only in the row-order flag, so any change in the bytes comes
    // from the reordering.
    auto flip =
        av::PictureConverter::Open(av::RawVideo::Rgb24, true, av::RawVideo::Rgb24, false, w, h);
    ASSERT_TRUE(flip);
    // Four rows of 20 bytes, padding included.
    ASSERT_EQ(80u, flip->InputSize());
    std::vector<uint8_t> in(flip->InputSize()), out(flip->OutputSize());
    // Rows are filled with 10, 20, 30 and 40, and must come out as 40, 30, 20 and 10.
    for (int row = 0; row < h; ++row)
        std::memset(&in[static_cast<size_t>(row) * 20], 10 * (row + 1), 18);
    ASSERT_TRUE(flip->Convert(in.data(), in.size(), out.data(), out.size()));
    for (int row = 0; row < h; ++row)
        EXPECT_EQ(10 * (h - row), out[static_cast<size_t>(row) * 20]) << row;
    // One byte too few on either side must be refused, as converting would run past the end of the
    // buffer.
    EXPECT_FALSE(flip->Convert(in.data(), in.size() - 1, out.data(), out.size()));
    EXPECT_FALSE(flip->Convert(in.data(), in.size(), out.data(), out.size() - 1));
    // Both layouts share chroma between horizontal pairs of pixels, so an odd width of 7 is
    // refused.
    EXPECT_EQ(nullptr, av::PictureConverter::Open(av::RawVideo::Yuy2, false, av::RawVideo::Iyuv,
                                                  false, 7, 4));
    EXPECT_EQ(nullptr, av::PictureConverter::Open(av::RawVideo::Rgb32, false, av::RawVideo::Iyuv,
                                                  false, av::kMaxPictureWidth + 1, 2));
}

av::PcmFormat Pcm(int rate, int channels, int bits, uint16_t tag = av::kWaveFormatPcm)
{
    av::PcmFormat f;
    f.formatTag = tag;
    f.sampleRate = rate;
    f.channels = channels;
    f.bitsPerSample = bits;
    return f;
}

// Reads one sample of any supported width as a value in -1..1.
double SampleAt(const std::vector<uint8_t>& bytes, const av::PcmFormat& f, size_t index)
{
    // `index` counts single samples, not sample frames. With six 32-bit channels, frame 2 starts
    // at index 12, which is byte 48.
    const uint8_t* p = bytes.data() + index * static_cast<size_t>(f.bitsPerSample / 8);
    if (f.formatTag == av::kWaveFormatIeeeFloat) {
        float v;
        // Copied out because the byte buffer promises no alignment for wider types.
        std::memcpy(&v, p, 4);
        return v;
    }
    switch (f.bitsPerSample) {
    case 8:
        // 8-bit PCM is unsigned with silence at 128, so 0 reads as -1 and 255 as about 0.992.
        return (p[0] - 128) / 128.0;
    case 16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v / 32768.0;
    }
    // Takes every remaining width as 32-bit integer, so a new test format of another width needs
    // its own case.
    default: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v / 2147483648.0;
    }
    }
}

// A second of a 440 Hz tone at a quarter of full scale keeps its length and level in every format.
TEST(SampleConverter, ToneKeepsLengthAndLevel)
{
    const av::PcmFormat from = Pcm(44100, 2, 16);
    // One second of 16-bit stereo at 4 bytes a frame, 176400 bytes in all.
    std::vector<uint8_t> tone(static_cast<size_t>(from.sampleRate) * 4);
    auto* s = reinterpret_cast<int16_t*>(tone.data());
    // Both channels carry the same wave, and its peak of 8192 is 0.25 of 32768.
    for (int i = 0; i < from.sampleRate; ++i)
        s[2 * i] = s[2 * i + 1] =
            static_cast<int16_t>(8192 * std::sin(2 * M_PI * 440 * i / from.sampleRate));
    const av::PcmFormat targets[] = {Pcm(48000, 2, 16),
                                     Pcm(22050, 1, 16),
                                     Pcm(44100, 2, 8),
                                     Pcm(8000, 1, 16),
                                     Pcm(44100, 2, 32, av::kWaveFormatIeeeFloat),
                                     Pcm(32000, 6, 32)};
    for (const av::PcmFormat& to : targets) {
        SCOPED_TRACE(std::to_string(to.sampleRate) + "/" + std::to_string(to.channels) + "/" +
                     std::to_string(to.bitsPerSample));
        auto converter = av::SampleConverter::Open(from, to);
        ASSERT_TRUE(converter);
        std::vector<uint8_t> all, part;
        // In uneven pieces, as samples arrive.
        for (size_t at = 0; at < tone.size();) {
            // Steps of 1237 frames, 4948 bytes, make 35 full pieces and a last one of 805 frames.
            // Each is a whole number of blocks, since Convert refuses partial ones.
            const size_t piece = std::min<size_t>(tone.size() - at, 4 * 1237);
            ASSERT_TRUE(converter->Convert(tone.data() + at, piece, &part));
            all.insert(all.end(), part.begin(), part.end());
            at += piece;
        }
        // Fetches what the converter still holds back when the rate changes; without it the result
        // could fall short.
        converter->Flush(&part);
        all.insert(all.end(), part.begin(), part.end());
        ASSERT_EQ(0u, all.size() % static_cast<size_t>(to.BlockAlign()));
        const size_t frames = all.size() / static_cast<size_t>(to.BlockAlign());
        // The allowance grows with the rate: 50 frames at 48000 and 10 at 8000.
        EXPECT_NEAR(to.sampleRate, static_cast<double>(frames), 2 + to.sampleRate / 1000.0);
        double squares = 0;
        for (size_t i = 0; i < frames; ++i) {
            // Measures only the first channel of each frame, so the six-channel target is judged
            // by that one alone.
            const double v = SampleAt(all, to, i * static_cast<size_t>(to.channels));
            squares += v * v;
        }
        // A sine's RMS is its peak over the square root of 2, here about 0.177. Half the level
        // would be 0.088, well outside the margin of 0.03.
        const double rms = std::sqrt(squares / static_cast<double>(frames));
        // Down-mixing to mono adds the two equal channels at half each: the level stays.
        EXPECT_NEAR(0.25 / std::sqrt(2.0), rms, 0.03);
    }
}

TEST(SampleConverter, RefusesPartialBlocksAndUnknownFormats)
{
    auto converter = av::SampleConverter::Open(Pcm(44100, 2, 16), Pcm(44100, 1, 16));
    ASSERT_TRUE(converter);
    std::vector<uint8_t> in(10), out;
    // A 16-bit stereo block is 4 bytes, so 6 bytes are one and a half blocks and 8 are two. The
    // second call also shows that a refusal leaves the converter usable.
    EXPECT_FALSE(converter->Convert(in.data(), 6, &out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(converter->Convert(in.data(), 8, &out));
    // Each of these has a single fault in the source format: 24-bit samples, no channels, or a
    // compressed format tag.
    EXPECT_EQ(nullptr, av::SampleConverter::Open(Pcm(44100, 2, 24), Pcm(44100, 2, 16)));
    EXPECT_EQ(nullptr, av::SampleConverter::Open(Pcm(44100, 0, 16), Pcm(44100, 2, 16)));
    EXPECT_EQ(nullptr, av::SampleConverter::Open(Pcm(44100, 2, 16, av::kWaveFormatMpegLayer3),
                                                 Pcm(44100, 2, 16)));
}

} // namespace
