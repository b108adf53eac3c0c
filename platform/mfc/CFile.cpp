/*
 * Implements file access over a POSIX descriptor and translates errno failures into MFC causes and
 * Win32 error codes. Open checks, locks and perhaps truncates the file before it stores the
 * descriptor, so a failed open leaves the object closed. The operations that can record a cause
 * first reset it, then report failures through Fail; the const queries set only the thread's last
 * error. Closing clears the stored descriptor, which is what marks the object as closed for later
 * calls.
 */
#include "platform/mfc/CFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/HResult.h"
#include "platform/win32/SystemError.h"

namespace {

constexpr DWORD kErrorSharingViolation = 32; // ERROR_SHARING_VIOLATION
constexpr int kSharingErrno = EWOULDBLOCK;   // the flock refusal stands for a sharing violation

// Several errno values share a cause. ENOENT alone cannot tell a missing file from a missing
// folder, so Fail refines that case using the path.
int CauseFromErrno(int error)
{
    switch (error) {
    case 0:
        return CFileException::none;
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return CFileException::accessDenied;
    case EBADF:
        return CFileException::invalidFile;
    case EINVAL:
    case ESPIPE:
        return CFileException::badSeek;
    case EIO:
        return CFileException::hardIO;
    case kSharingErrno:
        return CFileException::sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CFileException::diskFull;
    default:
        return CFileException::genericException;
    }
}

int LockFor(UINT flags)
{
    // The share mode is a field of values, not separate flags: shareDenyRead (0x30) contains the
    // bits of two others. Flags of 0x0022 give 0x20, a shared lock.
    switch (flags & 0x0070) {
    case CFile::shareExclusive:
    case CFile::shareDenyRead:
        return LOCK_EX;
    case CFile::shareDenyWrite:
        return LOCK_SH;
    default:
        return 0;
    }
}

} // namespace

// A virtual call in a constructor does not reach derived classes, so this runs CFile's own Open.
CFile::CFile(const char* path, UINT openFlags) { Open(path, openFlags); }

CFile::~CFile() { Abort(); }

bool CFile::Fail(int errorNumber, CFileException* error)
{
    m_lastCause = CauseFromErrno(errorNumber);
    if (errorNumber == kSharingErrno) {
        SetLastError(kErrorSharingViolation);
    } else if (m_lastCause == CFileException::fileNotFound) {
        // Needs m_path to be set already, which is why Open stores the path before its first
        // check.
        SetLastError(Win32ErrorFromErrnoForPath(errorNumber, m_path));
        if (GetLastError() == ERROR_PATH_NOT_FOUND) {
            m_lastCause = CFileException::badPath;
        }
    } else {
        SetLastError(Win32ErrorFromErrno(errorNumber));
    }
    if (error) {
        *error = CFileException(m_lastCause, errorNumber, m_path);
    }
    return false;
}

bool CFile::Open(const char* path, UINT openFlags, CFileException* error)
{
    // The previous file is closed first, so it is gone even if the new open fails.
    Abort();
    m_path = path;
    m_lastCause = CFileException::none;
    if (!path || !*path) {
        return Fail(ENOENT, error);
    }
    int flags = O_CLOEXEC;
    switch (openFlags & 0x3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    case modeRead:
        flags |= O_RDONLY;
        break;
    default:
        return Fail(EINVAL, error);
    }
    // O_TRUNC is left out on purpose: it would empty the file before the share lock is obtained.
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
    }
    const int fd = ::open(path, flags, 0666);
    if (fd < 0) {
        return Fail(errno, error);
    }
    struct stat info {};
    // Opening a folder for reading succeeds on Linux, so it has to be detected and refused here.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // The error is saved first because close may overwrite errno.
        const int failure = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return Fail(failure, error);
    }
    // LOCK_NB makes a conflicting lock fail at once instead of waiting for the other opener.
    if (const int lock = LockFor(openFlags); lock != 0 && flock(fd, lock | LOCK_NB) != 0) {
        const int failure = (errno == EWOULDBLOCK) ? kSharingErrno : errno;
        ::close(fd);
        return Fail(failure, error);
    }
    const bool truncate = (openFlags & modeCreate) && !(openFlags & modeNoTruncate);
    // A read-only descriptor cannot be truncated, so modeCreate with modeRead skips this step.
    if (truncate && (flags & O_ACCMODE) != O_RDONLY && ftruncate(fd, 0) != 0) {
        const int failure = errno;
        ::close(fd);
        return Fail(failure, error);
    }
    m_fd = fd;
    SetLastError(ERROR_SUCCESS);
    return true;
}

UINT CFile::Read(void* buffer, UINT count)
{
    m_lastCause = CFileException::none;
    if (m_fd < 0) {
        Fail(EBADF);
        return 0;
    }
    if (!buffer && count > 0) {
        Fail(EINVAL);
        return 0;
    }
    UINT done = 0;
    // One read may deliver less than asked, as pipes do: for 10 bytes it may give 4, then 6. The
    // loop goes on until count, end of file or an error.
    while (done < count) {
        const ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes read before the failure still count in the result, so a short count needs a
            // look at GetLastCause.
            Fail(errno);
            break;
        }
        if (n == 0) {
            break; // end of file
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

bool CFile::Write(const void* buffer, UINT count)
{
    m_lastCause = CFileException::none;
    if (m_fd < 0) {
        return Fail(EBADF);
    }
    if (!buffer && count > 0) {
        return Fail(EINVAL);
    }
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Part of the data may already be written and the position moved; the caller learns
            // only that the whole was not stored.
            return Fail(errno);
        }
        if (n == 0) {
            return Fail(ENOSPC); // the device took nothing: treat it as full
        }
        done += static_cast<UINT>(n);
    }
    return true;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    m_lastCause = CFileException::none;
    if (m_fd < 0) {
        Fail(EBADF);
        return kSeekFailed;
    }
    int whence;
    switch (from) {
    case begin:
        whence = SEEK_SET;
        break;
    case current:
        whence = SEEK_CUR;
        break;
    case end:
        whence = SEEK_END;
        break;
    default:
        Fail(EINVAL);
        return kSeekFailed;
    }
    const off_t at = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (at < 0) {
        const int failure = errno;
        Fail(failure);
        // The origin is valid by now, so EINVAL is reported as a negative position. This must
        // follow Fail, which sets the general error code.
        if (failure == EINVAL) {
            SetLastError(ERROR_NEGATIVE_SEEK);
        }
        return kSeekFailed;
    }
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const
{
    struct stat info {};
    if (m_fd < 0 || fstat(m_fd, &info) != 0) {
        SetLastErrorFromErrno();
        return kSeekFailed;
    }
    return static_cast<ULONGLONG>(info.st_size);
}

ULONGLONG CFile::GetPosition() const
{
    // Moving by 0 from the current position reads it without changing it.
    const off_t at = m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return kSeekFailed;
    }
    return static_cast<ULONGLONG>(at);
}

bool CFile::SetLength(ULONGLONG length)
{
    m_lastCause = CFileException::none;
    if (m_fd < 0) {
        return Fail(EBADF);
    }
    // off_t is signed, so a larger value would turn negative in the cast below.
    if (length > static_cast<ULONGLONG>(LLONG_MAX)) {
        return Fail(EINVAL);
    }
    // Changes the length only; the file position stays, even if it now lies past the end.
    if (ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
        return Fail(errno);
    }
    return true;
}

bool CFile::Flush()
{
    m_lastCause = CFileException::none;
    if (m_fd < 0) {
        return Fail(EBADF);
    }
    // Descriptors that cannot be synchronised (pipes, some devices) have nothing to flush.
    if (fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        return Fail(errno);
    }
    return true;
}

bool CFile::Close()
{
    m_lastCause = CFileException::none;
    if (m_fd < 0) {
        return true;
    }
    const int fd = m_fd;
    // Cleared before the close so that the destructor cannot close the same number again, when it
    // may already belong to another file.
    m_fd = -1;
    // The descriptor is released even when close reports an error; never retry it.
    if (::close(fd) != 0 && errno != EINTR) {
        return Fail(errno);
    }
    return true;
}

void CFile::Abort()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CString CFile::GetFileName() const
{
    // "/tmp/a.txt" has its last slash at 4, so the text from 5 on, "a.txt", is returned. A path
    // without a slash comes back whole; one ending in a slash gives an empty name.
    const int slash = m_path.ReverseFind('/');
    return slash < 0 ? m_path : m_path.Mid(slash + 1);
}
