#pragma once
// UStringUtils: thin wrappers of the standard string functions. Text is UTF-8, whose
// multi-byte characters never contain an ASCII byte, so the byte functions are safe on it.
// Any thread.
#include <cstddef>

class UStringUtils {
public:
    virtual ~UStringUtils() = default;

    static char* strcpy(char* dst, const char* src);
    static char* strncpy(char* dst, const char* src, size_t n);
    static char* strcat(char* dst, const char* src);
    static char* strncat(char* dst, const char* src, size_t n);
    static int strncmp(const char* a, const char* b, size_t n);
    // -1 when a or b is null; otherwise the byte comparison (negative, 0 or positive).
    static int strcmp(const char* a, const char* b);
    static const char* strstr(const char* text, const char* part);
    static const char* strchr(const char* text, int ch);
    static const char* strrchr(const char* text, int ch);
    static size_t strlen(const char* text);
    // out[0] = length, then the text and its terminator from out + 1. A Pascal text holds at
    // most 255 characters: a longer text is cut there (out needs at most 257 bytes).
    static void CtoPascal(unsigned char* out, const char* text);
    // Inserts ch at pos (0..length) moving the rest up; the buffer needs room for one more
    // character. A pos outside 0..length does nothing (false).
    static bool InsertAt(char* text, short pos, char ch);
    // Removes every occurrence of ch.
    static void RemoveChar(char* text, char ch);
};
