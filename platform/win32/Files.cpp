/*
 * Carries out the Win32 file and folder calls with POSIX system calls. Opening a path yields a
 * descriptor, which is wrapped in a FileObject and registered as a handle; later calls on that
 * handle look the object up and work on its descriptor. Reads and writes go through two loops that
 * finish partial transfers, either at an explicit offset or at the shared file position. Calls
 * that take a path go straight to the system and keep no state here. Failed system calls are
 * turned from errno into a Win32 last error.
 */
#include "platform/win32/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win32/FileObject.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/SystemError.h"

using ktwin32::FileObject;
using ktwin32::ObjectKind;

namespace {

// The shared pointer keeps the descriptor open for the whole call, even if another thread closes
// the handle meanwhile. On an empty result the callers return failure without setting an error of
// their own.
std::shared_ptr<FileObject> LookupFile(HANDLE file)
{
    return ktwin32::LookupHandleOf<FileObject>(file, ObjectKind::File);
}

// Writes all bytes at the offset (or at the file position when offset < 0); false with errno on
// failure, a short write counting as ENOSPC. *done counts the bytes written either way.
bool WriteAll(int fd, const BYTE* data, size_t size, int64_t offset, size_t* done)
{
    *done = 0;
    // A partial transfer moves on by the bytes done: for 10 bytes at offset 100, a first write of
    // 4 is followed by 6 bytes at offset 104. With size 0 the loop is skipped, so a null buffer is
    // fine then.
    while (*done < size) {
        ssize_t n =
            offset < 0 ? write(fd, data + *done, size - *done)
                       : pwrite(fd, data + *done, size - *done, static_cast<off_t>(offset + *done));
        // pwrite fails with ESPIPE on a pipe or socket before anything is written, so switching to
        // a negative offset repeats the same bytes through write.
        if (n < 0 && errno == ESPIPE &&
            offset >= 0) { // a device without positions writes in sequence
            offset = -1;
            continue;
        }
        if (n < 0) {
            // A signal arrived before any byte was moved, so the same request is repeated.
            if (errno == EINTR)
                continue;
            return false;
        }
        // Bytes were still asked for, so without this exit a zero result could repeat for ever.
        // errno is set by hand because a call that did not fail gives it no meaning.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        *done += static_cast<size_t>(n);
    }
    return true;
}

// Mirrors WriteAll with one difference: a zero result is the end of the file and counts as
// success, so a request for 100 bytes with 30 left gives true and *done 30. As the loop asks again
// after a short read, a pipe is read until the count is full or its writers have closed it.
bool ReadAll(int fd, BYTE* data, size_t size, int64_t offset, size_t* done)
{
    *done = 0;
    while (*done < size) {
        ssize_t n = offset < 0
                        ? read(fd, data + *done, size - *done)
                        : pread(fd, data + *done, size - *done, static_cast<off_t>(offset + *done));
        if (n < 0 && errno == ESPIPE && offset >= 0) {
            offset = -1;
            continue;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break; // end of file
        *done += static_cast<size_t>(n);
    }
    return true;
}

// The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
// OffsetHigh 1 with Offset 0x10 gives 0x100000010, which is 4294967312.
int64_t OverlappedOffset(const OVERLAPPED* overlapped)
{
    return static_cast<int64_t>((static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) |
                                overlapped->Offset);
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

} // namespace

// The security attributes and the template handle are ignored, and of the flags only
// FILE_FLAG_WRITE_THROUGH has an effect.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Access with neither right opens read-only but leaves both flags false: size and position
    // queries work on such a handle, while ReadFile and WriteFile answer ERROR_ACCESS_DENIED.
    const bool reading = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
    const bool writing = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    int mode = reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY;
    // Keeps the descriptor from being inherited by programs started with exec.
    mode |= O_CLOEXEC;
    switch (disposition) {
    case CREATE_NEW:
        // O_EXCL makes the test for an existing file and the creation one atomic step.
        mode |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        mode |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        mode |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        mode |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Checked before open because POSIX leaves truncation through a read-only descriptor
    // undefined. CREATE_ALWAYS or TRUNCATE_EXISTING without write access is refused and the file
    // keeps its content.
    if ((mode & O_TRUNC) && !writing) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (flags & FILE_FLAG_WRITE_THROUGH)
        mode |= O_DSYNC;
    // Has to be asked before open, which may itself create the file; the answer only decides the
    // last error reported on success.
    struct stat before {};
    const bool existed = stat(path, &before) == 0;
    int fd;
    do {
        fd = open(path, mode, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS); // CREATE_NEW met a file
        } else {
            SetLastErrorFromErrnoForPath(path);
        }
        return INVALID_HANDLE_VALUE;
    }
    // Linux lets a folder be opened read-only, so the kind is checked on the descriptor itself. No
    // FileObject owns it yet, hence the explicit close.
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISDIR(opened.st_mode)) { // folders are not opened as files
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // From here the object owns the descriptor and closes it.
    auto object = std::make_shared<FileObject>(fd, reading, writing, path);
    HANDLE handle = ktwin32::AddHandle(std::move(object));
    // Win32 reports that CREATE_ALWAYS / OPEN_ALWAYS met an existing file.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return handle;
}

// On a seekable file, a read with an OVERLAPPED leaves the shared file position alone; without one
// it starts there and advances it. At the end of the file the result is TRUE with *read 0.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read)
        *read = 0;
    std::shared_ptr<FileObject> object = LookupFile(file);
    if (!object)
        return FALSE;
    if (!object->CanRead())
        return Fail(ERROR_ACCESS_DENIED);
    if (!buffer && toRead)
        return Fail(ERROR_INVALID_PARAMETER);
    size_t done = 0;
    // An offset of -1 selects the file position. On failure errno is still needed further down, so
    // nothing that may change it belongs between this call and SetLastErrorFromErrno.
    const bool ok = ReadAll(object->Descriptor(), static_cast<BYTE*>(buffer), toRead,
                            overlapped ? OverlappedOffset(overlapped) : -1, &done);
    if (read)
        *read = static_cast<DWORD>(done);
    if (overlapped) {
        overlapped->Internal = ok ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
        overlapped->InternalHigh = done;
    }
    if (!ok) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

// A failure can come after part of the data was written; *written and InternalHigh then tell how
// much, so a retry has to start behind those bytes.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    std::shared_ptr<FileObject> object = LookupFile(file);
    if (!object)
        return FALSE;
    if (!object->CanWrite())
        return Fail(ERROR_ACCESS_DENIED);
    if (!buffer && toWrite)
        return Fail(ERROR_INVALID_PARAMETER);
    size_t done = 0;
    const bool ok = WriteAll(object->Descriptor(), static_cast<const BYTE*>(buffer), toWrite,
                             overlapped ? OverlappedOffset(overlapped) : -1, &done);
    if (written)
        *written = static_cast<DWORD>(done);
    if (overlapped) {
        overlapped->Internal = ok ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
        overlapped->InternalHigh = done;
    }
    if (!ok) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL WriteFileEx(HANDLE file, LPCVOID buffer, DWORD toWrite, LPOVERLAPPED overlapped,
                 LPOVERLAPPED_COMPLETION_ROUTINE routine)
{
    if (!overlapped || !routine || (!buffer && toWrite))
        return Fail(ERROR_INVALID_PARAMETER);
    std::shared_ptr<FileObject> object = LookupFile(file);
    if (!object)
        return FALSE;
    if (!object->CanWrite())
        return Fail(ERROR_ACCESS_DENIED);
    // The write is made now; only its completion is deferred to the thread's next alertable wait,
    // which is all that callers of the asynchronous form may rely on.
    size_t done = 0;
    const bool ok = WriteAll(object->Descriptor(), static_cast<const BYTE*>(buffer), toWrite,
                             OverlappedOffset(overlapped), &done);
    // Taken from errno at once, before queueing the completion could change it.
    const DWORD error = ok ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
    overlapped->Internal = error;
    overlapped->InternalHigh = done;
    // The queue is given the caller's OVERLAPPED pointer, so that structure has to live until the
    // routine has run. The data buffer is free for reuse on return.
    ktwin32::QueueCompletion(routine, error, static_cast<DWORD>(done), overlapped);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    std::shared_ptr<FileObject> object = LookupFile(file);
    if (!object)
        return FALSE;
    // EINVAL means that this kind of descriptor, such as a pipe, cannot be synchronised, and EROFS
    // comes from a read-only file system; both count as success.
    if (fsync(object->Descriptor()) != 0 && errno != EINVAL && errno != EROFS) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size)
{
    std::shared_ptr<FileObject> object = LookupFile(file);
    if (!object)
        return FALSE;
    if (!size)
        return Fail(ERROR_INVALID_PARAMETER);
    struct stat info {};
    if (fstat(object->Descriptor(), &info) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    size->QuadPart = static_cast<LONGLONG>(info.st_size);
    return TRUE;
}

// A size of 0x100000005 gives 5 with *sizeHigh 1; without sizeHigh the same file gives
// INVALID_FILE_SIZE.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size))
        return INVALID_FILE_SIZE;
    const ULONGLONG value = static_cast<ULONGLONG>(size.QuadPart);
    if (sizeHigh) {
        *sizeHigh = static_cast<DWORD>(value >> 32);
    } else if (value > 0xFFFFFFFFull) {
        // The size does not fit the one result: never answer with its low half alone.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_SIZE;
    }
    // Clearing the error lets a caller tell a real low half of 0xFFFFFFFF from INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value & 0xFFFFFFFFull);
}

// Works out the absolute target itself rather than leaving the distance to lseek, so that a
// position before the start can be reported as ERROR_NEGATIVE_SEEK.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method)
{
    std::shared_ptr<FileObject> object = LookupFile(file);
    if (!object)
        return FALSE;
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                       : method == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0)
        return Fail(ERROR_INVALID_PARAMETER);
    // Also serves as a test: lseek fails on a pipe, so a device without positions is refused for
    // every method, not just FILE_CURRENT.
    const off_t current = lseek(object->Descriptor(), 0, SEEK_CUR);
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = current;
    } else if (whence == SEEK_END) {
        struct stat info {};
        if (fstat(object->Descriptor(), &info) != 0) {
            SetLastErrorFromErrno();
            return FALSE;
        }
        base = info.st_size;
    }
    if (current < 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    // From position 100 a distance of -150 gives -50 and is refused with the position unchanged. A
    // target past the end is allowed and does not by itself make the file grow.
    if ((distance.QuadPart < 0 && base + distance.QuadPart < 0))
        return Fail(ERROR_NEGATIVE_SEEK);
    const off_t target = lseek(object->Descriptor(), base + distance.QuadPart, SEEK_SET);
    if (target < 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    if (newPosition)
        newPosition->QuadPart = target;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    LARGE_INTEGER move{};
    // Both halves pass through DWORD so that a negative low half does not spread its sign over the
    // high one. High -1 with low -10 joins to 0xFFFFFFFFFFFFFFF6, which is -10; with high 0 the
    // same low half means 4294967286.
    move.QuadPart = distanceHigh
                        ? static_cast<LONGLONG>(
                              (static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                              static_cast<DWORD>(distance))
                        : static_cast<LONGLONG>(distance);
    LARGE_INTEGER previous{};
    // A move by zero only reports the position, which is kept for going back if the new one cannot
    // be returned.
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, &previous, FILE_CURRENT))
        return INVALID_SET_FILE_POINTER;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file, move, &position, method))
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh) {
        *distanceHigh = position.u.HighPart;
    } else if (position.QuadPart > 0xFFFFFFFFll) {
        // The new position does not fit the one result: refuse, and stay where the file was.
        SetFilePointerEx(file, previous, nullptr, FILE_BEGIN);
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    SetLastError(ERROR_SUCCESS);
    return position.u.LowPart;
}

BOOL SetEndOfFile(HANDLE file)
{
    std::shared_ptr<FileObject> object = LookupFile(file);
    if (!object)
        return FALSE;
    if (!object->CanWrite())
        return Fail(ERROR_ACCESS_DENIED);
    // At position 100 a file of 500 bytes is cut to 100, and one of 40 grows to 100 with the new
    // part reading as zeros. The position itself stays.
    const off_t position = lseek(object->Descriptor(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(object->Descriptor(), position) != 0) {
        SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (!path || !*path)
        return Fail(ERROR_PATH_NOT_FOUND);
    // lstat does not follow links, so a link to a folder is deleted as a link while a real folder
    // is refused. If lstat fails, unlink still runs and its errno decides the error.
    struct stat info {};
    if (lstat(path, &info) == 0 && S_ISDIR(info.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (unlink(path) != 0) {
        SetLastErrorFromErrnoForPath(path);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info {};
    if (stat(path, &info) != 0) {
        SetLastErrorFromErrnoForPath(path);
        return INVALID_FILE_ATTRIBUTES;
    }
    // Only the last component is passed on: for "logs/.cache" that is ".cache", and a path without
    // a slash is its own name.
    const char* slash = std::strrchr(path, '/');
    return ktwin32::AttributesOf(info, slash ? slash + 1 : path);
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path || !*path)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (mkdir(path, 0777) != 0) {
        // Both codes tested here concern the way to the new folder, so they give the path error
        // without a further look at the path.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Fail(ERROR_PATH_NOT_FOUND);
        SetLastError(Win32ErrorFromErrno(error));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    if (!path || !*path)
        return Fail(ERROR_PATH_NOT_FOUND);
    // rmdir takes only an empty folder; contents are not removed along with it.
    if (rmdir(path) != 0) {
        SetLastErrorFromErrnoForPath(path);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    // With a null buffer glibc allocates one of the right size, which is released with free below.
    char* current = getcwd(nullptr, 0);
    if (!current) {
        SetLastErrorFromErrno();
        return 0;
    }
    const size_t length = std::strlen(current);
    DWORD result;
    // The length leaves out the terminator, so the test is strict: "/tmp" has length 4, fits a
    // size of 5 and returns 4, while a size of 4 or a null buffer returns 5.
    if (buffer && length < size) {
        std::memcpy(buffer, current, length + 1);
        result = static_cast<DWORD>(length);
    } else {
        result = static_cast<DWORD>(length + 1); // the size needed; nothing written
    }
    std::free(current);
    return result;
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    if (!path || !*path)
        return Fail(ERROR_PATH_NOT_FOUND);
    // The current folder belongs to the process, so this changes how relative paths resolve in all
    // its threads.
    if (chdir(path) != 0) {
        const int error = errno;
        SetLastError(error == ENOENT || error == ENOTDIR ? Win32ErrorFromErrnoForPath(error, path)
                                                         : Win32ErrorFromErrno(error));
        return FALSE;
    }
    return TRUE;
}
