/*
 * Copies blocks of bytes between ranges that must not overlap. The fixed-size entry points are
 * instances of one template, so each length is a compile-time constant that the compiler can
 * expand in place. The variable-length copy goes through memcpy1024 block by block and leaves the
 * remainder to std::memcpy. Both kinds return the start of the destination.
 */
#include "core/UMemoryUtils.h"

#include <cstring>

namespace {
template <int N>
void* Copy(void* dst, const void* src)
{
    std::memcpy(dst, src, N);
    return dst;
}
} // namespace

void* UMemoryUtils::memcpy1(void* d, const void* s) { return Copy<1>(d, s); }
void* UMemoryUtils::memcpy2(void* d, const void* s) { return Copy<2>(d, s); }
void* UMemoryUtils::memcpy4(void* d, const void* s) { return Copy<4>(d, s); }
void* UMemoryUtils::memcpy8(void* d, const void* s) { return Copy<8>(d, s); }
void* UMemoryUtils::memcpy16(void* d, const void* s) { return Copy<16>(d, s); }
void* UMemoryUtils::memcpy32(void* d, const void* s) { return Copy<32>(d, s); }
void* UMemoryUtils::memcpy64(void* d, const void* s) { return Copy<64>(d, s); }
void* UMemoryUtils::memcpy128(void* d, const void* s) { return Copy<128>(d, s); }
void* UMemoryUtils::memcpy256(void* d, const void* s) { return Copy<256>(d, s); }
void* UMemoryUtils::memcpy512(void* d, const void* s) { return Copy<512>(d, s); }
void* UMemoryUtils::memcpy1024(void* d, const void* s) { return Copy<1024>(d, s); }

void* UMemoryUtils::fastmemcpy(void* dst, const void* src, int n)
{
    // Must come first: a negative remainder would become a huge size_t in the last copy.
    if (n <= 0)
        return dst;
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    for (int block = 0; block < n / 1024; ++block, d += 1024, s += 1024)
        memcpy1024(d, s);
    // For n = 2500 the loop has copied two blocks, so 452 bytes remain; a multiple of 1024 leaves
    // 0.
    std::memcpy(d, s, static_cast<size_t>(n % 1024));
    return dst;
}
