#pragma once
// Plain descriptions of elementary streams and their packets, shared by the demuxer, the
// decoders, the encoders and the muxer. No FFmpeg type appears here, so the system filters can
// describe media in their own terms (FourCCs, format tags, 100-ns times).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/av/FormatMap.h"

namespace av {

// Times are in 100-ns units, as reference times are.
constexpr int64_t kUnitsPerSecond = 10000000;
constexpr int64_t kNoTime = INT64_MIN;

enum class MediaKind { Video, Audio, Other };

struct StreamInfo {
    int index = -1; // the container's stream number
    MediaKind kind = MediaKind::Other;
    std::string codecName; // FFmpeg's name, e.g. "mpeg2video"; for messages and tests
    uint32_t fourCC = 0;   // video: the compressed FourCC, or the layout's for raw video
    RawVideo rawVideo = RawVideo::None; // video: the uncompressed layout, None when compressed
    bool bottomUp = false;  // raw RGB stored bottom row first (BITMAPINFOHEADER height > 0)
    uint16_t formatTag = 0; // audio: the WAVEFORMATEX tag
    int width = 0, height = 0;
    int rateNumerator = 0, rateDenominator = 0; // frames per second; 0/0 when unknown
    int sampleRate = 0, channels = 0;
    int bitsPerSample = 0; // audio: bits of one coded sample (0 when not fixed); video: bit count
    int blockAlign = 0;    // audio: bytes of one block (0 when not fixed)
    int frameSize = 0;     // audio: samples of one coded frame, 0 when not fixed
    int64_t bitRate = 0;   // bits per second, 0 when unknown
    std::vector<uint8_t>
        extradata;        // the codec's private data (sequence headers, WAVEFORMATEX extra)
    int64_t duration = 0; // 100-ns units, 0 when unknown
    bool usable = true;   // false: the engine cannot carry this stream (see problem)
    std::string problem;  // why it is unusable
};

// An interleaved PCM format as WAVEFORMATEX states it.
struct PcmFormat {
    uint16_t formatTag = kWaveFormatPcm; // PCM or IEEE float
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 16;
    int BlockAlign() const { return channels * bitsPerSample / 8; }
};

// One compressed (or raw) unit of a stream.
struct MediaPacket {
    int stream = -1; // StreamInfo::index
    std::vector<uint8_t> data;
    int64_t start = kNoTime; // 100-ns units from the start of the file; kNoTime when unknown
    int64_t stop = kNoTime;
    bool keyFrame = false;
};

// The same unit with its bytes where they lie: borrowed for the one call it is passed to.
struct MediaPacketView {
    const uint8_t* data = nullptr;
    size_t size = 0;
    int64_t start = kNoTime;
    int64_t stop = kNoTime;
    bool keyFrame = false;
};

} // namespace av
