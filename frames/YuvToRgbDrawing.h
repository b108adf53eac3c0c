#pragma once
// Gathering of YUV samples for the YUV-to-RGB scalers (internal to frames/): one output row of
// Y, U and V samples read through the plane maps into contiguous rows, so that the colour
// arithmetic after it runs over plain arrays.
#include "frames/ScalerKernels.h"

namespace ktframes {

// The three input planes of a YUV or grey picture with their maps.
struct SYuvSource {
    SSource plane[3];
};

// Fills y, u, v (width samples each) for output row j; in grey mode u and v hold the pair.
inline void GatherYuvRow(const SYuvSource& s, int j, int width, bool grey, unsigned char greyU,
    unsigned char greyV, unsigned char* y, unsigned char* u, unsigned char* v)
{
    const unsigned char* rowY = s.plane[0].base + s.plane[0].rows[j];
    const LONG* cy = s.plane[0].cols;
    for (int i = 0; i < width; ++i)
        y[i] = rowY[cy[i]];
    if (grey) {
        std::memset(u, greyU, static_cast<size_t>(width));
        std::memset(v, greyV, static_cast<size_t>(width));
        return;
    }
    const unsigned char* rowU = s.plane[1].base + s.plane[1].rows[j];
    const unsigned char* rowV = s.plane[2].base + s.plane[2].rows[j];
    const LONG* cu = s.plane[1].cols;
    const LONG* cv = s.plane[2].cols;
    for (int i = 0; i < width; ++i) {
        u[i] = rowU[cu[i]];
        v[i] = rowV[cv[i]];
    }
}

}  // namespace ktframes
