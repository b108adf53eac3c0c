#pragma once
// UStringBuffer: short-lived texts (numbers, conversions, file-name pieces, time texts) returned
// in scratch space that nobody frees. Each thread has a ring of its own, so one thread's text is
// never overwritten by another's; a text stays valid until later requests on the same thread wrap
// around the ring and reuse its bytes. Callers copy what they keep.
//
// The ring holds kRingSize bytes, enough for a few Linux paths of 4096 bytes and their UTF-16
// forms at once. A request larger than the ring is served from one of a few heap blocks of the
// thread (kept until that many further large requests reuse them), never by writing past the ring.
#include <cstddef>

#include "platform/win32/WinTypes.h"

class UStringBuffer {
public:
    static constexpr size_t kRingSize = 32768;
    static constexpr int kLargeBlocks = 4;

    virtual ~UStringBuffer() = default;

    // Sets up the calling thread's ring when it is not yet set up; returns true. Reserve calls it.
    static bool Initialize();
    // The start of an n-byte block (caller may write n bytes); blocks follow each other and
    // start again at the ring's start instead of running over its end.
    static char* Reserve(size_t n);

    // A copy of text (null gives an empty text).
    static char* Text(const char* text);
    // The first n characters of data (fewer when data is shorter), terminated; the block is
    // sized by the characters copied, not by n.
    static char* Text(const char* data, unsigned int n);
    // The value as "%d".
    static char* Text(int value);

    // UTF-8 to UTF-16 / UTF-16 to UTF-8, in the ring (null gives an empty text).
    static WCHAR* ToWide(const char* text);
    static char* ToMultiByte(const WCHAR* text);
    // The same into the caller's buffer, which must hold the converted text and its terminator
    // (UTF-16: one unit per UTF-8 byte; UTF-8: three bytes per UTF-16 unit, plus one).
    static void ToWide(const char* text, WCHAR* out);
    static void ToMultiByte(const WCHAR* text, char* out);
    // Bounded forms: capacity counts units (bytes for UTF-8); the result is cut to fit and
    // always terminated when capacity > 0. False when it had to be cut.
    static bool ToWide(const char* text, WCHAR* out, size_t capacity);
    static bool ToMultiByte(const WCHAR* text, char* out, size_t capacity);
};
