#pragma once
// AudioDecoder: compressed or PCM audio packets in, interleaved samples out, either 16-bit PCM
// or the source's own sample format made interleaved, with times in 100-ns units. FFmpeg's
// decoder and resampler live behind it. Errors are reported by results, never by a crash.
// One thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/av/MediaStream.h"

namespace av {

class AudioDecoder {
public:
    enum class Receive { Samples, NeedInput, End, Error };

    virtual ~AudioDecoder();

    // A decoder for `stream` (its format tag, rate, channels, block size and extradata); `pcm16`
    // asks for 16-bit PCM, otherwise the source's sample format. Null, with a reason, when none
    // fits.
    static std::unique_ptr<AudioDecoder> Open(const StreamInfo& stream, bool pcm16,
                                              std::string* error = nullptr);

    // Whether a decoder exists for the stream's format tag and sample width.
    static bool CanDecode(const StreamInfo& stream);

    // What the samples come out as.
    const PcmFormat& Output() const { return mOutput; }

    // Hands one packet (`data` borrowed for the call); false when the decoder refuses it
    // (damaged data, or samples not yet taken: call ReceiveSamples until NeedInput between
    // packets).
    bool Send(const uint8_t* data, size_t size, int64_t start, int64_t stop);
    // No more packets: what the decoder still holds comes out, then End.
    void SendEnd();
    // The next block of samples, replacing *samples; NeedInput when more packets are wanted.
    Receive ReceiveSamples(std::vector<uint8_t>* samples, int64_t* start, int64_t* stop);

    const std::string& LastError() const { return mLastError; }

private:
    AudioDecoder();

    struct Context;
    std::unique_ptr<Context> mContext;
    PcmFormat mOutput;
    int64_t mNextStart = 0; // for blocks without a time
    bool mEnded = false;
    std::string mLastError;
};

} // namespace av
