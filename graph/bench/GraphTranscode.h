#pragma once
// The conversion the engine makes, as a benchmark and its tests run it: a file's video and audio
// through the MPEG-2 input chain (file source, "Splitter", the decoders it finds), the "DV Video
// Encoder" compressor, the "PCM" audio compressor, the AVI multiplexer and the file writer, wired
// by hand as the AVI writer chain wires them, and run unpaced (no reference clock) to completion.
// Caller's thread only; it initialises COM for the call.
#include <string>

namespace graphbench {

// How the graph was joined.
struct SGraphTranscodeFacts {
    std::string
        videoLayout; // the FourCC of the pictures between decoder and compressor, e.g. "IYUV"
};

// Converts `input` (an MPEG-2 program stream) into a new DV AVI with PCM sound at `output`;
// false with a reason in *error when a filter cannot be made, a connection fails, the graph
// reports an error or it does not complete within `timeoutSeconds`. facts may be null.
bool GraphTranscode(const std::string& input, const std::string& output, std::string* error,
                    int timeoutSeconds = 600, SGraphTranscodeFacts* facts = nullptr);

} // namespace graphbench
