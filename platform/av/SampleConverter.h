#pragma once
// SampleConverter: interleaved PCM of one rate, channel count and sample width to another (the
// ACM wrapper's PCM work), over libswresample. One thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/av/MediaStream.h"

namespace av {

class SampleConverter {
public:
    virtual ~SampleConverter();

    // A converter between two PCM formats (PCM 8/16/32-bit or IEEE float 32/64-bit, 1 to 16
    // channels); null, with a reason, for any other.
    static std::unique_ptr<SampleConverter> Open(const PcmFormat& from, const PcmFormat& to,
                                                 std::string* error = nullptr);

    // Converts whole blocks (`input` borrowed), replacing *output; false for a size that is not
    // whole blocks. A rate change may hold a few samples back until the next call or Flush.
    bool Convert(const uint8_t* input, size_t size, std::vector<uint8_t>* output);
    // What is still held back, replacing *output.
    void Flush(std::vector<uint8_t>* output);

private:
    SampleConverter() = default;
    bool Run(const uint8_t* input, int count, std::vector<uint8_t>* output);

    struct Context;
    std::unique_ptr<Context> mContext;
    PcmFormat mFrom, mTo;
};

} // namespace av
