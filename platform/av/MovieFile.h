#pragma once
// MovieFile: what a movie file holds, read once when it opens: its tracks (video, sound and the
// rest) with their sizes, rates and lengths. The movie formats are those the QuickTime source
// reads: QuickTime and MPEG-4 (with 3GPP and 3GPP2), raw DV, AMR, FLIC and Flash movies; any
// other data is refused. Sizes, rates and channel counts are checked here, before any reader
// allocates by them: a track outside the bounds is listed as not decodable.
// The readers of the tracks (MovieVideoReader, MovieSoundReader) open the file on their own.
// Read-only after Open: any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/av/MediaStream.h"

namespace av {

// Bounds of what a movie may state before anything is allocated by it.
constexpr int kMaxMovieChannels = 8;
constexpr int kMaxMovieSampleRate = 192000;

struct MovieTrack {
    int index = -1; // the container's stream number
    MediaKind kind = MediaKind::Other;
    std::string codecName; // FFmpeg's, for messages and tests
    // Whether a decoder exists and the sizes are within the bounds.
    bool decodable = false;
    std::string problem; // why not, when not
    // Video.
    int width = 0, height = 0;
    double frameRate = 0;   // frames per second; a usable video track never states 0
    int64_t frameCount = 0; // frames the container lists; 0 when it does not say
    // Sound.
    int sampleRate = 0, channels = 0;
    int64_t duration = 0; // 100-ns units; 0 when unknown
};

class MovieFile {
public:
    virtual ~MovieFile();

    // Null, with a reason in *error, when the file is not one of the movie formats or cannot be
    // read.
    static std::unique_ptr<MovieFile> Open(const std::string& path, std::string* error = nullptr);

    const std::vector<MovieTrack>& Tracks() const { return mTracks; }
    // The movie's length in 100-ns units (0 when unknown).
    int64_t Duration() const { return mDuration; }
    // FFmpeg's demuxer, e.g. "mov,mp4,m4a,3gp,3g2,mj2".
    const std::string& DemuxerName() const { return mDemuxerName; }

private:
    MovieFile() = default;

    std::vector<MovieTrack> mTracks;
    int64_t mDuration = 0;
    std::string mDemuxerName;
};

} // namespace av
