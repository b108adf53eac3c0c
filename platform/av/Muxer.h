#pragma once
// Muxer: writes elementary streams into one container (AVI, DV, WAV, MP3, Ogg or ASF; the last
// three hold sound only) through a
// ByteSink or into a file, interleaving packets by time. Streams are described by StreamInfo as
// the encoders or the demuxer give them; packet times are in 100-ns units. One thread at a time;
// a borrowed sink must outlive the muxer.
#include <memory>
#include <string>
#include <vector>

#include "platform/av/ByteSource.h"
#include "platform/av/MediaStream.h"

namespace av {

enum class MuxFormat { Avi, Dv, Wav, Mp3, Ogg, Asf };

// FFmpeg's muxer name of a format, e.g. "avi".
const char* MuxerName(MuxFormat format);
// Whether the format wants codecs' headers apart (set the encoders' globalHeader).
bool MuxerWantsGlobalHeaders(MuxFormat format);

class Muxer {
public:
    virtual ~Muxer();

    // A muxer writing to `sink` (borrowed); null, with a reason, when FFmpeg has no such muxer.
    static std::unique_ptr<Muxer> Create(MuxFormat format, ByteSink* sink,
                                         std::string* error = nullptr);
    // A muxer writing a new file at `path` (the muxer owns it).
    static std::unique_ptr<Muxer> CreateFile(MuxFormat format, const std::string& path,
                                             std::string* error = nullptr);

    // Adds a stream before Begin; its index for Write, or -1 when the container cannot hold it.
    int AddStream(const StreamInfo& stream);
    // Writes the header; false, with LastError, when the container refuses the streams.
    bool Begin();
    // Writes one packet of a stream (its `stream` field is ignored); false on a write error.
    bool Write(int stream, const MediaPacket& packet);
    // The same for bytes the caller holds (copied once, into the muxer's own packet).
    bool Write(int stream, const MediaPacketView& packet);
    // Writes what is still queued and the trailer; false on an error. Called once.
    bool Finish();

    const std::string& LastError() const { return mLastError; }

private:
    Muxer();

    struct Context;
    std::unique_ptr<ByteSink> mOwnedSink; // CreateFile only; destroyed after mContext
    std::unique_ptr<Context> mContext;
    MuxFormat mFormat = MuxFormat::Avi;
    std::vector<int64_t> mNextTime; // per stream: the time after its last packet, 100-ns units
    int mRawRgbStreams = 0;
    bool mBottomUpRgb = false; // raw RGB pictures are stored bottom row first
    bool mBroken = false;      // a stream was made but not filled in
    bool mBegun = false;
    bool mFinished = false;
    std::string mLastError;
};

} // namespace av
