#pragma once
// The ASF writer's encoding, apart from its pins: CSysAsfFile holds one run's file, muxer and
// one encoder per profile stream that has an input. Video pictures are scaled to the stream's
// picture size and resampled to its frame rate (each output frame shows the latest picture that
// started at or before its time); sound is resampled to the stream's rate and channels. Each
// stream encodes at the profile's bitrate with FFmpeg's Windows Media encoders.
//
// Threads: Send and EndStream of one stream are called by one thread at a time (its input's
// streaming thread); different streams may run at once. The muxer is guarded by mMuxLock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/av/MediaStream.h"
#include "platform/av/Muxer.h"
#include "platform/wmf/ProfileData.h"

class CSysAsfStream;

// Whether a profile stream's codec is one of the Windows Media encoders the writer knows and
// FFmpeg opens with the stream's settings; false with a reason otherwise.
bool SysAsfCheckStream(const wmf::StreamData& stream, std::string* error);

class CSysAsfFile {
public:
    virtual ~CSysAsfFile();

    // Creates the file at path (UTF-8) for the profile; inputs[i] is the format arriving at
    // stream i, or nothing when that stream's input is not connected (the stream is then left
    // out). Null, with a reason, when no stream has an input, an encoder refuses its settings or
    // the file cannot be made.
    static std::unique_ptr<CSysAsfFile>
    Create(const std::string& path, const wmf::ProfileData& profile,
           const std::vector<std::optional<av::StreamInfo>>& inputs, std::string* error);

    // One sample of stream i (data borrowed for the call); times in 100 ns, kNoTime when
    // unknown. False on an encoder or write failure.
    bool Send(size_t stream, const uint8_t* data, size_t size, int64_t start, int64_t stop);
    // The end of stream i: what its encoder still holds goes out. False on a failure.
    bool EndStream(size_t stream);
    // Writes the trailer once every stream has ended (or at once, to close what was written).
    // False on a write failure.
    bool Finish();

    // The first failure's reason; empty while none. Any thread.
    std::string LastError();

private:
    CSysAsfFile();
    // Writes one encoded packet of a muxer stream (takes mMuxLock).
    bool WritePacket(int muxStream, const av::MediaPacket& packet);
    // Keeps the first failure's reason (takes mMuxLock).
    void RecordError(const std::string& reason);

    std::vector<std::unique_ptr<CSysAsfStream>> mStreams; // by profile stream; null: left out
    std::mutex mMuxLock; // guards mMuxer, mBegun, mFinished, mLastError
    std::unique_ptr<av::Muxer> mMuxer;
    bool mBegun = false;
    bool mFinished = false;
    std::string mLastError;
};
