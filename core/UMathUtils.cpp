#include "core/UMathUtils.h"

#include <cmath>
#include <limits>

namespace {
template <typename T>
T RoundTo(double value)
{
    const double shifted = value + 0.5;
    if (std::isnan(shifted))
        return 0;
    // Bounds that are exact doubles: the minimum is a power of two, the maximum + 1 too.
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double high = -low;
    if (shifted <= low)
        return std::numeric_limits<T>::min();
    if (shifted >= high)
        return std::numeric_limits<T>::max();
    return static_cast<T>(shifted);
}
} // namespace

LONG UMathUtils::Round(double value) { return RoundTo<LONG>(value); }
int64_t UMathUtils::Round64(double value) { return RoundTo<int64_t>(value); }
