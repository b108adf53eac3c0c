#pragma once
// Demuxer: reads one container from a ByteSource and hands out its elementary streams' packets
// with times in 100-ns units. Opened as one given container kind it refuses every other, so a
// splitter tried on the wrong file fails at once (type detection by trial relies on it).
// Pictures the engine cannot carry (zero or absurd sizes, lines wider than 16-bit line sizes
// allow) are marked unusable and their packets are never passed on.
// One thread at a time; the byte source is borrowed and must outlive the demuxer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/av/ByteSource.h"
#include "platform/av/FormatMap.h"
#include "platform/av/MediaStream.h"

namespace av {

class Demuxer {
public:
    enum class Read { Packet, End, Error };

    virtual ~Demuxer();

    // Opens `source` (borrowed) as `kind`; null, with a reason in *error, when the data is not
    // that container or FFmpeg cannot read it.
    static std::unique_ptr<Demuxer> Open(ByteSource* source, Container kind,
                                         std::string* error = nullptr);
    // Opens `source` (borrowed) as whatever FFmpeg detects; Kind() says which of ours it is.
    static std::unique_ptr<Demuxer> Probe(ByteSource* source, std::string* error = nullptr);
    // Which of our containers the data is, from FFmpeg's probe alone (the file source's subtype);
    // nothing when it is none of ours. `source` is borrowed for the call.
    static std::optional<Container> DetectContainer(ByteSource* source);
    // Opens a file (the demuxer owns its source).
    static std::unique_ptr<Demuxer> OpenFile(const std::string& path, std::optional<Container> kind,
                                             std::string* error = nullptr);

    // The container kind, or nothing when FFmpeg's demuxer is none of ours.
    std::optional<Container> Kind() const { return mKind; }
    const std::string& DemuxerName() const { return mDemuxerName; }
    const std::vector<StreamInfo>& Streams() const { return mStreams; }
    // The first usable stream of a kind; null when none.
    const StreamInfo* FirstStream(MediaKind kind) const;
    // The file's duration in 100-ns units; 0 when unknown.
    int64_t Duration() const { return mDuration; }

    // The next packet of a usable stream: Packet, End at the end of the data, Error when the
    // data cannot be read any further (a damaged file ends with End or Error, never a hang).
    Read ReadPacket(MediaPacket* packet);
    // Moves to the key frame at or before `time` (100-ns units); false when the container cannot.
    bool Seek(int64_t time);

private:
    Demuxer();
    static std::unique_ptr<Demuxer> OpenWith(ByteSource* source, std::optional<Container> kind,
                                             std::string* error);
    void DescribeStreams();

    struct Context;
    std::unique_ptr<ByteSource> mOwnedSource; // OpenFile only; destroyed after mContext
    std::unique_ptr<Context> mContext;
    std::optional<Container> mKind;
    std::string mDemuxerName;
    std::vector<StreamInfo> mStreams;
    int64_t mDuration = 0;
    int64_t mStartTime =
        0;           // the container's first time, in FFmpeg's time base: times start from it
    int mErrors = 0; // consecutive read errors
};

} // namespace av
