#pragma once
// Code-page conversions: the ANSI code page is UTF-8; wide text is UTF-16 (char16_t).
// Same contract as Win32: a size of -1 means "up to and including the terminating zero";
// an output size of 0 asks for the size needed; the result counts output units written
// (or needed), 0 on failure with GetLastError set.
// Bytes that are not valid UTF-8 are not replaced: each becomes the lone surrogate
// 0xDC00 + byte in wide text, and that unit becomes the byte again on the way back, so that
// paths (bytes on Linux) reach the file system byte for byte. MB_ERR_INVALID_CHARS refuses them
// instead. Any other lone surrogate becomes U+FFFD in UTF-8.
#include <string>

#include "platform/win32/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceSize,
                        WCHAR* target, int targetSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceSize,
                        char* target, int targetSize, const char* defaultChar,
                        BOOL* usedDefaultChar);

// Length of a zero-terminated wide text, in units.
size_t WideLength(const WCHAR* text);

// The wide text as ANSI (UTF-8) text; empty for an empty text.
std::string WideToAnsi(const std::u16string& text);
