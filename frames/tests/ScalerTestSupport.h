#pragma once
// Test helpers for the scalers: an independent statement of the buffer sizes, the scaler family
// table and the BT.601 formulas, used to derive expected pixels.
#include <cmath>
#include <memory>
#include <vector>

#include "frames/CRgb16VideoScaler.h"
#include "frames/CRgb16toRgbVideoScaler.h"
#include "frames/CRgb16toYuvVideoScaler.h"
#include "frames/CRgbVideoScaler.h"
#include "frames/CRgbtoRgb16VideoScaler.h"
#include "frames/CRgbtoYuvVideoScaler.h"
#include "frames/CYuvVideoScaler.h"
#include "frames/CYuvtoRgb16VideoScaler.h"
#include "frames/CYuvtoRgbVideoScaler.h"
#include "frames/UColorSpace.h"

namespace scalertest {

inline int Clamp255(double v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)); }
// floor((66r + 129g + 25b) / 256) + 16 and the like, in floating point.
inline int RefY(int r, int g, int b)
{
    return Clamp255(std::floor((66.0 * r + 129.0 * g + 25.0 * b) / 256.0) + 16);
}
inline int RefCb(int r, int g, int b)
{
    return Clamp255(std::floor((-38.0 * r - 74.0 * g + 112.0 * b) / 256.0) + 128);
}
inline int RefCr(int r, int g, int b)
{
    return Clamp255(std::floor((112.0 * r - 94.0 * g - 18.0 * b) / 256.0) + 128);
}
inline int RefR(int y, int cb, int cr)
{
    return Clamp255(std::floor((149.0 * (y - 16) + 204.0 * (cr - 128)) / 128.0));
}
inline int RefG(int y, int cb, int cr)
{
    return Clamp255(
        std::floor((149.0 * (y - 16) - 104.0 * (cr - 128) - 50.0 * (cb - 128)) / 128.0));
}
inline int RefB(int y, int cb, int cr)
{
    return Clamp255(std::floor((149.0 * (y - 16) + 258.0 * (cb - 128)) / 128.0));
}

// Bytes of a picture with rows of rowPixels pixels and the given height.
inline size_t BufferSize(int format, int rowPixels, int height)
{
    const size_t w = rowPixels, h = height;
    switch (format) {
    case 101:
    case 102:
    case 201:
    case 204:
    case 205:
        return 2 * w * h;
    case 103:
        return h * ((3 * w + 3) / 4 * 4);
    case 104:
    case 105:
    case 106:
    case 107:
    case 200:
        return 4 * w * h;
    case 207:
    case 208:
        return 3 * w * h / 2;
    case 209:
        return 9 * w * h / 8;
    default:
        return w * h;
    }
}

inline int Family(int f)
{
    if (f == 101 || f == 102)
        return 0;
    if (f >= 103 && f <= 107)
        return 1;
    return 2;
}

// The scaler class for a pair of formats, by their families.
inline std::unique_ptr<CVideoScaler> MakeScaler(int from, int to)
{
    const int a = Family(from), b = Family(to);
    if (a == 0 && b == 0)
        return std::make_unique<CRgb16VideoScaler>();
    if (a == 0 && b == 1)
        return std::make_unique<CRgb16toRgbVideoScaler>();
    if (a == 0)
        return std::make_unique<CRgb16toYuvVideoScaler>();
    if (a == 1 && b == 0)
        return std::make_unique<CRgbtoRgb16VideoScaler>();
    if (a == 1 && b == 1)
        return std::make_unique<CRgbVideoScaler>();
    if (a == 1)
        return std::make_unique<CRgbtoYuvVideoScaler>();
    if (b == 0)
        return std::make_unique<CYuvtoRgb16VideoScaler>();
    if (b == 1)
        return std::make_unique<CYuvtoRgbVideoScaler>();
    return std::make_unique<CYuvVideoScaler>();
}

// Sets a scaler up for whole pictures: input w x h of format from, output W x H of format to.
inline void SetupScaler(CVideoScaler& s, int from, int w, int h, int to, int W, int H)
{
    s.SetOriginalWidth(static_cast<unsigned short>(w));
    s.SetOriginalHeight(static_cast<unsigned short>(h));
    s.SetInputColor(static_cast<EColorFormat>(from));
    s.SetTargetWidth(static_cast<unsigned short>(W));
    s.SetTargetHeight(static_cast<unsigned short>(H));
    s.SetOutputColor(static_cast<EColorFormat>(to));
}

// An RGB24 picture (rows padded to 4 bytes, top row first) from a colour function.
template <class Fn>
std::vector<unsigned char> MakeRgb24(int w, int h, Fn colour)
{
    const int line = (3 * w + 3) / 4 * 4;
    std::vector<unsigned char> v(static_cast<size_t>(line) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r, g, b;
            colour(x, y, r, g, b);
            unsigned char* p = &v[static_cast<size_t>(y) * line + 3 * x];
            p[0] = static_cast<unsigned char>(b);
            p[1] = static_cast<unsigned char>(g);
            p[2] = static_cast<unsigned char>(r);
        }
    return v;
}

// A distinct colour per pixel.
inline void Pattern(int x, int y, int& r, int& g, int& b)
{
    r = (x * 37 + y * 11 + 5) & 255;
    g = (x * 13 + y * 59 + 101) & 255;
    b = (x * 71 + y * 23 + 200) & 255;
}

} // namespace scalertest
