#pragma once
// Pictures for the converter tests: planes filled from a seed, pixel reads of every layout, and
// the expected colours of a pixel derived from the BT.601 formulas.
#include <cstdint>
#include <vector>

#include "frames/EColorFormat.h"
#include "frames/tests/ScalerTestSupport.h"

namespace convtest {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Yuv {
    int y, u, v;
};

// A picture of w x h in one format, in a buffer of exactly its size.
struct Picture {
    EColorFormat format;
    int w, h;
    std::vector<unsigned char> bytes;

    Picture(EColorFormat f, int width, int height, unsigned char fill = 0)
        : format(f), w(width), h(height), bytes(scalertest::BufferSize(f, width, height), fill)
    {}

    int RgbRow() const { return f103() ? (3 * w + 3) / 4 * 4 : w * (IsRgb16Color(format) ? 2 : 4); }
    bool f103() const { return format == kColorRgb24; }

    // Byte offsets of red, green, blue in a 24/32-bit pixel.
    static void Offsets(EColorFormat f, int& r, int& g, int& b)
    {
        r = 2, g = 1, b = 0;
        if (f == kColorRgba32)
            r = 0, g = 1, b = 2;
        if (f == kColorAbgr32)
            r = 3, g = 2, b = 1;
    }

    Rgb GetRgb(int x, int y) const
    {
        const size_t at = static_cast<size_t>(y) * RgbRow();
        if (IsRgb16Color(format)) {
            const unsigned p = bytes[at + 2 * x] | (bytes[at + 2 * x + 1] << 8);
            if (format == kColorRgb565)
                return {static_cast<int>((p & 0xF800) >> 8), static_cast<int>((p & 0x07E0) >> 3),
                        static_cast<int>((p & 0x1F) << 3)};
            return {static_cast<int>((p & 0x7C00) >> 7), static_cast<int>((p & 0x03E0) >> 2),
                    static_cast<int>((p & 0x1F) << 3)};
        }
        int r, g, b;
        Offsets(format, r, g, b);
        const size_t px = at + static_cast<size_t>(x) * (f103() ? 3 : 4);
        return {bytes[px + r], bytes[px + g], bytes[px + b]};
    }
    void SetRgb(int x, int y, Rgb c)
    {
        const size_t at = static_cast<size_t>(y) * RgbRow();
        int r, g, b;
        Offsets(format, r, g, b);
        const size_t px = at + static_cast<size_t>(x) * (f103() ? 3 : 4);
        bytes[px + r] = static_cast<unsigned char>(c.r);
        bytes[px + g] = static_cast<unsigned char>(c.g);
        bytes[px + b] = static_cast<unsigned char>(c.b);
    }

    // Addresses of the Y, U and V samples of pixel (x, y) for the YUV layouts.
    size_t YAt(int x, int y) const
    {
        switch (format) {
        case kColorAyuv:
            return (static_cast<size_t>(y) * w + x) * 4 + 1;
        case kColorUyvy:
            return static_cast<size_t>(y) * 2 * w + 2 * x + 1;
        case kColorYuy2:
        case kColorYvyu:
            return static_cast<size_t>(y) * 2 * w + 2 * x;
        default:
            return static_cast<size_t>(y) * w + x;
        }
    }
    size_t ChromaAt(int x, int y, bool u) const
    {
        const size_t p = static_cast<size_t>(w) * h;
        switch (format) {
        case kColorAyuv:
            return (static_cast<size_t>(y) * w + x) * 4 + (u ? 2 : 3);
        case kColorUyvy:
            return static_cast<size_t>(y) * 2 * w + 4 * (x / 2) + (u ? 0 : 2);
        case kColorYuy2:
            return static_cast<size_t>(y) * 2 * w + 4 * (x / 2) + (u ? 1 : 3);
        case kColorYvyu:
            return static_cast<size_t>(y) * 2 * w + 4 * (x / 2) + (u ? 3 : 1);
        case kColorIyuv:
            return (u ? p : p * 5 / 4) + static_cast<size_t>(y / 2) * (w / 2) + x / 2;
        case kColorYv12:
            return (u ? p * 5 / 4 : p) + static_cast<size_t>(y / 2) * (w / 2) + x / 2;
        default:
            return 0;
        }
    }
    Yuv GetYuv(int x, int y) const
    {
        if (format == kColorGrey)
            return {bytes[YAt(x, y)], 128, 128};
        return {bytes[YAt(x, y)], bytes[ChromaAt(x, y, true)], bytes[ChromaAt(x, y, false)]};
    }

    // Every byte from a simple generator, so that neighbouring samples differ.
    void FillPattern(unsigned seed)
    {
        uint32_t s = seed * 2654435761u + 1;
        for (auto& b : bytes) {
            s = s * 1103515245u + 12345u;
            b = static_cast<unsigned char>(16 + (s >> 16) % 220);
        }
    }
};

inline Rgb ToRgb(const Yuv& c)
{
    return {scalertest::RefR(c.y, c.u, c.v), scalertest::RefG(c.y, c.u, c.v),
            scalertest::RefB(c.y, c.u, c.v)};
}

} // namespace convtest
