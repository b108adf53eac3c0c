#pragma once
// Version records of our own modules, read from the file without loading it. Each of our shared
// objects and programs carries one record (ModuleVersion.h) in an ELF section of its own; these
// calls find the section in the file's section table and give its fixed part as Win32's
// VS_FIXEDFILEINFO. A file without a record (another program, a text file) has none: size 0 with
// ERROR_RESOURCE_TYPE_NOT_FOUND, which callers show as version 0.0.0.0. Any thread may call these.
#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

struct VS_FIXEDFILEINFO {
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS; // major << 16 | minor
    DWORD dwFileVersionLS; // patch << 16 | build
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr DWORD VOS__WINDOWS32 = 0x00000004;
constexpr DWORD VFT_APP = 0x1;
constexpr DWORD VFT_DLL = 0x2;

// The size of the file's version block (0 when it has none); *handle is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle);
// Copies the version block into data (size bytes, as GetFileVersionInfoSizeA gave).
BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data);
// "\\" gives the block's VS_FIXEDFILEINFO (pointer into the block, length 52); other sub-blocks
// are not kept and give FALSE.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, PUINT length);
