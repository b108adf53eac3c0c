/*
 * Reverses a value by copying it to a byte array, turning that round and copying it back, which
 * works alike for integers and floating-point numbers.
 */
#include "core/UByteSwapper.h"

#include <algorithm>
#include <cstring>

namespace {
// The 4-byte 0x01020304 becomes 0x04030201. Reversing an integer twice restores it, so the same
// call serves both saving and loading.
template <typename T>
T Reversed(T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}
} // namespace

LONG UByteSwapper::SwapData(LONG value) { return Reversed(value); }
ULONG UByteSwapper::SwapData(ULONG value) { return Reversed(value); }
SHORT UByteSwapper::SwapData(SHORT value) { return Reversed(value); }
USHORT UByteSwapper::SwapData(USHORT value) { return Reversed(value); }
void UByteSwapper::Swap(SHORT& value) { value = Reversed(value); }
void UByteSwapper::Swap(USHORT& value) { value = Reversed(value); }
void UByteSwapper::Swap(LONG& value) { value = Reversed(value); }
void UByteSwapper::Swap(ULONG& value) { value = Reversed(value); }
void UByteSwapper::Swap(float& value) { value = Reversed(value); }
void UByteSwapper::Swap(double& value) { value = Reversed(value); }
