#pragma once
// The INI profile functions with the Win32 rules: section and key names compare without regard to
// (ASCII) case and around their spaces; a missing value gives the default; a value in matching
// quotes loses them; writing a null value deletes the key, a null key deletes the section. A value
// that the plain form would not give back byte for byte (a line break, a blank or quote at either
// end) is written in double quotes with its backslashes and line breaks escaped, and reads back as
// it was written; plain values are written as Win32 writes them. Every
// write re-reads the file under its update lock and replaces it atomically (AtomicFile.h), so a
// crash never leaves half a file, and threads and processes that write the same file lose nothing
// of each other's. Lines the functions do not change (comments, other sections) are kept as they
// were. Inside a ProfileWriteBatch (ProfileBatch.h) a thread's writes to the file wait for the
// batch's end and go on disk together. A file name without '/' is a file of the user's folder
// (UserFolder.h). Any thread may call.
#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

// The value as text, cut to size - 1 bytes when longer; returns the bytes copied (without the
// zero). A null section lists the section names, a null key the key names of the section: each
// name zero-terminated, one more zero at the end (returns size - 2 when the list was cut).
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);
// The value's leading decimal number (an optional sign, then digits; 0 when it has none), as
// UINT: -1 reads back as 0xFFFFFFFF. The default when the key is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// FALSE with the last error when the file cannot be written (its folder must exist), and with
// ERROR_INVALID_PARAMETER, writing nothing, for a name that would break the file's lines: a line
// break in a section or key name, ']' in a section name, '=' in a key. Any value is kept.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);
