#pragma once
// VideoDecoder: compressed or raw video packets in, pictures out in one requested uncompressed
// layout at the stream's size, with times in 100-ns units. FFmpeg's decoder and scaler live
// behind it. Errors are reported by results, never by a crash: a packet shorter than a raw
// picture, a picture that changes size, or an output buffer shorter than the layout needs is
// refused. One thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/av/MediaStream.h"

namespace av {

class VideoDecoder {
public:
    enum class Receive { Picture, NeedInput, End, Error };

    virtual ~VideoDecoder();

    // A decoder for `stream` (its raw layout, or its FourCC with size and extradata) giving
    // pictures in `output`; `bottomUp` for RGB output with the bottom row first. Null, with a
    // reason in *error, when no decoder fits, the size is unusable or the layout cannot be filled.
    // threads: FFmpeg's frame or slice threads for the codec, 0 for as many as the machine has
    // cores (pictures then come out some packets later, the same pictures).
    static std::unique_ptr<VideoDecoder> Open(const StreamInfo& stream, RawVideo output,
                                              bool bottomUp, std::string* error = nullptr,
                                              int threads = 0);

    // Whether a decoder exists for the stream (its raw layout or its FourCC) at a usable size,
    // so a file whose video nothing can decode is known as such before any picture is asked for.
    static bool CanDecode(const StreamInfo& stream);

    // Bytes one output picture takes.
    size_t PictureSize() const { return mLayout.size; }
    // The threads FFmpeg decodes with (1 for raw input or a codec without threads).
    int Threads() const;
    const PictureLayout& Layout() const { return mLayout; }

    // Hands one packet (`data` borrowed for the call). False when the decoder refuses it
    // (damaged data, a raw packet shorter than its picture, pictures not yet taken: call
    // ReceivePicture until NeedInput between packets); the stream may go on.
    bool Send(const uint8_t* data, size_t size, int64_t start, int64_t stop, bool keyFrame);
    // No more packets: the pictures still held come out, then End.
    void SendEnd();
    // Takes the next picture into `buffer` (caller owns, `capacity` bytes). Error when the buffer
    // is shorter than PictureSize (the picture is kept for the next call) or a picture cannot be
    // converted; NeedInput when the decoder wants more packets.
    Receive ReceivePicture(uint8_t* buffer, size_t capacity, int64_t* start, int64_t* stop);

    const std::string& LastError() const { return mLastError; }

private:
    VideoDecoder();
    bool Convert(uint8_t* buffer, int64_t* start, int64_t* stop);
    // Through FFmpeg's scaler, from `format` (an AVPixelFormat) to the output layout.
    bool ConvertWithScaler(uint8_t* const source[4], const int sourceLines[4], int width,
                           int height, int format, uint8_t* const target[4],
                           const int targetLines[4]);

    struct Context;
    std::unique_ptr<Context> mContext;
    StreamInfo mStream;
    RawVideo mOutput = RawVideo::None;
    bool mBottomUp = false;
    PictureLayout mLayout;
    int64_t mFrameLength = 0; // 100-ns units of one frame, from the stream's rate
    int64_t mNextStart = 0;   // for pictures without a time
    bool mEnded = false;
    std::string mLastError;
};

} // namespace av
