#pragma once
// AudioEncoder: interleaved PCM in, compressed (or PCM) packets out, with times in 100-ns
// units. Input is gathered into the encoder's frame size; the rate and channel count may be
// changed on the way. FFmpeg's encoder and resampler live behind it. One thread at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/av/AudioDecoder.h"
#include "platform/av/MediaStream.h"

namespace av {

struct AudioEncoderSettings {
    PcmFormat input;           // what Send is handed (PCM 8/16/32-bit or IEEE float 32/64-bit)
    int sampleRate = 0;        // of the output; 0: the input's
    int channels = 0;          // of the output; 0: the input's
    int64_t bitRate = 0;       // 0: the encoder's default
    bool globalHeader = false; // the muxer wants the codec's headers apart
};

class AudioEncoder {
public:
    enum class Receive { Packet, NeedInput, End, Error };

    virtual ~AudioEncoder();

    // An encoder by FFmpeg's name (e.g. "libmp3lame"); null, with a reason, when FFmpeg has none
    // or it refuses the format.
    static std::unique_ptr<AudioEncoder> Open(const std::string& encoder,
                                              const AudioEncoderSettings& settings,
                                              std::string* error = nullptr);

    // What the encoder writes: format tag, rate, channels, block size, extradata.
    const StreamInfo& Output() const { return mOutput; }

    // Hands whole blocks of samples (`samples` borrowed for the call) starting at `start`
    // (kNoTime: right after the previous ones). False for a size that is not whole blocks.
    bool Send(const uint8_t* samples, size_t size, int64_t start);
    // No more samples: the rest is encoded (the last frame padded with silence), then End.
    void SendEnd();
    Receive ReceivePacket(MediaPacket* packet);
    // Given a packet's size, a buffer at least that long (borrowed for the call), or null.
    using PacketTarget = std::function<uint8_t*(size_t size)>;
    // The next packet copied straight into the buffer `target` gives for its size, so it is
    // copied once: `*size` gets its length, `facts` its times and key flag (data left empty).
    // Error also when `target` gives no buffer; the packet then stays for the next call.
    Receive ReceivePacketInto(const PacketTarget& target, size_t* size, MediaPacket* facts);

    const std::string& LastError() const { return mLastError; }

private:
    AudioEncoder();
    bool EncodeFrames(bool all);
    // What a take from the packet queue (EncodedPackets::Take) means to the caller.
    Receive Finish(int take);

    struct Context;
    std::unique_ptr<Context> mContext;
    AudioEncoderSettings mSettings;
    StreamInfo mOutput;
    bool mEnded = false;
    std::string mLastError;
};

} // namespace av
