/*
 * Translates between the codes found in media headers (FourCCs, format tags, compression and bit
 * count) and FFmpeg's codec, pixel format and demuxer names, and checks sizes, rates and durations
 * against limits. The lookups scan constant tables from the top and take the first match, so the
 * order of rows carries meaning. For raw pictures, ComputePictureLayout works out strides and
 * offsets in memory order, and PicturePlanes turns them into the plane pointers FFmpeg expects.
 * The tables are built on first use and are the only state.
 */
#include "platform/av/FormatMap.h"

#include <cctype>
#include <cstring>

extern "C" {
#include <libswscale/swscale.h>
}

namespace av {
namespace {

// Puts the first character in the lowest byte, as a FourCC lies in a little-endian file: "YUY2"
// gives 0x32595559. The parameter type admits only four characters and their terminator, and the
// casts to uint8_t keep a negative char from spreading its sign into the higher bytes.
constexpr uint32_t Code(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Uppercases each of the four bytes in place so that codes can be compared without regard to case.
// The byte is taken as unsigned because toupper is undefined for negative values other than EOF.
uint32_t UpperFourCC(uint32_t code)
{
    uint32_t upper = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto c = static_cast<unsigned char>(code >> shift);
        upper |= static_cast<uint32_t>(std::toupper(c)) << shift;
    }
    return upper;
}

// Horizontal and vertical chroma subsampling of the planar layouts, and bytes a pixel of the
// packed ones (the first plane's width in bytes is width * bytes / pixels).
struct Geometry {
    int planes;
    int packedBytes, packedPixels; // first plane: bytes per `packedPixels` pixels
    int chromaX, chromaY;          // planar: chroma plane is (w / chromaX) x (h / chromaY)
    bool alignRows;                // rows padded to a multiple of 4 bytes (RGB)
};

// Rows of packed formats are counted in groups of pixels: Y411 stores 4 pixels in 6 bytes, so a
// row of 8 pixels takes 12. For those formats chromaX repeats the group's width. Some layouts
// described here have no FFmpeg pixel format, and ComputePictureLayout refuses them before it gets
// this far.
Geometry GeometryOf(RawVideo id)
{
    switch (id) {
    case RawVideo::Rgb555:
    case RawVideo::Rgb565:
        return {1, 2, 1, 1, 1, true};
    case RawVideo::Rgb24:
        return {1, 3, 1, 1, 1, true};
    case RawVideo::Rgb32:
    case RawVideo::Argb32:
        return {1, 4, 1, 1, 1, true};
    case RawVideo::Ayuv:
        return {1, 4, 1, 1, 1, false};
    case RawVideo::Uyvy:
    case RawVideo::Yuy2:
    case RawVideo::Yvyu:
        return {1, 4, 2, 2, 1, false};
    case RawVideo::Y411:
        return {1, 6, 4, 4, 1, false};
    case RawVideo::Y211:
        return {1, 4, 4, 4, 1, false};
    case RawVideo::Iyuv:
    case RawVideo::Yv12:
        return {3, 1, 1, 2, 2, false};
    case RawVideo::Yvu9:
    case RawVideo::If09:
        return {3, 1, 1, 4, 4, false};
    case RawVideo::None:
        break;
    }
    // No planes, but divisors of 1, so that dividing by them stays defined.
    return {0, 0, 1, 1, 1, false};
}

struct VideoCodecEntry {
    uint32_t fourCC;
    AVCodecID codec;
};

// The first entry of a codec is the FourCC the engine writes for it.
const std::vector<VideoCodecEntry>& VideoCodecs()
{
    // The spelling here, case included, is what FourCCFromVideoCodec returns; reading ignores
    // case. A new alias belongs below its codec's first row, or it becomes the code that is
    // written.
    static const std::vector<VideoCodecEntry> table = {
        {Code("dvsd"), AV_CODEC_ID_DVVIDEO},    {Code("dvhd"), AV_CODEC_ID_DVVIDEO},
        {Code("dvsl"), AV_CODEC_ID_DVVIDEO},    {Code("dv25"), AV_CODEC_ID_DVVIDEO},
        {Code("dv50"), AV_CODEC_ID_DVVIDEO},    {Code("cdvc"), AV_CODEC_ID_DVVIDEO},
        {Code("MJPG"), AV_CODEC_ID_MJPEG},      {Code("AVRn"), AV_CODEC_ID_MJPEG},
        {Code("mpg1"), AV_CODEC_ID_MPEG1VIDEO}, {Code("mpg2"), AV_CODEC_ID_MPEG2VIDEO},
        {Code("FMP4"), AV_CODEC_ID_MPEG4},      {Code("DIVX"), AV_CODEC_ID_MPEG4},
        {Code("XVID"), AV_CODEC_ID_MPEG4},      {Code("DX50"), AV_CODEC_ID_MPEG4},
        {Code("MP4V"), AV_CODEC_ID_MPEG4},      {Code("M4S2"), AV_CODEC_ID_MPEG4},
        {Code("H264"), AV_CODEC_ID_H264},       {Code("AVC1"), AV_CODEC_ID_H264},
        {Code("X264"), AV_CODEC_ID_H264},       {Code("WMV1"), AV_CODEC_ID_WMV1},
        {Code("WMV2"), AV_CODEC_ID_WMV2},       {Code("WMV3"), AV_CODEC_ID_WMV3},
        {Code("WVC1"), AV_CODEC_ID_VC1},        {Code("MP43"), AV_CODEC_ID_MSMPEG4V3},
        {Code("DIV3"), AV_CODEC_ID_MSMPEG4V3},  {Code("MP42"), AV_CODEC_ID_MSMPEG4V2},
        {Code("MPG4"), AV_CODEC_ID_MSMPEG4V1},  {Code("cvid"), AV_CODEC_ID_CINEPAK},
        {Code("MSVC"), AV_CODEC_ID_MSVIDEO1},   {Code("CRAM"), AV_CODEC_ID_MSVIDEO1},
        {Code("WHAM"), AV_CODEC_ID_MSVIDEO1},   {Code("HFYU"), AV_CODEC_ID_HUFFYUV},
        {Code("FFVH"), AV_CODEC_ID_FFVHUFF},    {Code("FFV1"), AV_CODEC_ID_FFV1},
        {Code("theo"), AV_CODEC_ID_THEORA},
    };
    return table;
}

// The width is part of the key because PCM and float each use one tag for several codecs.
struct AudioCodecEntry {
    uint16_t tag;
    int bits; // 0: any width
    AVCodecID codec;
};

// The first entry of a codec is the tag the engine writes for it.
const std::vector<AudioCodecEntry>& AudioCodecs()
{
    // Order matters in both directions. kWaveFormatMpeg reads as MP2, whose row comes first, while
    // the MP1 row serves only to find the tag for that codec. Vorbis is read under several tags
    // but written under kWaveFormatVorbis.
    static const std::vector<AudioCodecEntry> table = {
        {kWaveFormatPcm, 8, AV_CODEC_ID_PCM_U8},
        {kWaveFormatPcm, 16, AV_CODEC_ID_PCM_S16LE},
        {kWaveFormatPcm, 24, AV_CODEC_ID_PCM_S24LE},
        {kWaveFormatPcm, 32, AV_CODEC_ID_PCM_S32LE},
        {kWaveFormatIeeeFloat, 32, AV_CODEC_ID_PCM_F32LE},
        {kWaveFormatIeeeFloat, 64, AV_CODEC_ID_PCM_F64LE},
        {kWaveFormatAdpcm, 0, AV_CODEC_ID_ADPCM_MS},
        {kWaveFormatAlaw, 0, AV_CODEC_ID_PCM_ALAW},
        {kWaveFormatMulaw, 0, AV_CODEC_ID_PCM_MULAW},
        {kWaveFormatImaAdpcm, 0, AV_CODEC_ID_ADPCM_IMA_WAV},
        {kWaveFormatMpeg, 0, AV_CODEC_ID_MP2},
        {kWaveFormatMpeg, 0, AV_CODEC_ID_MP1},
        {kWaveFormatMpegLayer3, 0, AV_CODEC_ID_MP3},
        {kWaveFormatAac, 0, AV_CODEC_ID_AAC},
        {kWaveFormatWmAudio1, 0, AV_CODEC_ID_WMAV1},
        {kWaveFormatWmAudio2, 0, AV_CODEC_ID_WMAV2},
        {kWaveFormatWmAudioPro, 0, AV_CODEC_ID_WMAPRO},
        {0x000A, 0, AV_CODEC_ID_WMAVOICE},
        {kWaveFormatAc3, 0, AV_CODEC_ID_AC3},
        {kWaveFormatDts, 0, AV_CODEC_ID_DTS},
        {kWaveFormatVorbis, 0, AV_CODEC_ID_VORBIS},
        {0x6750, 0, AV_CODEC_ID_VORBIS},
        {0x6751, 0, AV_CODEC_ID_VORBIS},
        {0x676F, 0, AV_CODEC_ID_VORBIS},
        {0x6770, 0, AV_CODEC_ID_VORBIS},
        {0x6771, 0, AV_CODEC_ID_VORBIS},
        {0x566F, 0, AV_CODEC_ID_VORBIS},
        {kWaveFormatFlac, 0, AV_CODEC_ID_FLAC},
    };
    return table;
}

} // namespace

// One row for each raw layout; the last two fields mark RGB and V stored before U. Where two rows
// share a pixel format, the earlier one is what RawVideoFromPixelFormat reports. AV_PIX_FMT_NONE
// marks a layout that can be named but neither converted nor laid out here.
const std::vector<RawVideoFormat>& RawVideoFormats()
{
    // RGB555 is FFmpeg's X1R5G5B5 little-endian word; DirectShow's RGB24/32 store blue first.
    // AYUV (V, U, Y, A in byte order) has no 8-bit FFmpeg layout here; Y411 is U Y Y V Y Y.
    static const std::vector<RawVideoFormat> table = {
        {RawVideo::Rgb555, "RGB555", kBiRgb, 16, AV_PIX_FMT_RGB555LE, true, false},
        {RawVideo::Rgb565, "RGB565", kBiBitfields, 16, AV_PIX_FMT_RGB565LE, true, false},
        {RawVideo::Rgb24, "RGB24", kBiRgb, 24, AV_PIX_FMT_BGR24, true, false},
        {RawVideo::Rgb32, "RGB32", kBiRgb, 32, AV_PIX_FMT_BGR0, true, false},
        {RawVideo::Argb32, "ARGB32", kBiRgb, 32, AV_PIX_FMT_BGRA, true, false},
        {RawVideo::Ayuv, "AYUV", Code("AYUV"), 32, AV_PIX_FMT_NONE, false, false},
        {RawVideo::Uyvy, "UYVY", Code("UYVY"), 16, AV_PIX_FMT_UYVY422, false, false},
        {RawVideo::Y411, "Y411", Code("Y411"), 12, AV_PIX_FMT_UYYVYY411, false, false},
        {RawVideo::Y211, "Y211", Code("Y211"), 8, AV_PIX_FMT_NONE, false, false},
        {RawVideo::Yuy2, "YUY2", Code("YUY2"), 16, AV_PIX_FMT_YUYV422, false, false},
        {RawVideo::Yvyu, "YVYU", Code("YVYU"), 16, AV_PIX_FMT_YVYU422, false, false},
        {RawVideo::If09, "IF09", Code("IF09"), 9, AV_PIX_FMT_NONE, false, true},
        {RawVideo::Iyuv, "IYUV", Code("IYUV"), 12, AV_PIX_FMT_YUV420P, false, false},
        {RawVideo::Yv12, "YV12", Code("YV12"), 12, AV_PIX_FMT_YUV420P, false, true},
        {RawVideo::Yvu9, "YVU9", Code("YVU9"), 9, AV_PIX_FMT_YUV410P, false, true},
    };
    return table;
}

// RawVideo::None has no row, so it gives null like any id that is not listed.
const RawVideoFormat* FindRawVideo(RawVideo id)
{
    for (const RawVideoFormat& f : RawVideoFormats())
        if (f.id == id)
            return &f;
    return nullptr;
}

// For RGB, the compression and bit count decide together: 16 bits is RGB565 with bit fields and
// RGB555 without. 32 bits always gives Rgb32, never Argb32, and palette depths such as 8 give
// None. For other codes the bit count plays no part.
RawVideo RawVideoFromHeader(uint32_t compression, uint16_t bitCount)
{
    if (compression == kBiRgb || compression == kBiBitfields) {
        switch (bitCount) {
        case 16:
            return compression == kBiBitfields ? RawVideo::Rgb565 : RawVideo::Rgb555;
        case 24:
            return compression == kBiRgb ? RawVideo::Rgb24 : RawVideo::None;
        case 32:
            return RawVideo::Rgb32;
        default:
            return RawVideo::None;
        }
    }
    if (compression == Code("I420")) // the same layout under its other name
        compression = Code("IYUV");
    // RGB rows are skipped because their compression values were dealt with above. Unlike
    // VideoCodecFromFourCC, this comparison heeds case.
    for (const RawVideoFormat& f : RawVideoFormats())
        if (!f.rgb && f.compression == compression)
            return f.id;
    return RawVideo::None;
}

RawVideo RawVideoFromPixelFormat(AVPixelFormat format)
{
    // Without this test, AV_PIX_FMT_NONE would match the first row that has no pixel format and
    // come back as Ayuv.
    if (format == AV_PIX_FMT_NONE)
        return RawVideo::None;
    // YUV420P belongs to both Iyuv and Yv12 and is reported as Iyuv, the earlier row, whose planes
    // lie in FFmpeg's own order.
    for (const RawVideoFormat& f : RawVideoFormats())
        if (f.pixelFormat == format)
            return f.id;
    return RawVideo::None;
}

// Reading and writing are asked separately, here and in CanConvertTo, because swscale can read
// some formats that it cannot write.
bool CanConvertFrom(RawVideo id)
{
    const RawVideoFormat* f = FindRawVideo(id);
    return f && f->pixelFormat != AV_PIX_FMT_NONE && sws_isSupportedInput(f->pixelFormat) > 0;
}

bool CanConvertTo(RawVideo id)
{
    const RawVideoFormat* f = FindRawVideo(id);
    return f && f->pixelFormat != AV_PIX_FMT_NONE && sws_isSupportedOutput(f->pixelFormat) > 0;
}

bool UsablePictureSize(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxPictureWidth && height <= kMaxPictureHeight;
}

// Both parts must be positive, which also rules out a division by zero. The division is done in
// floating point, so 30000/1001 is tested as about 29.97 and not as 29.
bool PlausibleFrameRate(int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0)
        return false;
    const double rate = static_cast<double>(numerator) / denominator;
    return rate >= kMinFrameRate && rate <= kMaxFrameRate;
}

// A blockAlign of -1 means that the caller has none to check. Only PCM and float get the strict
// test of width and block size: 16-bit stereo must have 2 * 16 / 8 = 4 bytes a block, so 0 is
// refused there.
bool PlausibleSoundFormat(uint16_t formatTag, int sampleRate, int channels, int bitsPerSample,
                          int blockAlign)
{
    if (sampleRate <= 0 || sampleRate > kMaxSampleRate || channels <= 0 ||
        channels > kMaxChannels || bitsPerSample < 0 || bitsPerSample > 64 || blockAlign < -1)
        return false;
    const bool pcm = formatTag == kWaveFormatPcm;
    if (!pcm && formatTag != kWaveFormatIeeeFloat)
        return true; // coded sound: its decoder reads the rest
    const bool width = pcm ? bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 ||
                                 bitsPerSample == 32
                           : bitsPerSample == 32 || bitsPerSample == 64;
    return width && (blockAlign == -1 || blockAlign == channels * bitsPerSample / 8);
}

// Zero passes; Demuxer uses it for an unknown duration.
bool PlausibleDuration(int64_t units) { return units >= 0 && units <= kMaxDurationUnits; }

// Planes follow each other without gaps, in the order they have in memory. YV12 at 320 x 240 has
// 76,800 bytes of Y, then two planes of 160 x 120 at offsets 76,800 and 96,000, for a size of
// 115,200. On failure *layout is left untouched.
bool ComputePictureLayout(RawVideo id, int width, int height, PictureLayout* layout)
{
    const RawVideoFormat* format = FindRawVideo(id);
    if (!format || format->pixelFormat == AV_PIX_FMT_NONE || width <= 0 || height <= 0)
        return false;
    const Geometry g = GeometryOf(id);
    // Only whole pixel groups and whole chroma samples are accepted, so the divisions below are
    // exact: YUY2 needs an even width, YV12 an even width and height.
    if (width % g.packedPixels != 0 || width % g.chromaX != 0 || height % g.chromaY != 0)
        return false;
    // Computed in 64 bits so that a huge width cannot overflow before the limit is tested.
    const int64_t rowBytes = static_cast<int64_t>(width) / g.packedPixels * g.packedBytes;
    // RGB rows are rounded up to 4 bytes: 5 pixels of RGB24 take 15 bytes and get a stride of 16.
    const int64_t stride = g.alignRows ? (rowBytes + 3) / 4 * 4 : rowBytes;
    // The stride must fit in 16 bits. RGB32 therefore ends at 16,383 pixels (65,532 bytes); 16,384
    // would need 65,536.
    if (stride > 65535)
        return false;
    PictureLayout result;
    result.planes = g.planes;
    result.stride[0] = static_cast<int>(stride);
    result.rows[0] = height;
    size_t offset = static_cast<size_t>(stride) * static_cast<size_t>(height);
    for (int p = 1; p < g.planes; ++p) {
        result.offset[p] = offset;
        result.stride[p] = width / g.chromaX;
        result.rows[p] = height / g.chromaY;
        offset += static_cast<size_t>(result.stride[p]) * static_cast<size_t>(result.rows[p]);
    }
    result.size = offset;
    *layout = result;
    return true;
}

// Points FFmpeg's plane arrays into `buffer`, which must hold layout.size bytes and remains the
// caller's. Unused entries are cleared, since FFmpeg takes arrays of four. bottomUp affects RGB
// only; YUV pictures are taken as top-down whatever it says.
void PicturePlanes(RawVideo id, const PictureLayout& layout, uint8_t* buffer, bool bottomUp,
                   uint8_t* data[4], int lineSize[4])
{
    const RawVideoFormat* format = FindRawVideo(id);
    for (int p = 0; p < 4; ++p) {
        data[p] = nullptr;
        lineSize[p] = 0;
    }
    for (int p = 0; p < layout.planes; ++p) {
        // FFmpeg's planes are Y, U, V; YV12 and YVU9 store V before U.
        const int memory = (format && format->chromaSwapped && p > 0) ? 3 - p : p;
        uint8_t* first = buffer + layout.offset[memory];
        if (bottomUp && format && format->rgb) {
            // The top line of a bottom-up picture lies last in memory, so the pointer starts there
            // and a negative line size walks back. With 3 rows of 16 bytes it starts at offset 32
            // and steps by -16.
            data[p] = first + static_cast<size_t>(layout.rows[memory] - 1) * layout.stride[memory];
            lineSize[p] = -layout.stride[memory];
        } else {
            data[p] = first;
            lineSize[p] = layout.stride[memory];
        }
    }
}

// Case is ignored on both sides, so "divx" finds the DIVX row; an unknown code gives
// AV_CODEC_ID_NONE.
AVCodecID VideoCodecFromFourCC(uint32_t fourCC)
{
    const uint32_t upper = UpperFourCC(fourCC);
    for (const VideoCodecEntry& e : VideoCodecs())
        if (UpperFourCC(e.fourCC) == upper)
            return e.codec;
    return AV_CODEC_ID_NONE;
}

// Gives 0 for a codec without a row. Raw video is one of these, which is why EncoderCatalogue
// tests for it separately.
uint32_t FourCCFromVideoCodec(AVCodecID codec)
{
    for (const VideoCodecEntry& e : VideoCodecs())
        if (e.codec == codec)
            return e.fourCC;
    return 0;
}

// bitsPerSample matters only for PCM and float: PCM with 16 bits gives PCM_S16LE, with 20 bits
// nothing. For other tags it is ignored.
AVCodecID AudioCodecFromTag(uint16_t tag, int bitsPerSample)
{
    for (const AudioCodecEntry& e : AudioCodecs())
        if (e.tag == tag && (e.bits == 0 || e.bits == bitsPerSample))
            return e.codec;
    return AV_CODEC_ID_NONE;
}

// The width is lost on the way back: the four PCM codecs listed all give kWaveFormatPcm, so the
// bits per sample must be kept elsewhere.
uint16_t TagFromAudioCodec(AVCodecID codec)
{
    for (const AudioCodecEntry& e : AudioCodecs())
        if (e.codec == codec)
            return e.tag;
    return 0;
}

// FFmpeg has no packed 24-bit sample format, so 24-bit PCM gives NONE here although
// AudioCodecFromTag knows a codec for it.
AVSampleFormat SampleFormatOfPcm(uint16_t tag, int bitsPerSample)
{
    if (tag == kWaveFormatIeeeFloat)
        return bitsPerSample == 64   ? AV_SAMPLE_FMT_DBL
               : bitsPerSample == 32 ? AV_SAMPLE_FMT_FLT
                                     : AV_SAMPLE_FMT_NONE;
    if (tag != kWaveFormatPcm)
        return AV_SAMPLE_FMT_NONE;
    switch (bitsPerSample) {
    case 8:
        return AV_SAMPLE_FMT_U8;
    case 16:
        return AV_SAMPLE_FMT_S16;
    case 32:
        return AV_SAMPLE_FMT_S32;
    default:
        return AV_SAMPLE_FMT_NONE;
    }
}

// Lists the same kinds as the table in Containers(); a new kind needs an entry in both.
const std::vector<Container>& AllContainers()
{
    static const std::vector<Container> all = {
        Container::Avi, Container::Mpeg1System, Container::Mpeg2Program,
        Container::Wav, Container::Dv,          Container::Ogg,
        Container::Ac3, Container::Asf,         Container::QuickTime,
    };
    return all;
}

namespace {

struct ContainerEntry {
    Container kind;
    const char* name;
    const char* demuxer; // FFmpeg's short name
};

// Both MPEG kinds use the demuxer "mpeg", so the demuxer's name alone cannot tell them apart.
const std::vector<ContainerEntry>& Containers()
{
    static const std::vector<ContainerEntry> table = {
        {Container::Avi, "AVI", "avi"},
        {Container::Mpeg1System, "MPEG-1 system", "mpeg"},
        {Container::Mpeg2Program, "MPEG-2 program", "mpeg"},
        {Container::Wav, "WAV", "wav"},
        {Container::Dv, "DV", "dv"},
        {Container::Ogg, "Ogg", "ogg"},
        {Container::Ac3, "AC-3", "ac3"},
        {Container::Asf, "ASF", "asf"},
        {Container::QuickTime, "QuickTime", "mov"},
    };
    return table;
}

const ContainerEntry* FindContainer(Container kind)
{
    for (const ContainerEntry& e : Containers())
        if (e.kind == kind)
            return &e;
    return nullptr;
}

} // namespace

// A kind without a row gives an empty string, not null, so the result can be used as text
// directly; DemuxerFor does the same.
const char* ContainerName(Container kind)
{
    const ContainerEntry* e = FindContainer(kind);
    return e ? e->name : "";
}

const char* DemuxerFor(Container kind)
{
    const ContainerEntry* e = FindContainer(kind);
    return e ? e->demuxer : "";
}

// Compares only the first name in FFmpeg's list: "mov,mp4,m4a" becomes "mov" and belongs to
// QuickTime. A name without a comma is compared whole, because find then returns npos and substr
// takes everything. "mpeg" belongs to both MPEG kinds.
bool DemuxerBelongsTo(const std::string& demuxerName, Container kind)
{
    const ContainerEntry* e = FindContainer(kind);
    if (!e)
        return false;
    // FFmpeg names some demuxers by a list ("mov,mp4,m4a,3gp,3g2,mj2"): its first name decides.
    const std::string first = demuxerName.substr(0, demuxerName.find(','));
    return first == e->demuxer;
}

} // namespace av
