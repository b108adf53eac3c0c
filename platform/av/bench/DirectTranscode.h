#pragma once
// The reference conversion written directly on FFmpeg's libraries: a file's first video and
// audio streams decoded and re-encoded as DV video (PAL or NTSC by the frame rate) with 16-bit
// PCM sound in AVI, each codec on FFmpeg's own threads as the engine's codecs are (as many as the
// machine has cores), everything else on the caller's thread. The graph's own conversion of the
// same file is timed against it. Caller's thread only.
#include <cstdint>
#include <string>

namespace av::bench {

struct TranscodeCounts {
    int64_t pictures = 0; // pictures encoded
    int64_t samples = 0;  // sample frames encoded
};

// Converts `input` into a new AVI at `output`; false with a reason in *error on any failure.
bool DirectTranscode(const std::string& input, const std::string& output, TranscodeCounts* counts,
                     std::string* error);

} // namespace av::bench
