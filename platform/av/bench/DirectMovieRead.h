#pragma once
// The anchor of the QuickTime source's benchmark (tests and benchmarks only): a movie's video and
// sound decoded straight on FFmpeg's libraries, the pictures turned into top-down ARGB32 (the
// source's first type) and the sound into 16-bit PCM at its own rate, with the given decoder
// threads, as the source does it, and nothing kept.
#include <cstdint>
#include <string>

namespace av::bench {

struct MovieReadCounts {
    int64_t pictures = 0;
    int64_t samples = 0; // per channel
};

// False, with the reason, when the movie cannot be read. threads 0: as many as FFmpeg finds
// processors.
bool DirectMovieRead(const std::string& path, int threads, MovieReadCounts* counts,
                     std::string* error);

} // namespace av::bench
