#pragma once
// Owning handles for FFmpeg's contexts, frames and packets. This folder is the one place that
// includes FFmpeg's headers; every handle frees its object with FFmpeg's own release call.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace av {

struct InputFormatDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// An output context also owns its open file (closed here when the muxer opened one).
struct OutputFormatDeleter {
    void operator()(AVFormatContext* context) const;
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResampleDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

using InputFormat = std::unique_ptr<AVFormatContext, InputFormatDeleter>;
using OutputFormat = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Scale = std::unique_ptr<SwsContext, ScaleDeleter>;
using Resample = std::unique_ptr<SwrContext, ResampleDeleter>;

inline Frame MakeFrame() { return Frame(av_frame_alloc()); }
inline Packet MakePacket() { return Packet(av_packet_alloc()); }

// Opens a file for reading and reads its stream information; null when FFmpeg cannot.
InputFormat OpenInput(const std::string& path);

// FFmpeg's text for an error code.
std::string ErrorText(int error);

// Stores `what` in `*error` (when given) and answers false, so that a failing step reports in
// one line.
bool Fail(std::string* error, const std::string& what);

// Gives a codec context or stream parameters a copy of `bytes` in FFmpeg's padded buffer:
// `*data` and `*size` are set (owned by the FFmpeg object they belong to, freed with it).
// Nothing for empty bytes; false when out of memory, with `*data` left untouched.
bool CopyExtradata(const std::vector<uint8_t>& bytes, uint8_t** data, int* size);

// Lets a codec (before avcodec_open2) use FFmpeg's own threads, as many as `threads`, or as
// many as the machine has cores for 0: a decoder its frame threads, else its slice threads; an
// encoder its slice threads, else its frame threads (slices keep one packet per picture sent,
// and the picture and packet buffers on the caller's thread). A codec with neither runs on its
// caller's thread. Decoded pictures do not depend on the count; encoded ones, on one machine,
// are the same from run to run.
void UseCodecThreads(AVCodecContext* context, const AVCodec* codec, int threads);

} // namespace av
