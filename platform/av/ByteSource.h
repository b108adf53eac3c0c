#pragma once
// ByteSource and ByteSink: the byte-level ends the demuxer reads from and the muxer writes to.
// The file source's pull reader implements ByteSource and the file writer implements ByteSink,
// so FFmpeg never opens the engine's files by itself. The file-backed ones here serve tools and
// tests. An implementation is called on one thread at a time (the demuxer's or muxer's caller).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace av {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Total bytes; a negative value when not known.
    virtual int64_t Size() = 0;
    // Reads up to `size` bytes at `offset` into `buffer` (caller owns); *done receives the count,
    // short only at the end. False on a read error.
    virtual bool ReadAt(int64_t offset, uint8_t* buffer, size_t size, size_t* done) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes `size` bytes at `offset` (the muxer goes back to patch headers). False on an error.
    virtual bool WriteAt(int64_t offset, const uint8_t* data, size_t size) = 0;
};

// A source over a file; null when it cannot be opened.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& path);
// A sink that creates (or empties) a file; null when it cannot be created.
std::unique_ptr<ByteSink> CreateFileSink(const std::string& path);

} // namespace av
