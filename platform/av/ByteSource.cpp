/*
 * Backs ByteSource and ByteSink with POSIX file descriptors. The two open functions make the
 * descriptor and pass it to an object that closes it when destroyed. Reads and writes give their
 * offset explicitly through pread and pwrite, so the descriptor's own file position plays no part
 * and calls need no order.
 */
#include "platform/av/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace av {
namespace {

class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(int fd) : mFd(fd) {}
    ~FileByteSource() override { ::close(mFd); }

    int64_t Size() override
    {
        struct stat info {};
        // Asked of the system on each call, so a file that grows reports its new size.
        return ::fstat(mFd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
    }

    bool ReadAt(int64_t offset, uint8_t* buffer, size_t size, size_t* done) override
    {
        *done = 0;
        if (offset < 0)
            return false;
        // pread may return fewer bytes than asked, so the loop goes on until the buffer is full or
        // the file ends. With 100 bytes wanted at offset 950 of a 1000-byte file, it reads 50,
        // then gets 0, and answers true with *done at 50.
        while (*done < size) {
            const ssize_t n = ::pread(mFd, buffer + *done, size - *done,
                                      static_cast<off_t>(offset) + static_cast<off_t>(*done));
            // A signal interrupted the call before any data moved, so the same range is tried
            // again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            *done += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int mFd;
};

class FileByteSink : public ByteSink {
public:
    explicit FileByteSink(int fd) : mFd(fd) {}
    ~FileByteSink() override { ::close(mFd); }

    bool WriteAt(int64_t offset, const uint8_t* data, size_t size) override
    {
        if (offset < 0)
            return false;
        size_t written = 0;
        while (written < size) {
            const ssize_t n = ::pwrite(mFd, data + written, size - written,
                                       static_cast<off_t>(offset) + static_cast<off_t>(written));
            if (n < 0 && errno == EINTR)
                continue;
            // 0 counts as a failure too, otherwise a write that makes no progress would loop for
            // ever. Bytes written before the failure stay in the file.
            if (n <= 0)
                return false;
            written += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int mFd;
};

} // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path)
{
    // Only a regular file: an open of a named pipe waits for a writer for ever, and a device
    // may block or change state on open. The check comes first, and the open itself does not
    // block, in case the name was swapped for something else in between.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // O_NONBLOCK was wanted only for the open, so it is taken off while the other status flags are
    // kept.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::make_unique<FileByteSource>(fd);
}

std::unique_ptr<ByteSink> CreateFileSink(const std::string& path)
{
    // An existing file loses its content at once, before anything is written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    return std::make_unique<FileByteSink>(fd);
}

} // namespace av
