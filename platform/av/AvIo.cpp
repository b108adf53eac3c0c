/*
 * Lets FFmpeg read from a ByteSource or write to a ByteSink through callbacks. Each context
 * carries an IoState as its opaque pointer, and the read, write and seek callbacks share the
 * position in it, since the sources and sinks take an offset with each call. Make joins state,
 * buffer and callbacks, and IoContextDeleter takes them apart again.
 */
#include "platform/av/AvIo.h"

#include <algorithm>
#include <cstdio>

namespace av {
namespace {

constexpr int kBufferSize = 64 * 1024;

// The state behind one context: what it reads or writes and where it stands.
struct IoState {
    ByteSource* source = nullptr; // borrowed
    ByteSink* sink = nullptr;     // borrowed
    int64_t position = 0;
    int64_t end = 0; // writing: the furthest byte written
    bool failed = false;
};

int ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* state = static_cast<IoState*>(opaque);
    size_t done = 0;
    if (!state->source->ReadAt(state->position, buffer, static_cast<size_t>(size), &done))
        return AVERROR(EIO);
    // The end must be reported as AVERROR_EOF, as FFmpeg does not accept 0 for it.
    if (done == 0)
        return AVERROR_EOF;
    state->position += static_cast<int64_t>(done);
    return static_cast<int>(done);
}

// FFmpeg 5 and 6 differ in the constness of the write callback's buffer.
int WritePacket(void* opaque, const uint8_t* buffer, int size)
{
    auto* state = static_cast<IoState*>(opaque);
    if (!state->sink->WriteAt(state->position, buffer, static_cast<size_t>(size))) {
        state->failed = true;
        return AVERROR(EIO);
    }
    state->position += size;
    // Going back to patch a header must not shrink the end: after 1000 bytes, a 4-byte write at
    // offset 4 leaves the position at 8 and the end at 1000.
    state->end = std::max(state->end, state->position);
    return size;
}

#if LIBAVFORMAT_VERSION_MAJOR < 61
int WritePacketMutable(void* opaque, uint8_t* buffer, int size)
{
    return WritePacket(opaque, buffer, size);
}
#endif

// Moves only the stored position, and the next read or write uses it. A refused seek leaves it
// unchanged.
int64_t Seek(void* opaque, int64_t offset, int whence)
{
    auto* state = static_cast<IoState*>(opaque);
    const int64_t size = state->source ? state->source->Size() : state->end;
    // AVSEEK_FORCE is a hint that may be combined with any mode, so it is masked off. AVSEEK_SIZE
    // asks for the size without moving.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size >= 0 ? size : AVERROR(ENOSYS);
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += state->position;
        break;
    case SEEK_END:
        if (size < 0)
            return AVERROR(ENOSYS);
        offset += size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    state->position = offset;
    return offset;
}

// Takes ownership of `state` and deletes it on failure. The writer's type is a template parameter
// because its buffer is const in some FFmpeg versions and not in others.
template <typename Callback>
IoContext Make(IoState* state, bool write, Callback writer)
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if (!buffer) {
        delete state;
        return nullptr;
    }
    AVIOContext* context = avio_alloc_context(buffer, kBufferSize, write ? 1 : 0, state,
                                              write ? nullptr : ReadPacket, writer, Seek);
    if (!context) {
        av_free(buffer);
        delete state;
        return nullptr;
    }
    context->seekable = AVIO_SEEKABLE_NORMAL;
    return IoContext(context);
}

} // namespace

void IoContextDeleter::operator()(AVIOContext* context) const
{
    if (!context)
        return;
    // State and buffer are freed by hand, since avio_context_free releases only the context. The
    // buffer is taken from the context because FFmpeg may have replaced the one first allocated.
    delete static_cast<IoState*>(context->opaque);
    av_freep(&context->buffer);
    avio_context_free(&context);
}

IoContext MakeReadContext(ByteSource* source)
{
    auto* state = new IoState;
    state->source = source;
    return Make(state, false, static_cast<int (*)(void*, uint8_t*, int)>(nullptr));
}

IoContext MakeWriteContext(ByteSink* sink)
{
    auto* state = new IoState;
    state->sink = sink;
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    return Make(state, true, WritePacket);
#else
    return Make(state, true, WritePacketMutable);
#endif
}

// Valid only for contexts made here, as the opaque pointer is read as an IoState. The flag is
// never cleared.
bool WriteFailed(AVIOContext* context)
{
    return context && static_cast<IoState*>(context->opaque)->failed;
}

} // namespace av
