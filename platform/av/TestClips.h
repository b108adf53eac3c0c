#pragma once
// Short media clips that tests make for themselves with FFmpeg's encoders and muxers: a moving
// picture and a tone, in the containers and codecs the system reads and writes, plus truncated
// and corrupt copies. Nothing is shipped or downloaded.
#include <string>
#include <vector>

namespace av::testing {

struct ClipSpec {
    std::string container;  // FFmpeg muxer name: "avi", "mpeg", "vob", "wav", "asf", "mov", "mp4",
                            // "ogg", "dv", "ac3"
    std::string videoCodec; // FFmpeg encoder name; empty for no video
    int width = 160;
    int height = 120;
    int rateNumerator = 25; // frames per second as a fraction
    int rateDenominator = 1;
    int frames = 25;
    std::string audioCodec; // FFmpeg encoder name; empty for no audio
    int sampleRate = 44100;
    int channels = 2;
};

// Writes the clip; false with a reason in *error when FFmpeg refuses any step.
bool WriteClip(const ClipSpec& recipe, const std::string& path, std::string* error = nullptr);

// Copies the first `fraction` (0..1) of a file's bytes.
bool WriteTruncatedCopy(const std::string& source, const std::string& target, double fraction);

// Copies a file with its middle half overwritten by pseudo-random bytes (same size).
bool WriteCorruptCopy(const std::string& source, const std::string& target, unsigned seed = 1);

// Header damage a careful tester makes by hand: the copy keeps everything but the one field.
enum class HeaderDamage {
    AsfCutAfterHeader,    // an ASF file cut just after its header object: no data packets
    AviAudioNoChannels,   // an AVI whose audio format says 0 channels
    AviAudioNoBlockAlign, // an AVI whose audio format says a block align of 0
    WavNoBitsPerSample,   // a WAV file whose format says 0 bits per sample
};
// Copies `source` (of the container the damage names) with that damage; false when the
// field is not found.
bool WriteDamagedHeaderCopy(const std::string& source, const std::string& target,
                            HeaderDamage damage);

// Copies an AVI file with the payload of every video chunk ("##dc", "##db") overwritten by
// pseudo-random bytes, or emptied (its size 0, the bytes left as padding in a JUNK chunk), so
// that no frame decodes while the structure and the index stay whole.
bool WriteGarbageFramesCopy(const std::string& source, const std::string& target,
                            bool emptyFrames = false, unsigned seed = 1);

struct NamedClip {
    std::string name; // file name with its extension, e.g. "mjpeg.avi"
    ClipSpec recipe;
};

// The standard set: AVI (uncompressed, MJPEG, DV), MPEG-1 and MPEG-2 program streams, WAV,
// ASF/WMV, QuickTime, MP4, Ogg, raw DV and AC-3, with and without audio.
std::vector<NamedClip> StandardClips();

} // namespace av::testing
