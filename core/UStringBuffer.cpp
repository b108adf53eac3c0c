/*
 * Hands out short-lived text blocks from a ring owned by the calling thread and converts texts
 * between CP_ACP multi-byte and UTF-16. Text, ToWide and ToMultiByte size the result for the worst
 * case, take a block from Reserve and then fill it. The forms that write into a caller's buffer
 * share the same two converters, WideInto and MultiByteInto. When Reserve cannot get heap memory
 * for a large request, the null is passed on to the caller.
 */
#include "core/UStringBuffer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/win32/TextConversion.h"

namespace {

// The calling thread's scratch space. Thread-local so that no lock is needed and no thread
// reuses another thread's bytes.
struct ThreadRing {
    // The alignment holds for the ring's start alone; blocks inside it begin at any byte.
    alignas(16) char bytes[UStringBuffer::kRingSize] = {};
    size_t position = 0;
    bool initialized = false;
    std::unique_ptr<char[]> large[UStringBuffer::kLargeBlocks];
    // The slot that the next large request replaces, 0 to kLargeBlocks - 1 in turn.
    int nextLarge = 0;
};

// Built at the thread's first call and destroyed at its exit together with the large blocks, so a
// returned text must not outlive its thread.
ThreadRing& Ring()
{
    thread_local ThreadRing ring;
    return ring;
}

// Converts a whole UTF-8 text into out (capacity units) with a cut at a character boundary;
// returns false when cut.
bool WideInto(const char* text, WCHAR* out, size_t capacity)
{
    if (capacity == 0)
        return false;
    // Terminated before anything can fail, so every later return leaves a valid text.
    out[0] = 0;
    if (!text || !*text)
        return true;
    const size_t length = std::strlen(text);
    const int needed = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (needed <= 0)
        return false;
    // Strictly less, because one unit is kept for the terminator: with capacity 4, three units fit
    // and four are cut.
    if (static_cast<size_t>(needed) < capacity) {
        MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), out, needed);
        out[needed] = 0;
        return true;
    }
    // Too long: convert a prefix of whole characters that fits.
    size_t take = length;
    while (take > 0) {
        // A byte of the form 10xxxxxx continues a character, so a cut before it would split that
        // character. For the bytes 61 C3 A9 a take of 2 points at A9 and steps back to 1.
        while (take > 0 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80)
            --take;
        const int n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(take), nullptr, 0);
        if (n >= 0 && static_cast<size_t>(n) < capacity) {
            MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(take), out, n);
            out[n] = 0;
            return false;
        }
        // One character fewer is then measured again, so a long text cut to a small capacity takes
        // many rounds.
        --take;
    }
    return false;
}

bool MultiByteInto(const WCHAR* text, char* out, size_t capacity)
{
    if (capacity == 0)
        return false;
    out[0] = 0;
    if (!text || !*text)
        return true;
    const size_t length = WideLength(text);
    const int needed = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0,
                                           nullptr, nullptr);
    if (needed <= 0)
        return false;
    if (static_cast<size_t>(needed) < capacity) {
        WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), out, needed, nullptr,
                            nullptr);
        out[needed] = 0;
        return true;
    }
    size_t take = length;
    while (take > 0) {
        // text[take] is the first unit left out. If it is a low surrogate, its high half would be
        // the last unit kept, so that one goes too.
        if (text[take] >= 0xDC00 && text[take] <= 0xDFFF)
            --take; // keep surrogate pairs whole
        const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(take), nullptr, 0,
                                          nullptr, nullptr);
        if (n >= 0 && static_cast<size_t>(n) < capacity) {
            WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(take), out, n, nullptr, nullptr);
            out[n] = 0;
            return false;
        }
        --take;
    }
    return false;
}

} // namespace

// Later calls leave the position alone; setting it back would hand out bytes of texts still in
// use.
bool UStringBuffer::Initialize()
{
    ThreadRing& ring = Ring();
    if (!ring.initialized) {
        std::memset(ring.bytes, 0, sizeof ring.bytes);
        ring.position = 0;
        ring.initialized = true;
    }
    return true;
}

char* UStringBuffer::Reserve(size_t n)
{
    Initialize();
    ThreadRing& ring = Ring();
    if (n >= kRingSize) {
        // Large requests take the slots in turn; the reset below frees the text that the slot
        // held, four large requests back.
        auto& slot = ring.large[ring.nextLarge];
        ring.nextLarge = (ring.nextLarge + 1) % kLargeBlocks;
        slot.reset(new (std::nothrow) char[n + 1]());
        return slot.get();
    }
    // The sum stays below kRingSize, so position is always a valid index for the next block.
    if (ring.position + n < kRingSize) {
        char* block = ring.bytes + ring.position;
        ring.position += n;
        return block;
    }
    // At position 32700 a request for 100 bytes does not fit: it gets bytes 0 to 99 and the next
    // block starts at 100. The older texts there are overwritten.
    ring.position = n;
    return ring.bytes;
}

char* UStringBuffer::Text(const char* text)
{
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    // Room for the terminator and a second zero byte after it.
    char* block = Reserve(length + 2);
    if (!block)
        return nullptr;
    std::memcpy(block, text, length + 1);
    block[length + 1] = 0;
    return block;
}

char* UStringBuffer::Text(const char* data, unsigned int n)
{
    // Sized by what is really copied, so a large n with a short text costs nothing.
    const size_t length = data ? strnlen(data, n) : 0;
    char* block = Reserve(length + 2);
    if (!block)
        return nullptr;
    if (length)
        std::memcpy(block, data, length);
    block[length] = block[length + 1] = 0;
    return block;
}

char* UStringBuffer::Text(int value)
{
    // 128 is below kRingSize, so this comes from the ring and cannot be null; the longest 32-bit
    // value needs 12 bytes with its terminator.
    char* block = Reserve(128);
    std::snprintf(block, 128, "%d", value);
    return block;
}

WCHAR* UStringBuffer::ToWide(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    const size_t units = length + 1; // a UTF-8 byte never yields more than one UTF-16 unit
    // One spare byte so that the wide text can start on an even address.
    char* raw = Reserve(units * sizeof(WCHAR) + 1);
    if (!raw)
        return nullptr;
    // An odd address moves up by one and uses the spare byte; an even one stays.
    auto* block = reinterpret_cast<WCHAR*>(raw + (reinterpret_cast<uintptr_t>(raw) & 1));
    WideInto(text, block, units);
    return block;
}

char* UStringBuffer::ToMultiByte(const WCHAR* text)
{
    const size_t length = text ? WideLength(text) : 0;
    // A surrogate pair takes four bytes for its two units, so it stays below the bound too.
    const size_t bytes = 3 * length + 1; // a UTF-16 unit never yields more than three bytes
    char* block = Reserve(bytes);
    if (!block)
        return nullptr;
    MultiByteInto(text, block, bytes);
    return block;
}

void UStringBuffer::ToWide(const char* text, WCHAR* out)
{
    if (out)
        WideInto(text, out, (text ? std::strlen(text) : 0) + 1);
}

void UStringBuffer::ToMultiByte(const WCHAR* text, char* out)
{
    if (out)
        MultiByteInto(text, out, 3 * (text ? WideLength(text) : 0) + 1);
}

bool UStringBuffer::ToWide(const char* text, WCHAR* out, size_t capacity)
{
    return out && WideInto(text, out, capacity);
}

bool UStringBuffer::ToMultiByte(const WCHAR* text, char* out, size_t capacity)
{
    return out && MultiByteInto(text, out, capacity);
}
