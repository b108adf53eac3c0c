#pragma once
// Modules over the dynamic loader. A module handle is the loader's handle of a shared object
// (a pointer, so the legacy "handle > 32" success test holds) or the process's pseudo-handle for
// the executable and for the Windows runtime modules whose presence the system checks for
// ("DDRAW.DLL", "D3D8.DLL", "dpnhpast.dll"). Windows module names of our own libraries map to the
// shared objects beside the executable ("ktappkit.dll" -> libktappkit.so). Any thread may call
// these.
#include <string>

#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

using FARPROC = void (*)();

// Loads a module by path or by a Windows name; null with ERROR_MOD_NOT_FOUND when it cannot be
// loaded. Each successful load is balanced by one FreeLibrary.
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// The address of an exported symbol, null with ERROR_PROC_NOT_FOUND. Ordinals are not supported.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// A loaded module's handle without taking a reference (null: the executable); null with
// ERROR_MOD_NOT_FOUND when the module is not loaded.
HMODULE GetModuleHandleA(LPCSTR name);

// The full path of a module's file (null: the executable). Returns the length without the zero;
// when the path does not fit, nothing is written (the buffer gets an empty text), the result is 0
// and the error ERROR_INSUFFICIENT_BUFFER: a cut path is never handed out.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// The same path as a string, empty when unknown.
std::string GetModuleFileNameText(HMODULE module = nullptr);
// The same path as a text that stays valid for the life of the process, "" when unknown.
const char* GetModulePath(HMODULE module);
// The path of the shared object (or executable) that holds an address, empty when none does.
std::string GetModulePathOfAddress(const void* address);

// The Windows module names that map to other files, for the loader's table: a name such as
// "wmvcore.dll" with the shared-object file it stands for (a name beside the executable, or a
// path). Later entries replace earlier ones of the same name (compared without regard to case).
void SetModuleNameMapping(const char* windowsName, const char* fileName);
