#pragma once
// MovieVideoReader: the frames of one video track of a movie (see MovieFile), decoded by
// FFmpeg's decoder for the track (H.264, MPEG-4, MJPEG, ProRes, DV and the rest FFmpeg has, on
// FFmpeg's own threads) and converted to one uncompressed layout at the track's size, rows top
// to bottom. Each frame comes with its start and stop in 100-ns units from the start of the
// movie; a frame's stop is the next frame's start. The reader opens the file on its own.
// A read error, damaged data included, is reported as Error, never as the end; a file shorter
// than its index says ends with Error too.
// One thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/av/FormatMap.h"

struct AVFrame;

namespace av {

class MovieVideoReader {
public:
    enum class Read { Frame, End, Error };

    virtual ~MovieVideoReader();

    // A reader of the track numbered `track` (MovieTrack::index) giving `output` pictures; null,
    // with a reason, when the file, the track or the layout cannot be had. threads 0: as many as
    // FFmpeg finds processors.
    static std::unique_ptr<MovieVideoReader> Open(const std::string& path, int track,
                                                  RawVideo output, std::string* error = nullptr,
                                                  int threads = 0);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Bytes one output picture takes.
    size_t PictureSize() const { return mLayout.size; }
    // Another output layout from the next frame on; false (the old one kept) when it cannot be
    // filled at the track's size.
    bool SetOutput(RawVideo output);

    // The next frame read is the first whose start is at or after `time` (100-ns units).
    bool Seek(int64_t time);
    // The next frame into `buffer` (caller owns, `capacity` bytes; Error when shorter than
    // PictureSize). End after the last frame.
    Read ReadFrame(uint8_t* buffer, size_t capacity, int64_t* start, int64_t* stop);

    const std::string& LastError() const { return mLastError; }

private:
    MovieVideoReader();
    enum class Decode { Frame, End, Error };
    // Decodes the next frame at or after the seek point into `frame`.
    Decode DecodeNext(AVFrame* frame);
    bool Convert(const AVFrame* frame, uint8_t* buffer);
    int64_t FrameStart(const AVFrame* frame) const;

    struct Context;
    std::unique_ptr<Context> mContext;
    int mWidth = 0, mHeight = 0;
    RawVideo mOutput = RawVideo::None;
    PictureLayout mLayout;
    int64_t mFrameLength = 0; // 100-ns units of one frame at the track's rate
    int64_t mSkipBefore = 0;  // frames starting before it are dropped (after a seek)
    int64_t mLastStop = 0;    // for a frame without a time
    bool mHeld = false;       // a decoded frame waits for its successor's start
    bool mInputEnded = false; // the demuxer reached the end; the decoder is draining
    bool mFailed = false;     // an error was met: every later read answers Error
    std::string mLastError;
};

} // namespace av
