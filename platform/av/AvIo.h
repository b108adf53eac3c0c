#pragma once
// FFmpeg I/O contexts over a ByteSource or a ByteSink, for the demuxer and the muxer (internal
// to this folder). The context keeps its own position and borrows the source or sink, which must
// outlive it.
#include <memory>

#include "platform/av/AvHandles.h"
#include "platform/av/ByteSource.h"

namespace av {

struct IoContextDeleter {
    void operator()(AVIOContext* context) const;
};
using IoContext = std::unique_ptr<AVIOContext, IoContextDeleter>;

// A reading context; null when out of memory. `source` is borrowed.
IoContext MakeReadContext(ByteSource* source);
// A writing, seekable context; null when out of memory. `sink` is borrowed. A failed write is
// remembered and reported by the context's error field and by WriteFailed.
IoContext MakeWriteContext(ByteSink* sink);
bool WriteFailed(AVIOContext* context);

} // namespace av
