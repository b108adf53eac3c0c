#pragma once
// The same conversion as DirectTranscode, made of this folder's own pieces (Demuxer, decoders,
// encoders, Muxer) chained as the system filters chain them: pictures decoded to I420 at the
// source's size and rate, sound to 16-bit PCM, then each re-encoded and written to AVI. It shows
// what the pieces cost over FFmpeg alone and serves the tests as a whole conversion.
// Caller's thread only.
#include <string>

#include "platform/av/bench/DirectTranscode.h"

namespace av::bench {

// Converts `input` into a new AVI at `output` with FFmpeg's encoders `videoEncoder` and
// `audioEncoder` (e.g. "dvvideo", "pcm_s16le"); false with a reason in *error on any failure.
bool PiecesTranscode(const std::string& input, const std::string& output,
                     const std::string& videoEncoder, const std::string& audioEncoder,
                     TranscodeCounts* counts, std::string* error);

} // namespace av::bench
