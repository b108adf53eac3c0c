#pragma once
// VideoEncoder: uncompressed pictures in (one layout at one size), compressed packets out, one
// packet per picture in picture order (no reordering, as AVI writers expect). FFmpeg's encoder
// and scaler live behind it. The DV encoder writes PAL (720x576, 25 fps) or NTSC (720x480,
// 29.97 fps) as the input's frame rate is nearer to, scaling the picture to that size.
// One thread at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/av/MediaStream.h"

namespace av {

// Buffers of the caller's that an encoder able to write its packets where it is told (DV) fills
// directly, so that a packet is never copied: the caller's output samples. Called on the thread
// that calls Send and ReceivePacket.
class PacketBuffers {
public:
    virtual ~PacketBuffers() = default;
    // A buffer of at least `size` bytes (the packet with VideoEncoder::kPacketPadding), or null
    // when there is none (the packet is then made in the encoder's own memory). `*token` names
    // the buffer; the encoder holds it until the packet is handed on or dropped.
    virtual uint8_t* Acquire(size_t size, void** token) = 0;
    // The encoder lets go of a buffer whose packet was never handed on.
    virtual void Drop(void* token) = 0;
};

struct VideoEncoderSettings {
    RawVideo input = RawVideo::Iyuv; // layout of the pictures handed in
    bool bottomUp = false;           // RGB input with the bottom row first
    int width = 0, height = 0;       // of the pictures handed in
    int rateNumerator = 25, rateDenominator = 1;
    int64_t bitRate = 0;      // 0: the encoder's own choice from the quality
    double quality = -1;      // 0..1 (1 best); negative: the encoder's default
    int keyFrameInterval = 0; // 0: the encoder's default
    int threads = 0;          // FFmpeg's threads for the codec: 0 as many as the machine has cores
    bool globalHeader =
        false; // the muxer wants the codec's headers apart (MuxerWantsGlobalHeaders)
    PacketBuffers* packetBuffers =
        nullptr; // borrowed, outlives the encoder; null: packets in the encoder's memory
};

class VideoEncoder {
public:
    enum class Receive { Packet, NeedInput, End, Error };

    virtual ~VideoEncoder();

    // An encoder by FFmpeg's name (e.g. "mjpeg"); null, with a reason, when FFmpeg has none, the
    // sizes are unusable or the encoder refuses the settings.
    static std::unique_ptr<VideoEncoder> Open(const std::string& encoder,
                                              const VideoEncoderSettings& settings,
                                              std::string* error = nullptr);

    // Bytes a buffer for a packet needs beyond the packet's own (FFmpeg's padding).
    static constexpr size_t kPacketPadding = 64;

    // Whether the codec itself codes pictures of this size, asked of FFmpeg by opening the encoder
    // at that size in the picture format Open would give it (so odd sizes fail for a codec
    // that then codes 4:2:0 and cannot take them, DV takes only 720x576 and 720x480, and sizes
    // beyond a codec's limits fail). The answer is kept per encoder and size; any thread.
    static bool CodesPictureSize(const std::string& encoder, int width, int height);

    // What the encoder writes: FourCC, size, rate, extradata (ready for a muxer's AddStream).
    const StreamInfo& Output() const { return mOutput; }
    // Bytes one input picture takes.
    size_t InputPictureSize() const { return mInputLayout.size; }
    // The threads FFmpeg encodes with (1 for a codec without threads).
    int Threads() const;

    // Hands one picture (`picture` borrowed for the call) shown from `start` (100-ns units;
    // kNoTime: right after the previous one). False for a picture shorter than its layout needs.
    bool Send(const uint8_t* picture, size_t size, int64_t start);
    // No more pictures: the encoder's held packets come out, then End.
    void SendEnd();
    Receive ReceivePacket(MediaPacket* packet);
    // Given a packet's size, a buffer at least that long (borrowed for the call), or null.
    using PacketTarget = std::function<uint8_t*(size_t size)>;
    // The next packet copied straight into the buffer `target` gives for its size, so it is
    // copied once: `*size` gets its length, `facts` its times and key flag (data left empty).
    // Error also when `target` gives no buffer; the packet then stays for the next call. A packet
    // the encoder wrote into one of the settings' PacketBuffers is not copied: `target` is not
    // called and `*token` names that buffer, whose hold passes to the caller (else null).
    Receive ReceivePacketInto(const PacketTarget& target, size_t* size, MediaPacket* facts,
                              void** token = nullptr);

    const std::string& LastError() const { return mLastError; }

private:
    VideoEncoder();
    // What a take from the packet queue (EncodedPackets::Take) means to the caller.
    Receive Finish(int take, MediaPacket* packet);

    struct Context;
    std::unique_ptr<Context> mContext;
    VideoEncoderSettings mSettings;
    PictureLayout mInputLayout;
    StreamInfo mOutput;
    int64_t mLastPts = -1;
    bool mEnded = false;
    std::string mLastError;
};

} // namespace av
