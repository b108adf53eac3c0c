#pragma once
// The encoders the engine offers as compressors: FFmpeg's encoders under honest names (the names
// the system's tables look up where what FFmpeg writes is that format), each with the FourCC or
// format tag it writes. The table is built on first use from what this FFmpeg really has; any
// thread may read it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/av/MediaStream.h"

namespace av {

struct EncoderEntry {
    MediaKind kind;
    std::string name;       // the compressor's friendly name, e.g. "DV Video Encoder"
    std::string encoder;    // FFmpeg's encoder name, e.g. "dvvideo"
    uint32_t fourCC = 0;    // video: what it writes (0, BI_RGB, for uncompressed RGB)
    uint16_t formatTag = 0; // audio: what it writes
};

// Every encoder of the catalogue that this FFmpeg has, video first, in a stable order.
const std::vector<EncoderEntry>& EncoderCatalogue();
// The entry of that friendly name; null when none.
const EncoderEntry* FindEncoderByName(const std::string& name);

} // namespace av
