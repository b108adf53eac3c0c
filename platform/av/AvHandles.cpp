/*
 * Implements the shared FFmpeg helpers: opening an input, releasing an output, reporting errors,
 * and setting up a codec's threads and extradata.
 */
#include "platform/av/AvHandles.h"

#include <cstring>

namespace av {

// The file is closed first because avformat_free_context leaves `pb` open. Formats flagged
// AVFMT_NOFILE do their own I/O, so theirs is not touched.
void OutputFormatDeleter::operator()(AVFormatContext* context) const
{
    if (!context)
        return;
    if (context->pb && context->oformat && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

InputFormat OpenInput(const std::string& path)
{
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    // Owned from here on, so a failed stream probe closes the file on return. A failed
    // avformat_open_input has already freed its context.
    InputFormat input(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return nullptr;
    return input;
}

std::string ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
    return false;
}

void UseCodecThreads(AVCodecContext* context, const AVCodec* codec, int threads)
{
    // 0 lets FFmpeg choose the count, and negative values are treated the same way.
    context->thread_count = threads < 0 ? 0 : threads;
    const bool slices = (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) != 0;
    context->thread_type =
        av_codec_is_encoder(codec) && slices ? FF_THREAD_SLICE : FF_THREAD_FRAME | FF_THREAD_SLICE;
}

bool CopyExtradata(const std::vector<uint8_t>& bytes, uint8_t** data, int* size)
{
    if (bytes.empty())
        return true;
    // FFmpeg's bit readers may read past the end, so the buffer carries zeroed padding that
    // `*size` does not count.
    auto* copy = static_cast<uint8_t*>(av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!copy)
        return false;
    std::memcpy(copy, bytes.data(), bytes.size());
    *data = copy;
    *size = static_cast<int>(bytes.size());
    return true;
}

} // namespace av
