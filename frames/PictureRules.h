#pragma once
// Small rules shared by the converters and picture algorithms (internal to frames/): the
// compare-and-store of every setter and the format sets that have a layout.
#include "frames/EColorFormat.h"

namespace ktpictures {

// Stores value into field when it differs; answers whether it did.
template <typename T>
bool StoreChanged(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The YUV layouts and grey, whose luma the frame algorithms address.
inline bool HasLumaPlane(EColorFormat format)
{
    switch (format) {
    case kColorAyuv:
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu:
    case kColorIyuv:
    case kColorYv12:
    case kColorYvu9:
    case kColorGrey:
        return true;
    default:
        return false;
    }
}

// Formats that the scalers read and draw; the others (0, 100, 202, 203, 206) have sizes only.
inline bool HasLayout(EColorFormat format) { return IsRgbColor(format) || HasLumaPlane(format); }

} // namespace ktpictures
