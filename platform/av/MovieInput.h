#pragma once
// MovieInput: one open reading of a movie file for the movie readers (internal to this folder):
// the file, FFmpeg's I/O context over it and the demuxer context, opened only for the movie
// formats the QuickTime source reads. Each reader holds its own, so the tracks of one movie can
// be read on different threads. One thread at a time.
#include <memory>
#include <string>

#include "platform/av/AvHandles.h"
#include "platform/av/AvIo.h"
#include "platform/av/ByteSource.h"

namespace av {

struct MovieInput {
    std::unique_ptr<ByteSource> source; // destroyed last: io reads from it
    IoContext io;                       // destroyed after input, which reads through it
    InputFormat input;
    // The movie's first time in AV_TIME_BASE units; every track's times count from it.
    int64_t origin = 0;

    MovieInput() = default;
    MovieInput(MovieInput&&) = default;
    MovieInput& operator=(MovieInput&&) = delete;
    ~MovieInput()
    {
        input.reset();
        io.reset();
        source.reset();
    }
};

// Opens `path` (a regular file only) as one of the movie formats; false, with a reason in
// *error, for any other data or a file FFmpeg cannot read.
bool OpenMovieInput(const std::string& path, MovieInput* movie, std::string* error);

// Whether FFmpeg's demuxer of that name is one of the movie formats.
bool IsMovieDemuxer(const char* name);

} // namespace av

namespace av {

// The demuxing and decoding of one track, which both movie readers do alike: the other tracks
// are skipped, packets go to FFmpeg's decoder (on FFmpeg's threads), and the decoded frames
// come out one by one. A demuxer or decoder error, or a file that ends before its index does
// (a truncated movie), is an error. One thread at a time.
class MovieTrackDecoding {
public:
    enum class Step { Frame, End, Error };

    // Opens the file and the decoder of stream `track`, which must be of `type`. threads 0: as
    // many as FFmpeg finds processors.
    bool Open(const std::string& path, int track, AVMediaType type, int threads,
              std::string* error);
    AVStream* Stream() const { return mStream; }
    AVCodecContext* Codec() const { return mCodec.get(); }

    // The next decoded frame into `frame` (replacing what it held).
    Step Receive(AVFrame* frame, std::string* error);
    // Moves the demuxer to the key frame at or before `time` (100-ns units from the movie's
    // start) and empties the decoder; false when the movie cannot move there.
    bool Seek(int64_t time);
    // A time of the track's time base as 100-ns units from the movie's start.
    int64_t ToUnits(int64_t time) const;

private:
    MovieInput mMovie;
    CodecContext mCodec;
    Packet mPacket = MakePacket();
    AVStream* mStream = nullptr; // owned by mMovie.input
    bool mInputEnded = false;
    int64_t mLastDts = AV_NOPTS_VALUE; // the last packet's, to know a file shorter than its index
};

} // namespace av
