#pragma once
// CaptureReader: one live input of FFmpeg's libavdevice (a V4L2 camera, an ALSA sound input, or
// any other input format libavdevice offers) read as uncompressed pictures in one fixed layout
// or as interleaved 16-bit PCM, with times in 100-ns units counted from the first unit read.
// The input is opened non-blocking: a read waits for data in short steps and gives up when
// Interrupt is called, so a graph that stops never waits on a silent device. Read by one thread
// at a time; Interrupt and Resume may be called from any thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/av/MediaStream.h"

namespace av {

class CaptureReader {
public:
    enum class Read { Data, Interrupted, End, Error };

    virtual ~CaptureReader();

    // Opens `url` with libavdevice's input format `input` (e.g. "video4linux2", "alsa") and takes
    // its first stream of `kind`; `options` go to the input as FFmpeg options. Null, with a
    // reason in *error, when the input cannot be opened, has no such stream, or its pictures
    // have an unusable size.
    static std::unique_ptr<CaptureReader>
    Open(const std::string& input, const std::string& url, MediaKind kind,
         const std::map<std::string, std::string>& options = {}, std::string* error = nullptr);

    MediaKind Kind() const { return mKind; }

    // Video: the layout pictures come in (the device's own when the engine has one, else YUY2 or
    // RGB24), RGB bottom row first; the size; the length of one frame; bytes of one picture.
    RawVideo Layout() const { return mLayout; }
    bool BottomUp() const { return mBottomUp; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int64_t FrameTime() const { return mFrameTime; }
    size_t PictureSize() const { return mPicture.size; }

    // Sound: 16-bit PCM at the device's rate and channel count.
    const PcmFormat& Pcm() const { return mPcm; }

    // The next picture into `buffer` (caller owns, `capacity` bytes; at least PictureSize).
    Read ReadPicture(uint8_t* buffer, size_t capacity, int64_t* start, int64_t* stop);
    // Up to `capacity` bytes of sound (whole sample frames) into `buffer` (caller owns); *size
    // gets the bytes written.
    Read ReadSound(uint8_t* buffer, size_t capacity, size_t* size, int64_t* start, int64_t* stop);

    // Makes a waiting read return Interrupted, and every read after it until Resume.
    void Interrupt() { mInterrupted = true; }
    void Resume() { mInterrupted = false; }

    const std::string& LastError() const { return mLastError; }

private:
    CaptureReader();
    // Decodes until a frame of the stream is at hand in the context's frame.
    Read NextFrame();
    int64_t UnitsOf(int64_t pts) const;
    // The start of the frame at hand, from its time or, without one, the running time.
    int64_t StartOfFrame();

    struct Context;
    std::unique_ptr<Context> mContext;
    MediaKind mKind = MediaKind::Other;
    RawVideo mLayout = RawVideo::None;
    bool mBottomUp = false;
    int mWidth = 0, mHeight = 0;
    int64_t mFrameTime = 0;
    PictureLayout mPicture;
    PcmFormat mPcm;
    std::vector<uint8_t> mPending; // sound converted but not yet handed out
    int64_t mPendingStart = 0;     // 100-ns time of mPending's first sample frame
    int64_t mFirstPts = kNoTime;   // stream time of the first frame; times count from it
    int64_t mNextStart = 0;        // for frames without a time
    std::atomic<bool> mInterrupted{false};
    std::string mLastError;
};

} // namespace av
