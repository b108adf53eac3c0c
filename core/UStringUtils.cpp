/*
 * Forwards to the C library's string functions and adds a few edits made in place, byte by byte.
 * The std:: prefix is needed: inside a member, the plain name would find the member itself and
 * recurse. Only strcmp tests its pointers for null; the other functions expect valid texts.
 */
#include "core/UStringUtils.h"

#include <cstring>

char* UStringUtils::strcpy(char* dst, const char* src) { return std::strcpy(dst, src); }
char* UStringUtils::strncpy(char* dst, const char* src, size_t n)
{
    return std::strncpy(dst, src, n);
}
char* UStringUtils::strcat(char* dst, const char* src) { return std::strcat(dst, src); }
char* UStringUtils::strncat(char* dst, const char* src, size_t n)
{
    return std::strncat(dst, src, n);
}
int UStringUtils::strncmp(const char* a, const char* b, size_t n) { return std::strncmp(a, b, n); }

int UStringUtils::strcmp(const char* a, const char* b)
{
    if (!a || !b)
        return -1;
    return std::strcmp(a, b);
}

const char* UStringUtils::strstr(const char* text, const char* part)
{
    return std::strstr(text, part);
}
const char* UStringUtils::strchr(const char* text, int ch) { return std::strchr(text, ch); }
const char* UStringUtils::strrchr(const char* text, int ch) { return std::strrchr(text, ch); }
size_t UStringUtils::strlen(const char* text) { return std::strlen(text); }

void UStringUtils::CtoPascal(unsigned char* out, const char* text)
{
    // The cap makes the length fit the single byte out[0]; at 255 the terminator lands in
    // out[256].
    const size_t length = strnlen(text, 255);
    out[0] = static_cast<unsigned char>(length);
    std::memcpy(out + 1, text, length);
    out[1 + length] = 0;
}

bool UStringUtils::InsertAt(char* text, short pos, char ch)
{
    const size_t length = std::strlen(text);
    if (pos < 0 || static_cast<size_t>(pos) > length)
        return false;
    // The ranges overlap, hence memmove, and the + 1 carries the terminator along: for "abd" and
    // pos 2 it moves two bytes.
    std::memmove(text + pos + 1, text + pos, length - pos + 1);
    text[pos] = ch;
    return true;
}

void UStringUtils::RemoveChar(char* text, char ch)
{
    if (ch == 0)
        return;
    // write never gets ahead of read, so the text can be compacted in its own buffer.
    char* write = text;
    for (const char* read = text; *read; ++read)
        if (*read != ch)
            *write++ = *read;
    *write = 0;
}
