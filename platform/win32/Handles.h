#pragma once
// CloseHandle for every kernel object the platform hands out (files, events, threads, processes).
// Any thread may call it.
#include "platform/win32/WinTypes.h"

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Closes the handle; the object goes when nothing else uses it (a running thread keeps its own
// object). FALSE with ERROR_INVALID_HANDLE for a handle that is not open (and for a search handle,
// which FindClose closes).
BOOL CloseHandle(HANDLE handle);
