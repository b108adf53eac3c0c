#pragma once
// UMemoryUtils: fixed-size copies (memcpyN copies exactly N bytes and returns dst) and
// fastmemcpy, which copies in blocks of 1024 bytes and then the rest. Ranges must not overlap.
class UMemoryUtils {
public:
    virtual ~UMemoryUtils() = default;
    static void* memcpy1(void* dst, const void* src);
    static void* memcpy2(void* dst, const void* src);
    static void* memcpy4(void* dst, const void* src);
    static void* memcpy8(void* dst, const void* src);
    static void* memcpy16(void* dst, const void* src);
    static void* memcpy32(void* dst, const void* src);
    static void* memcpy64(void* dst, const void* src);
    static void* memcpy128(void* dst, const void* src);
    static void* memcpy256(void* dst, const void* src);
    static void* memcpy512(void* dst, const void* src);
    static void* memcpy1024(void* dst, const void* src);
    // n below 1 copies nothing.
    static void* fastmemcpy(void* dst, const void* src, int n);
};
