/*
 * Checks the lookups that tie FFmpeg's pixel formats, codecs and demuxers to the codes media
 * headers use, and the sizes and plane order of raw pictures. The lookup tests mostly go round
 * trip: a code is turned into an FFmpeg value, that value back into a code, and the result read
 * again, because several codes may share one value. The picture tests compare sizes with FFmpeg's
 * own arithmetic, then look at single bytes in buffers that DrawHalves fills. DrawHalves computes
 * the layout first, takes plane pointers from it and lets swscale write through them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/av/AvHandles.h"
#include "platform/av/FormatMap.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

// Packs a four-character literal with its first character in the lowest byte, so "I420" becomes
// 0x30323449. The reference to an array of five lets only four characters plus the terminator
// compile.
uint32_t Code(const char (&t)[5])
{
    // Going through uint8_t first keeps a negative char from sign-extending over the other three
    // bytes.
    return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(t[3])) << 24;
}

TEST(FormatMap, RawVideoRoundTripsThroughHeaderAndPixelFormat)
{
    for (const av::RawVideoFormat& f : av::RawVideoFormats()) {
        SCOPED_TRACE(f.name);
        // ARGB32 shares RGB32's header; the subtype tells them apart, not the bitmap header.
        const av::RawVideo expectedFromHeader =
            f.id == av::RawVideo::Argb32 ? av::RawVideo::Rgb32 : f.id;
        EXPECT_EQ(expectedFromHeader, av::RawVideoFromHeader(f.compression, f.bitCount));
        if (f.pixelFormat == AV_PIX_FMT_NONE)
            continue;
        // The bit count stated in the header is the one FFmpeg's layout has.
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(f.pixelFormat);
        // This has to be an ASSERT, since the descriptor is dereferenced right below.
        ASSERT_NE(nullptr, d);
        // The padded count includes unused bits, so a four-byte RGB pixel with an idle byte counts
        // as 32 and not 24, as the header states it.
        EXPECT_EQ(f.bitCount, av_get_padded_bits_per_pixel(d));
        EXPECT_EQ(f.rgb, (d->flags & AV_PIX_FMT_FLAG_RGB) != 0);
        const av::RawVideo back = av::RawVideoFromPixelFormat(f.pixelFormat);
        // YV12 and IYUV are the same FFmpeg format with the planes reordered: the first one wins.
        if (f.id == av::RawVideo::Yv12)
            EXPECT_EQ(av::RawVideo::Iyuv, back);
        else
            EXPECT_EQ(f.id, back);
    }
    // I420 is a second code for Iyuv. The lines after it pin the misses: an unknown code, an RGB
    // depth that is not in the table and the null pixel format each give None.
    EXPECT_EQ(av::RawVideo::Iyuv, av::RawVideoFromHeader(Code("I420"), 12));
    EXPECT_EQ(av::RawVideo::None, av::RawVideoFromHeader(Code("ABCD"), 16));
    EXPECT_EQ(av::RawVideo::None, av::RawVideoFromHeader(av::kBiRgb, 8));
    EXPECT_EQ(av::RawVideo::None, av::RawVideoFromPixelFormat(AV_PIX_FMT_NONE));
}

// Sizes follow DirectShow's rules: RGB rows padded to 4 bytes, YUV as FFmpeg packs them unpadded.
TEST(FormatMap, PictureLayoutSizesMatchTheirRules)
{
    // The small and odd sizes provoke refusals and padding. A width of 722 divides by 2 but not by
    // 4, so it suits 4:2:0 and not Y411; in 24-bit RGB its rows of 2166 bytes are padded to 2168.
    const int sizes[][2] = {{160, 120}, {176, 144}, {720, 576}, {1, 1}, {3, 2}, {4, 4}, {722, 4}};
    for (const av::RawVideoFormat& f : av::RawVideoFormats()) {
        for (const auto& s : sizes) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(s[0]) + "x" +
                         std::to_string(s[1]));
            av::PictureLayout layout;
            const bool ok = av::ComputePictureLayout(f.id, s[0], s[1], &layout);
            // A format FFmpeg has no pixel format for gets no layout at any size.
            if (f.pixelFormat == AV_PIX_FMT_NONE) {
                EXPECT_FALSE(ok);
                continue;
            }
            const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(f.pixelFormat);
            // The descriptor holds chroma subsampling as powers of two: 4:2:0 has 1 and 1, so both
            // sides must be even. Without subsampling both divisors are 1 and every size passes.
            const int cw = 1 << d->log2_chroma_w, ch = 1 << d->log2_chroma_h;
            const int packedPixels = f.id == av::RawVideo::Y411 ? 4 : 1;
            const bool divisible = s[0] % cw == 0 && s[1] % ch == 0 && s[0] % packedPixels == 0;
            // Checked in both directions: a size that splits a chroma sample or a packed group
            // must be refused, not rounded, and every other size must be accepted.
            ASSERT_EQ(divisible, ok);
            if (!ok)
                continue;
            if (f.rgb) {
                // Rounds the bits of a row up to whole 32-bit words: 3 pixels of 24 bits are 72
                // bits, (72 + 31) / 32 is 3 words, so 12 bytes.
                const size_t stride = (static_cast<size_t>(s[0]) * f.bitCount + 31) / 32 * 4;
                EXPECT_EQ(stride * s[1], layout.size);
            } else {
                // The final 1 is the row alignment, meaning no padding: 176x144 in 4:2:0 is 25344
                // luma bytes plus two planes of 6336, 38016 in all.
                EXPECT_EQ(
                    static_cast<size_t>(av_image_get_buffer_size(f.pixelFormat, s[0], s[1], 1)),
                    layout.size);
            }
        }
    }
    av::PictureLayout layout;
    EXPECT_FALSE(av::ComputePictureLayout(av::RawVideo::None, 16, 16, &layout));
    EXPECT_FALSE(av::ComputePictureLayout(av::RawVideo::Rgb24, 0, 16, &layout));
    EXPECT_FALSE(
        av::ComputePictureLayout(av::RawVideo::Rgb32, 16384, 2, &layout)); // line of 65536 bytes
    // One pixel less gives a line of 65532 bytes, which still passes. UsablePictureSize puts the
    // same limit of 16383 on either side and wants both above zero.
    EXPECT_TRUE(av::ComputePictureLayout(av::RawVideo::Rgb32, 16383, 2, &layout));
    EXPECT_TRUE(av::UsablePictureSize(16383, 16383));
    EXPECT_FALSE(av::UsablePictureSize(16384, 16));
    EXPECT_FALSE(av::UsablePictureSize(16, 0));
    EXPECT_FALSE(av::UsablePictureSize(-16, 16));
}

// Converts a picture whose top half is white and bottom half black into `id` with FFmpeg, through
// the planes PicturePlanes gives, and returns the buffer.
std::vector<uint8_t> DrawHalves(av::RawVideo id, int w, int h, bool bottomUp,
                                av::PictureLayout* layout, int u = 128, int v = 128)
{
    // EXPECT is used here because gtest's ASSERT macros return without a value and cannot stand in
    // a function that returns a vector.
    EXPECT_TRUE(av::ComputePictureLayout(id, w, h, layout));
    av::Frame source = av::MakeFrame();
    // Format and size must be set before av_frame_get_buffer, which derives the planes from them.
    source->format = AV_PIX_FMT_YUV420P;
    source->width = w;
    source->height = h;
    EXPECT_GE(av_frame_get_buffer(source.get(), 0), 0);
    // 235 and 16 are white and black in limited-range video. Rows are addressed through linesize
    // because FFmpeg may pad them beyond w.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            source->data[0][y * source->linesize[0] + x] = y < h / 2 ? 235 : 16;
    // The chroma planes have half the width and height, so w and h must be even or the last column
    // or row would stay unset. The default of 128 is neutral, leaving plain grey levels.
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            source->data[1][y * source->linesize[1] + x] = static_cast<uint8_t>(u);
            source->data[2][y * source->linesize[2] + x] = static_cast<uint8_t>(v);
        }
    std::vector<uint8_t> buffer(layout->size);
    uint8_t* data[4];
    int lines[4];
    // The scaler below is never told about bottomUp; the order of the rows rests entirely on the
    // pointers and line sizes filled in here.
    av::PicturePlanes(id, *layout, buffer.data(), bottomUp, data, lines);
    // Source and target have the same size, so only the pixel format changes and the edge between
    // the halves stays sharp. The id must have an FFmpeg pixel format, as the lookup result is
    // used unchecked.
    av::Scale scale(sws_getContext(w, h, AV_PIX_FMT_YUV420P, w, h,
                                   av::FindRawVideo(id)->pixelFormat, SWS_POINT, nullptr, nullptr,
                                   nullptr));
    sws_scale(scale.get(), source->data, source->linesize, 0, h, data, lines);
    return buffer;
}

TEST(FormatMap, BottomUpRgbStoresTheBottomRowFirst)
{
    av::PictureLayout layout;
    const int w = 18, h = 8; // 54-byte rows padded to 56
    // The limits of 40 and 200 leave room for rounding in the YUV to RGB conversion.
    std::vector<uint8_t> up = DrawHalves(av::RawVideo::Rgb24, w, h, true, &layout);
    EXPECT_EQ(56, layout.stride[0]);
    EXPECT_LT(up[0], 40);                                // first row in memory: the black bottom
    EXPECT_GT(up[static_cast<size_t>(h - 1) * 56], 200); // last row in memory: the white top
    std::vector<uint8_t> down = DrawHalves(av::RawVideo::Rgb24, w, h, false, &layout);
    EXPECT_GT(down[0], 200);
    // YUV is top-down whatever the caller says.
    std::vector<uint8_t> yuy2 = DrawHalves(av::RawVideo::Yuy2, w, h, true, &layout);
    // The first byte of YUY2 is a luma sample that goes through no colour conversion, so the white
    // top must read exactly 235 even though bottomUp was passed as true.
    EXPECT_EQ(235, yuy2[0]);
}

TEST(FormatMap, Yv12StoresVBeforeUAndIyuvUBeforeV)
{
    av::PictureLayout layout;
    const int w = 16, h = 8;
    // Luma takes 128 bytes and each chroma plane 32, so the second plane starts at byte 128 and
    // the third at 160. Distinct values, U 60 and V 200, show which plane landed where.
    const size_t luma = static_cast<size_t>(w) * h, chroma = luma / 4;
    std::vector<uint8_t> yv12 = DrawHalves(av::RawVideo::Yv12, w, h, false, &layout, 60, 200);
    EXPECT_EQ(200, yv12[luma]);
    EXPECT_EQ(60, yv12[luma + chroma]);
    std::vector<uint8_t> iyuv = DrawHalves(av::RawVideo::Iyuv, w, h, false, &layout, 60, 200);
    EXPECT_EQ(60, iyuv[luma]);
    EXPECT_EQ(200, iyuv[luma + chroma]);
}

TEST(FormatMap, CompressedVideoFourCCsBothWays)
{
    const struct {
        const char* fourCC;
        AVCodecID codec;
    } cases[] = {
        {"dvsd", AV_CODEC_ID_DVVIDEO},    {"DVSD", AV_CODEC_ID_DVVIDEO},
        {"MJPG", AV_CODEC_ID_MJPEG},      {"mpg1", AV_CODEC_ID_MPEG1VIDEO},
        {"mpg2", AV_CODEC_ID_MPEG2VIDEO}, {"DIVX", AV_CODEC_ID_MPEG4},
        {"xvid", AV_CODEC_ID_MPEG4},      {"DX50", AV_CODEC_ID_MPEG4},
        {"FMP4", AV_CODEC_ID_MPEG4},      {"MP4V", AV_CODEC_ID_MPEG4},
        {"H264", AV_CODEC_ID_H264},       {"avc1", AV_CODEC_ID_H264},
        {"WMV1", AV_CODEC_ID_WMV1},       {"WMV2", AV_CODEC_ID_WMV2},
        {"WMV3", AV_CODEC_ID_WMV3},       {"MP42", AV_CODEC_ID_MSMPEG4V2},
        {"MP43", AV_CODEC_ID_MSMPEG4V3},  {"MPG4", AV_CODEC_ID_MSMPEG4V1},
        {"cvid", AV_CODEC_ID_CINEPAK},    {"CRAM", AV_CODEC_ID_MSVIDEO1},
        {"MSVC", AV_CODEC_ID_MSVIDEO1},   {"HFYU", AV_CODEC_ID_HUFFYUV},
        {"FFV1", AV_CODEC_ID_FFV1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fourCC);
        // The cast holds only for strings of exactly four characters, whose terminator makes the
        // fifth; a shorter entry in the table would be read past its end.
        const uint32_t code = Code(*reinterpret_cast<const char(*)[5]>(c.fourCC));
        EXPECT_EQ(c.codec, av::VideoCodecFromFourCC(code));
        // What we write reads back as the same codec.
        const uint32_t written = av::FourCCFromVideoCodec(c.codec);
        ASSERT_NE(0u, written);
        EXPECT_EQ(c.codec, av::VideoCodecFromFourCC(written));
    }
    // For codecs with several spellings the one written matters too: DV must come out in lower
    // case although DVSD is also read.
    EXPECT_EQ(Code("dvsd"), av::FourCCFromVideoCodec(AV_CODEC_ID_DVVIDEO));
    EXPECT_EQ(Code("MJPG"), av::FourCCFromVideoCodec(AV_CODEC_ID_MJPEG));
    EXPECT_EQ(AV_CODEC_ID_NONE, av::VideoCodecFromFourCC(Code("ZZZZ")));
    EXPECT_EQ(0u, av::FourCCFromVideoCodec(AV_CODEC_ID_NONE));
}

TEST(FormatMap, AudioTagsBothWays)
{
    const struct {
        uint16_t tag;
        int bits;
        AVCodecID codec;
    } cases[] = {
        {1, 8, AV_CODEC_ID_PCM_U8},      {1, 16, AV_CODEC_ID_PCM_S16LE},
        {1, 24, AV_CODEC_ID_PCM_S24LE},  {3, 32, AV_CODEC_ID_PCM_F32LE},
        {6, 8, AV_CODEC_ID_PCM_ALAW},    {7, 8, AV_CODEC_ID_PCM_MULAW},
        {2, 4, AV_CODEC_ID_ADPCM_MS},    {0x55, 0, AV_CODEC_ID_MP3},
        {0x50, 0, AV_CODEC_ID_MP2},      {0x160, 0, AV_CODEC_ID_WMAV1},
        {0x161, 0, AV_CODEC_ID_WMAV2},   {0x2000, 0, AV_CODEC_ID_AC3},
        {0x674F, 0, AV_CODEC_ID_VORBIS}, {0x6771, 0, AV_CODEC_ID_VORBIS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Tag 1 covers several PCM codecs and needs the bit width to choose: 8 gives unsigned
        // bytes, 16 and 24 signed little-endian samples. Entries with 0 bits are found by tag
        // alone.
        EXPECT_EQ(c.codec, av::AudioCodecFromTag(c.tag, c.bits));
        // Writing yields just the tag, so reading it back needs the width again. Vorbis has two
        // tags here, and either may be the one written.
        const uint16_t written = av::TagFromAudioCodec(c.codec);
        ASSERT_NE(0, written);
        EXPECT_EQ(c.codec, av::AudioCodecFromTag(written, c.bits));
    }
    EXPECT_EQ(AV_CODEC_ID_NONE, av::AudioCodecFromTag(1, 12)); // no such PCM width
    EXPECT_EQ(AV_CODEC_ID_NONE, av::AudioCodecFromTag(0x1234, 16));
    EXPECT_EQ(0, av::TagFromAudioCodec(AV_CODEC_ID_NONE));
}

TEST(FormatMap, ContainersNameRealDemuxers)
{
    for (av::Container kind : av::AllContainers()) {
        SCOPED_TRACE(av::ContainerName(kind));
        // The lookup goes by FFmpeg's short name and gives null when the linked FFmpeg has no such
        // demuxer.
        const AVInputFormat* demuxer = av_find_input_format(av::DemuxerFor(kind));
        ASSERT_NE(nullptr, demuxer);
        EXPECT_TRUE(av::DemuxerBelongsTo(demuxer->name, kind));
        // The count includes the kind itself, so 1 means that no other container claims its
        // demuxer.
        int owners = 0;
        for (av::Container other : av::AllContainers())
            owners += av::DemuxerBelongsTo(demuxer->name, other) ? 1 : 0;
        // Only the two MPEG kinds share a demuxer.
        const bool mpeg = kind == av::Container::Mpeg1System || kind == av::Container::Mpeg2Program;
        EXPECT_EQ(mpeg ? 2 : 1, owners);
    }
    // FFmpeg names some demuxers with a comma-separated list, and the whole list is what gets
    // passed in.
    EXPECT_FALSE(av::DemuxerBelongsTo("matroska,webm", av::Container::Avi));
    EXPECT_TRUE(av::DemuxerBelongsTo("mov,mp4,m4a,3gp,3g2,mj2", av::Container::QuickTime));
}

} // namespace
