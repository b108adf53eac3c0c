/*
 * Offers the reversal in two forms: SwapData returns the result and takes integers only, while
 * Swap rewrites the variable itself and also takes float and double.
 */
#pragma once
// UByteSwapper: byte-order reversal of 2-, 4- and 8-byte values.
#include "platform/win32/WinTypes.h"

class UByteSwapper {
public:
    virtual ~UByteSwapper() = default;
    static LONG SwapData(LONG value);
    static ULONG SwapData(ULONG value);
    static SHORT SwapData(SHORT value);
    static USHORT SwapData(USHORT value);
    static void Swap(SHORT& value);
    static void Swap(USHORT& value);
    static void Swap(LONG& value);
    static void Swap(ULONG& value);
    static void Swap(float& value);
    static void Swap(double& value);
};
