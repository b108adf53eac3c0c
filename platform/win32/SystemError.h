#pragma once
// Mapping of Linux errno values to the Win32 error codes that GetLastError reports.
// Any thread may call these; they only touch the calling thread's last error.
#include "platform/win32/HResult.h"

// The Win32 code for an errno value (ENOENT -> ERROR_FILE_NOT_FOUND, ENOTDIR ->
// ERROR_PATH_NOT_FOUND, EACCES/EPERM/EROFS/EISDIR -> ERROR_ACCESS_DENIED, ENOSPC ->
// ERROR_DISK_FULL, ...).
DWORD Win32ErrorFromErrno(int error);

// As Win32ErrorFromErrno, but for a failure on a named path: ENOENT gives ERROR_PATH_NOT_FOUND
// when the folder of the path is missing, ERROR_FILE_NOT_FOUND when only the last name is.
DWORD Win32ErrorFromErrnoForPath(int error, const char* path);

// SetLastError(Win32ErrorFromErrno(errno)) / (...ForPath(errno, path)); errno is read at the call.
void SetLastErrorFromErrno();
void SetLastErrorFromErrnoForPath(const char* path);
