#pragma once
// The one mapping between FFmpeg's formats and the media engine's: uncompressed picture layouts
// (by FourCC and bit count, with DirectShow's plane order and bottom-up RGB), compressed video
// FourCCs, audio format tags and container kinds. Every table is a function-local constant,
// so any thread may call any function here at any time.
#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <string>
#include <vector>

namespace av {

// Uncompressed picture layouts the engine's media types name.
enum class RawVideo {
    None,
    Rgb555,
    Rgb565,
    Rgb24,
    Rgb32,
    Argb32,
    Ayuv,
    Uyvy,
    Y411,
    Y211,
    Yuy2,
    Yvyu,
    If09,
    Iyuv,
    Yv12,
    Yvu9,
};

// biCompression values of an RGB BITMAPINFOHEADER.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

struct RawVideoFormat {
    RawVideo id;
    const char* name;          // e.g. "YUY2", "RGB24"
    uint32_t compression;      // the FourCC, or kBiRgb / kBiBitfields for RGB
    uint16_t bitCount;         // bits per pixel as BITMAPINFOHEADER states it
    AVPixelFormat pixelFormat; // AV_PIX_FMT_NONE where FFmpeg has no such layout
    bool rgb;                  // RGB rows are bottom-up when the stated height is positive
    bool chromaSwapped;        // planar with V before U (YV12, YVU9): FFmpeg's planes 1 and 2 swap
};

// Every uncompressed layout, in the order above (None excluded).
const std::vector<RawVideoFormat>& RawVideoFormats();
// The layout's description; null for None.
const RawVideoFormat* FindRawVideo(RawVideo id);
// The layout a BITMAPINFOHEADER's biCompression and biBitCount describe; RGB 16-bit is RGB555
// unless the header carries BI_BITFIELDS (RGB565). None when the pair names no layout here.
RawVideo RawVideoFromHeader(uint32_t compression, uint16_t bitCount);
// The first layout FFmpeg's format maps to; None when none does.
RawVideo RawVideoFromPixelFormat(AVPixelFormat format);

// Where each plane of a picture lies in one DirectShow buffer. RGB rows are DWORD-aligned;
// YUV lines are packed at their natural width. For bottom-up RGB the first row in memory is
// the bottom one: `data`/`lineSize` handed to FFmpeg then start at the last row with a
// negative line size.
struct PictureLayout {
    int planes = 0;
    size_t offset[3] = {}; // in the buffer, of each plane's first row in memory
    int stride[3] = {};    // bytes from one row in memory to the next
    int rows[3] = {};
    size_t size = 0; // bytes the whole picture needs
};

// A picture size every stage can carry: positive, no wider than the frame algorithms' 16-bit
// line sizes allow at 4 bytes a pixel (width * 4 <= 65535), and no taller than that width.
constexpr int kMaxPictureWidth = 65535 / 4;
constexpr int kMaxPictureHeight = kMaxPictureWidth;
bool UsablePictureSize(int width, int height);

// Stream facts a real file can hold; a header that states anything else is damaged, and the
// stream it describes is unusable. A frame rate (frames per second as a fraction) from one
// picture in 100 s to 300 a second; a sample rate up to 768 kHz; 1 to 16 channels; a coded
// sample of at most 64 bits, and for PCM one of the widths WAVEFORMATEX has (8, 16, 24, 32; 32 or
// 64 for float) with the block align that goes with it; a duration up to 1,000 hours.
constexpr double kMinFrameRate = 0.01;
constexpr double kMaxFrameRate = 300;
constexpr int kMaxSampleRate = 768000;
constexpr int kMaxChannels = 16;
constexpr int64_t kMaxDurationUnits = 1000LL * 3600 * 10000000; // 100-ns units
bool PlausibleFrameRate(int numerator, int denominator);
// blockAlign: as a WAVEFORMATEX states it; -1 where the container states none (its PCM blocks
// are then taken as they come).
bool PlausibleSoundFormat(uint16_t formatTag, int sampleRate, int channels, int bitsPerSample,
                          int blockAlign);
bool PlausibleDuration(int64_t units);

// Whether FFmpeg's scaler reads / writes the layout (Y411 it reads only; Y211, IF09, AYUV neither).
bool CanConvertFrom(RawVideo id);
bool CanConvertTo(RawVideo id);

// The layout of a width x height picture; false for None, layouts FFmpeg cannot fill, sizes
// that are not positive, sizes that the layout's subsampling does not divide, or a picture
// whose line size would exceed 65535 bytes.
bool ComputePictureLayout(RawVideo id, int width, int height, PictureLayout* layout);

// FFmpeg's plane pointers and line sizes over `buffer` (caller owns; at least layout.size bytes)
// for the layout, with the top row first as FFmpeg expects; `bottomUp` for RGB pictures whose
// stated height is positive.
void PicturePlanes(RawVideo id, const PictureLayout& layout, uint8_t* buffer, bool bottomUp,
                   uint8_t* data[4], int lineSize[4]);

// Compressed video: FourCC <-> FFmpeg's codec. Lookup by FourCC ignores letter case.
AVCodecID VideoCodecFromFourCC(uint32_t fourCC);
// The FourCC the engine writes for a codec; 0 when none.
uint32_t FourCCFromVideoCodec(AVCodecID codec);

// Audio: WAVEFORMATEX format tag (and bits, which decide among the PCM codecs) <-> codec.
constexpr uint16_t kWaveFormatPcm = 0x0001;
constexpr uint16_t kWaveFormatAdpcm = 0x0002;
constexpr uint16_t kWaveFormatIeeeFloat = 0x0003;
constexpr uint16_t kWaveFormatAlaw = 0x0006;
constexpr uint16_t kWaveFormatMulaw = 0x0007;
constexpr uint16_t kWaveFormatImaAdpcm = 0x0011;
constexpr uint16_t kWaveFormatMpeg = 0x0050;
constexpr uint16_t kWaveFormatMpegLayer3 = 0x0055;
constexpr uint16_t kWaveFormatAac = 0x00FF;
constexpr uint16_t kWaveFormatWmAudio1 = 0x0160;
constexpr uint16_t kWaveFormatWmAudio2 = 0x0161;
constexpr uint16_t kWaveFormatWmAudioPro = 0x0162;
constexpr uint16_t kWaveFormatAc3 = 0x2000;
constexpr uint16_t kWaveFormatDts = 0x2001;
constexpr uint16_t kWaveFormatVorbis = 0x674F; // the Ogg Vorbis filters' first mode
constexpr uint16_t kWaveFormatFlac = 0xF1AC;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// The codec of a format tag; `bitsPerSample` picks among the PCM and float codecs.
// AV_CODEC_ID_NONE when the tag or the PCM width is unknown.
AVCodecID AudioCodecFromTag(uint16_t tag, int bitsPerSample);
// The tag the engine writes for a codec; 0 when none.
uint16_t TagFromAudioCodec(AVCodecID codec);

// FFmpeg's interleaved sample format of uncompressed sound: PCM 8 (unsigned), 16, 32 bits or
// IEEE float 32, 64 bits; AV_SAMPLE_FMT_NONE for anything else (24-bit PCM included).
AVSampleFormat SampleFormatOfPcm(uint16_t tag, int bitsPerSample);

// The containers the engine has a splitter for.
enum class Container { Avi, Mpeg1System, Mpeg2Program, Wav, Dv, Ogg, Ac3, Asf, QuickTime };

// Every kind, in the order above.
const std::vector<Container>& AllContainers();
// A short name for diagnostics and tests, e.g. "AVI", "MPEG-2 program".
const char* ContainerName(Container kind);
// Whether FFmpeg's demuxer (its AVInputFormat name, e.g. "mov,mp4,m4a,3gp,3g2,mj2") reads this
// kind. MPEG-1 system and MPEG-2 program streams share FFmpeg's "mpeg" demuxer: the pack header
// decides between them (see Demuxer).
bool DemuxerBelongsTo(const std::string& demuxerName, Container kind);
// FFmpeg's demuxer short name for a kind, e.g. "avi", "mpeg", "mov".
const char* DemuxerFor(Container kind);

} // namespace av
