/*
 * Translates errno values into Win32 error codes, either by a plain switch or with a look at the
 * path that failed. The path variant differs only for ENOENT, where it asks the file system
 * whether the parent folder exists. The SetLastError forms read errno and store the result for the
 * calling thread.
 */
#include "platform/win32/SystemError.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

DWORD Win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
    case ESPIPE:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBUSY:
        return ERROR_BUSY;
    // EWOULDBLOCK has the same value on Linux, so it lands here too and cannot have a case of its
    // own.
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    case EIO:
        return ERROR_WRITE_FAULT;
    default:
        return ERROR_GEN_FAILURE;
    }
}

DWORD Win32ErrorFromErrnoForPath(int error, const char* path)
{
    if (error != ENOENT || !path)
        return Win32ErrorFromErrno(error);
    // Windows tells a missing folder on the way from a missing last name.
    std::string folder = path;
    // Trailing slashes would hide the last name: "/a/b/" becomes "/a/b", whose parent is then cut
    // to "/a". A lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return ERROR_FILE_NOT_FOUND; // relative to the current folder, which exists
    folder.resize(slash == 0 ? 1 : slash);
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                     : ERROR_PATH_NOT_FOUND;
}

void SetLastErrorFromErrno() { SetLastError(Win32ErrorFromErrno(errno)); }

void SetLastErrorFromErrnoForPath(const char* path)
{
    // Taken up front, since the stat call in the path mapping can change errno.
    const int error = errno;
    SetLastError(Win32ErrorFromErrnoForPath(error, path));
}
