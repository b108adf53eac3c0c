#pragma once
// Child processes with CreateProcessA, started by posix_spawn from an argument list: the command
// line is split into arguments by the Windows rules (spaces separate, double quotes group,
// backslashes before a quote escape it) and the program is run directly — never through a shell,
// so no text of the command line can become a command of its own. The process handle (and the
// "thread" handle, which names the same process) is signalled when the child exits; a reaper
// thread collects the child. Any thread may call these.
#include <string>
#include <vector>

#include "platform/win32/Handles.h"
#include "platform/win32/HResult.h"
#include "platform/win32/Threads.h"
#include "platform/win32/WinTypes.h"

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;
constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;
constexpr DWORD DETACHED_PROCESS = 0x00000008;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput; // file handles (CreateFileA) given to the child with STARTF_USESTDHANDLES
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// applicationName (when given) is the program's path and commandLine its arguments, the first
// being the program's own name; without it the first argument is the program. A program named
// without '/' is looked for first in the program's folder (where the platform's tools such as
// regsvr32 live), then on PATH. Console and window flags are accepted and change nothing.
// environment: "NAME=value" texts, each zero-terminated, then one more zero; null keeps the
// caller's. currentDirectory: the child's folder, null keeps the caller's. FALSE with
// ERROR_FILE_NOT_FOUND when the program cannot be run; CREATE_SUSPENDED is not supported
// (ERROR_NOT_SUPPORTED).
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while the child runs, then its exit status (128 + the signal for a child killed by
// one).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
HANDLE GetCurrentProcess();

// The arguments of a command line by the Windows rules above.
std::vector<std::string> SplitCommandLine(const char* commandLine);
