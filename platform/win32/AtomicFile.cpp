/*
 * Reads whole files, replaces them by way of a temporary file and a rename, and lets updaters take
 * turns through flock. ReplaceFileAtomically doesn't take the lock itself: a caller that changes a
 * file holds a FileUpdateLock from its ReadWholeFile until the replacement is done. The
 * interruption hook and the name counter are the shared state, both atomic.
 */
#include "platform/win32/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/win32/HResult.h"
#include "platform/win32/SystemError.h"

namespace ktwin32 {
namespace {

std::atomic<ReplaceInterruption> gInterruption{nullptr};
// Together with the process id it gives each replacement its own temporary name, even when threads
// write the same target at once.
std::atomic<unsigned> gTemporaryCounter{0};

// write may take less than it was given, so the loop goes on from where it stopped: 4 of 10 bytes
// written means 6 more from offset 4. A result of 0 sets no errno, so ENOSPC is filled in for the
// caller to translate.
bool WriteAllTo(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& content, bool* missing)
{
    content.clear();
    if (missing)
        *missing = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (missing)
            *missing = errno == ENOENT;
        SetLastErrorFromErrnoForPath(path.c_str());
        return false;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Must come before close, which may change errno.
            SetLastErrorFromErrno();
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content)
{
    const std::string temporary = path + ".tmp-" + std::to_string(getpid()) + "-" +
                                  std::to_string(gTemporaryCounter.fetch_add(1));
    // Keep the mode of the file being replaced (a new one gets the usual 0666 less the umask).
    struct stat previous {};
    const bool existed = stat(path.c_str(), &previous) == 0;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetLastErrorFromErrnoForPath(temporary.c_str());
        return false;
    }
    if (existed)
        fchmod(fd, previous.st_mode & 07777);
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on an incomplete file.
    if (!WriteAllTo(fd, content) || fsync(fd) != 0) {
        SetLastErrorFromErrno();
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    if (close(fd) != 0) {
        SetLastErrorFromErrno();
        unlink(temporary.c_str());
        return false;
    }
    if (ReplaceInterruption hook = gInterruption.load(); hook && !hook(temporary)) {
        SetLastError(ERROR_WRITE_FAULT);
        return false; // as a crash here would: the temporary file stays, the target is untouched
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        SetLastErrorFromErrno();
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

FileUpdateLock::FileUpdateLock(const std::string& path)
{
    const std::string lockPath = path + ".lock";
    mFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (mFd < 0)
        return;
    // Waits for the present holder. A signal just restarts the wait; another error gives up the
    // descriptor, so IsHeld is false.
    while (flock(mFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(mFd);
            mFd = -1;
            return;
        }
    }
}

FileUpdateLock::~FileUpdateLock()
{
    if (mFd >= 0)
        close(mFd); // closing the descriptor releases the lock
}

ReplaceInterruption SetReplaceInterruption(ReplaceInterruption hook)
{
    return gInterruption.exchange(hook);
}

} // namespace ktwin32
