#pragma once
// What FFmpeg reads back from a media file: its duration and, per kind, the first stream's
// facts. Used to check what the system wrote, and by tests to check their own clips.
#include <optional>
#include <string>

namespace av {

struct MediaFacts {
    std::string container;      // FFmpeg's demuxer name, e.g. "avi"
    double durationSeconds = 0; // 0 when the file does not say
    int videoStreams = 0;
    int audioStreams = 0;
    std::string videoCodec; // FFmpeg's codec name of the first video stream
    int width = 0;
    int height = 0;
    double frameRate = 0; // of the first video stream, 0 when unknown
    std::string audioCodec;
    int sampleRate = 0;
    int channels = 0;
};

// Reads a file's facts; nothing when FFmpeg cannot open it.
std::optional<MediaFacts> ReadMediaFacts(const std::string& path);

} // namespace av
