#pragma once
// UMathUtils: rounding as the system does it: the value plus 0.5, truncated toward zero
// (2.5 gives 3, -1.7 gives -1). Values beyond the result's range saturate and NaN gives 0,
// so no input is undefined behaviour.
#include <cstdint>

#include "platform/win32/WinTypes.h"

class UMathUtils {
public:
    virtual ~UMathUtils() = default;
    static LONG Round(double value);
    static int64_t Round64(double value);
};
