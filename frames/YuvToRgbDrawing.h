#pragma once
// Gathering of YUV samples for the YUV-to-RGB scalers (internal to frames/): one output row of
// Y, U and V samples read through the plane maps into contiguous rows, so that the colour
// arithmetic after it runs over plain arrays.
#include <cstdint>

#include "frames/ScalerKernels.h"

namespace ktframes {

// The three input planes of a YUV or grey picture with their maps.
struct SYuvSource {
    SSource plane[3];
};

// Fills y, u, v (width samples each) for output row j; in grey mode u and v hold the pair.
inline void GatherYuvRow(const SYuvSource& s, int j, int width, bool grey, unsigned char greyU,
                         unsigned char greyV, unsigned char* __restrict y,
                         unsigned char* __restrict u, unsigned char* __restrict v)
{
    const unsigned char* rowY = s.plane[0].base + s.plane[0].rows[j];
    const LONG* __restrict cy = s.plane[0].cols;
    if (s.plane[0].identityGap == 1)
        std::memcpy(y, rowY, static_cast<size_t>(width));
    else if (s.plane[0].identityGap == 2)
        StrideCopy<2, 1>(rowY, y, width);
    else
        for (int i = 0; i < width; ++i)
            y[i] = rowY[cy[i]];
    if (grey) {
        std::memset(u, greyU, static_cast<size_t>(width));
        std::memset(v, greyV, static_cast<size_t>(width));
        return;
    }
    const unsigned char* rowU = s.plane[1].base + s.plane[1].rows[j];
    const unsigned char* rowV = s.plane[2].base + s.plane[2].rows[j];
    const LONG* __restrict cu = s.plane[1].cols;
    const LONG* __restrict cv = s.plane[2].cols;
    const int gap = s.plane[1].pairGap;
    if (gap && gap == s.plane[2].pairGap) {
        // Each chroma sample serves two output pixels (4:2:2 and 4:2:0 at their own width).
        const int pairs = width / 2;
        for (int k = 0; k < pairs; ++k) {
            const unsigned char cb = rowU[k * gap], cr = rowV[k * gap];
            u[2 * k] = u[2 * k + 1] = cb;
            v[2 * k] = v[2 * k + 1] = cr;
        }
        if (width & 1) {
            u[width - 1] = rowU[cu[width - 1]];
            v[width - 1] = rowV[cv[width - 1]];
        }
        return;
    }
    for (int i = 0; i < width; ++i) {
        u[i] = rowU[cu[i]];
        v[i] = rowV[cv[i]];
    }
}

// Pixels from gathered Y, U and V rows, each as one word: blue in bits 0-7, green 8-15, red
// 16-23. Plain arrays, so the loop vectorises.
// Built for AVX2 as well where the processor has it (chosen once, when the library loads).
__attribute__((target_clones("avx2", "default"))) inline void
ConvertYuvRow(const unsigned char* __restrict y, const unsigned char* __restrict u,
              const unsigned char* __restrict v, uint32_t* __restrict bgr, int width)
{
    for (int i = 0; i < width; ++i) {
        const int luma = 149 * (y[i] - 16), cb = u[i] - 128, cr = v[i] - 128;
        const uint32_t r = Clip((luma + 204 * cr) >> 7);
        const uint32_t g = Clip((luma - 104 * cr - 50 * cb) >> 7);
        const uint32_t b = Clip((luma + 258 * cb) >> 7);
        bgr[i] = b | (g << 8) | (r << 16);
    }
}

} // namespace ktframes
