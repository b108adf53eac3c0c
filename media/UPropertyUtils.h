#pragma once
// UPropertyUtils: the store-and-announce step that every property setter of the data model
// shares. A setter validates its value (virtual Validate...), calls Store, and when Store
// answers true runs its side effect (virtual SideEffect...Changed). Numbers and flags compare
// exactly; two NaNs count as equal, so that storing NaN twice does not announce twice.
#include <cmath>
#include <type_traits>

#include "core/CBroadcaster.h"
#include "platform/win32/WinTypes.h"

// Stored versions up to this one hold the older layout of the few classes that have one (the
// codecs read a fallback type in place of the compressor names).
constexpr ULONG kOlderLayoutVersion = 1001;

class UPropertyUtils {
public:
    virtual ~UPropertyUtils() = default;

    template <typename T>
    static bool Same(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else {
            return a == b;
        }
    }

    // Stores value and announces code from owner (values 0 and 0) when it differs from field.
    // Answers whether the field changed.
    template <typename T>
    static bool Store(CBroadcaster& owner, T& field, const T& value, LONG code)
    {
        if (Same(field, value))
            return false;
        field = value;
        owner.Notify(code, 0, 0);
        return true;
    }
};
