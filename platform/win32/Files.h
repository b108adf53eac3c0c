#pragma once
// Files and folders with the Win32 calls and results, over POSIX file descriptors. Paths follow
// Linux rules ('/' separator, case kept, no length limit). Failures return FALSE (or
// INVALID_HANDLE_VALUE, INVALID_FILE_SIZE, ...) with GetLastError set: a missing file gives
// ERROR_FILE_NOT_FOUND, a missing folder on the way ERROR_PATH_NOT_FOUND.
// File handles may be used from any thread; one handle's file position is shared by its users.
// Share modes are accepted and not enforced: Linux has no mandatory sharing locks.
#include "platform/win32/Handles.h"
#include "platform/win32/HResult.h"
#include "platform/win32/Time.h"
#include "platform/win32/WinTypes.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;
static_assert(sizeof(LARGE_INTEGER) == 8);

// One asynchronous write (WriteFileEx): the 64-bit file position in Offset/OffsetHigh; hEvent is
// the caller's to use (WriteFileEx does not touch it). Internal holds the result code and
// InternalHigh the bytes moved once the write is done.
struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;
// Called on the thread that issued the write, from its next alertable wait (SleepEx,
// WaitFor...Ex with alertable TRUE): error code, bytes written, the write's OVERLAPPED.
using LPOVERLAPPED_COMPLETION_ROUTINE = void (*)(DWORD errorCode, DWORD bytesTransferred,
                                                 LPOVERLAPPED overlapped);

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reads up to toRead bytes (fewer only at the end of the file). With an OVERLAPPED the read is made
// at its offset and completes at once.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
// Writes every byte or fails (ERROR_DISK_FULL when the device is full); *written counts what went.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               LPOVERLAPPED overlapped);
// Writes at the overlapped's 64-bit offset and queues the completion routine on the calling
// thread. FALSE (nothing queued) only when the write cannot be started (bad handle, no routine,
// file not open for writing); errors of the write itself reach the routine.
BOOL WriteFileEx(HANDLE file, LPCVOID buffer, DWORD toWrite, LPOVERLAPPED overlapped,
                 LPOVERLAPPED_COMPLETION_ROUTINE routine);
BOOL FlushFileBuffers(HANDLE file);
// Low 32 bits of the size; the high ones in *sizeHigh when given. INVALID_FILE_SIZE with the last
// error set on failure (with *sizeHigh, check GetLastError: a real size may end in 0xFFFFFFFF).
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
// Without distanceHigh the distance is a signed 32-bit value. Returns the low 32 bits of the new
// position; INVALID_SET_FILE_POINTER with an error other than NO_ERROR on failure.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD method);
// Cuts or extends the file at its current position.
BOOL SetEndOfFile(HANDLE file);

BOOL DeleteFileA(LPCSTR path);
// Attributes of a file or folder (symbolic links followed): FILE_ATTRIBUTE_DIRECTORY for a folder,
// READONLY when the owner may not write, HIDDEN for names starting with '.', NORMAL when none.
DWORD GetFileAttributesA(LPCSTR path);
// Creates one folder; its parent must exist (ERROR_PATH_NOT_FOUND otherwise, ERROR_ALREADY_EXISTS
// when it is there).
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryA(LPCSTR path);
// The process's current folder. Returns the length without the terminating zero, or the size
// needed (with it) when the buffer is too small; nothing is cut short.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

// File searches. cFileName holds one whole Linux name (at most 255 bytes).
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
using WIN32_FIND_DATA = WIN32_FIND_DATAA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAA*;

// pattern: a folder, '/', and a name pattern with '*' and '?' matched without regard to case
// ("*.*" matches every name). Entries come in the order the folder lists them, "." and ".."
// included, hidden ones too. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing
// matches, ERROR_PATH_NOT_FOUND when the folder is missing.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE search);
