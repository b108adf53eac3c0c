#pragma once
// The registry functions over a file-backed store in the user's folder ("registry.txt", a text
// file of keys and values). Hives HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT;
// "Software" exists under the first two from the start. Key and value names compare without regard
// to (ASCII) case and keep the case they were made with; the empty or null value name is the key's
// default value. Results are Win32's: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a missing key or
// value, ERROR_MORE_DATA for a short buffer, ERROR_INVALID_HANDLE for a key that is not open.
// The store is parsed once and kept; a call reads the file again only when it changed (another
// file, size or time), and finds keys through an index. Every change checks the file under its
// update lock and replaces it atomically (AtomicFile.h), so threads and processes that write it
// lose nothing of each other's and a crash never leaves half a store. Key paths deeper than 512
// names or longer than 16383 bytes, and names that are empty or hold a NUL byte, are refused (a
// store line naming one is skipped). Any thread may call these; an open key may be used from any
// thread.
#include "platform/win32/Handles.h"
#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

using REGSAM = DWORD;
using LSTATUS = LONG;
using PHKEY = HKEY*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key (a null or empty sub-key opens the parent again); never creates one.
LSTATUS RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the key, making it and every missing key on the way; *disposition tells which happened.
// ERROR_BADKEY for a path that is refused.
LSTATUS RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                        REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result,
                        LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);
// With a null data pointer: the size only. With a buffer too small: ERROR_MORE_DATA and the size
// needed in *size. REG_SZ data include the terminating zero that was stored.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD size);
// Stores the bytes as given (for REG_SZ include the terminating zero; REG_DWORD is 4 bytes).
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD size);
LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED when it has some).
LSTATUS RegDeleteKeyA(HKEY parent, LPCSTR subKey);
// Deletes a key with everything below it (a null sub-key: everything below the key itself).
LSTATUS RegDeleteTreeA(HKEY parent, LPCSTR subKey);
// The index-th direct sub-key's name (in the order they were made); ERROR_NO_MORE_ITEMS past the
// last, ERROR_MORE_DATA when *nameSize (in: room with the zero; out: length without it) is short.
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                      LPSTR keyClass, LPDWORD classSize, void* lastWriteTime);

// The index-th value's name (in the order they were made) and type; ERROR_NO_MORE_ITEMS past the
// last, ERROR_MORE_DATA when *nameSize (in: room with the zero; out: length without it) is short.
// The data are not given (data must be null).
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                      LPDWORD type, LPBYTE data, LPDWORD dataSize);

// The file of the store for the current user's folder.
const char* RegistryStoreFileName();
