#pragma once
// Row kernels shared by the scaler families (internal to frames/). Every loop walks one output
// row through precomputed offsets; the masked variants are separate instantiations so that the
// unmasked loops carry no per-pixel branch. The colour arithmetic is UColorSpace's formulas
// written out, so that the compiler can vectorise it; the results are identical.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frames/CResizeMap.h"
#include "frames/UColorSpace.h"
#include "platform/win32/WinTypes.h"

// Gate of samples (i, j) of an output plane: pixel (i * stepX + offsetX, j * stepY) of the
// output rectangle, through the scaler's mask maps. Borrowed pointers into the scaler.
struct SMaskGate {
    const unsigned char* start = nullptr; // mask + original width * input Y + input X
    const LONG* rows = nullptr;
    const LONG* cols = nullptr;
    int stepX = 1, offsetX = 0, stepY = 1;
    bool flip = false;
    int height = 0; // output rectangle height

    const unsigned char* Row(int j) const
    {
        int y = j * stepY;
        if (flip)
            y = height - 1 - y;
        return start + rows[y];
    }
    bool At(const unsigned char* row, int i) const { return row[cols[i * stepX + offsetX]] != 0; }
};

namespace ktframes {

// A source plane: row j at base + rows[j], sample i at that row + cols[i]. identityGap is the
// byte step when cols[i] == i * identityGap for every i (no resampling across), else 0.
struct SSource {
    const unsigned char* base = nullptr;
    const LONG* rows = nullptr;
    const LONG* cols = nullptr;
    int identityGap = 0;
    int pairGap = 0; // cols[i] == (i / 2) * pairGap for every i: each sample serves two
};

// An output plane: sample i of row j at start + j * line + i * step.
struct STarget {
    unsigned char* start = nullptr;
    ptrdiff_t line = 0;
    int step = 1;
    int width = 0;
    int height = 0;
};

inline unsigned char Clip(LONG v)
{
    return static_cast<unsigned char>(std::clamp<LONG>(v, 0, 255));
}

// UColorSpace's forward and inverse formulas.
inline unsigned char ToY(int r, int g, int b)
{
    return Clip((66 * r + 129 * g + 25 * b + 4096) >> 8);
}
inline unsigned char ToCb(int r, int g, int b)
{
    return Clip((-38 * r - 74 * g + 112 * b + 32768) >> 8);
}
inline unsigned char ToCr(int r, int g, int b)
{
    return Clip((112 * r - 94 * g - 18 * b + 32768) >> 8);
}
inline unsigned char ToR(int y, int cb, int cr)
{
    return Clip((149 * (y - 16) + 204 * (cr - 128)) >> 7);
}
inline unsigned char ToG(int y, int cb, int cr)
{
    return Clip((149 * (y - 16) - 104 * (cr - 128) - 50 * (cb - 128)) >> 7);
}
inline unsigned char ToB(int y, int cb, int cr)
{
    return Clip((149 * (y - 16) + 258 * (cb - 128)) >> 7);
}

// Fixed-stride copy that the compiler unrolls and vectorises.
template <int InStep, int OutStep>
inline void StrideCopy(const unsigned char* in, unsigned char* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i * OutStep] = in[i * InStep];
}

// Copies one output row from one input row, through the offsets or a fixed stride.
inline void CopyRow(const SSource& s, const unsigned char* in, unsigned char* out, int step,
                    int width)
{
    const int key = s.identityGap * 16 + step;
    switch (key) {
    case 1 * 16 + 1:
        std::memcpy(out, in, static_cast<size_t>(width));
        return;
    case 1 * 16 + 2:
        StrideCopy<1, 2>(in, out, width);
        return;
    case 1 * 16 + 4:
        StrideCopy<1, 4>(in, out, width);
        return;
    case 2 * 16 + 1:
        StrideCopy<2, 1>(in, out, width);
        return;
    case 2 * 16 + 2:
        StrideCopy<2, 2>(in, out, width);
        return;
    case 2 * 16 + 4:
        StrideCopy<2, 4>(in, out, width);
        return;
    case 4 * 16 + 1:
        StrideCopy<4, 1>(in, out, width);
        return;
    case 4 * 16 + 2:
        StrideCopy<4, 2>(in, out, width);
        return;
    case 4 * 16 + 4:
        StrideCopy<4, 4>(in, out, width);
        return;
    default:
        break;
    }
    const LONG* cols = s.cols;
    for (int i = 0; i < width; ++i)
        out[i * step] = in[cols[i]];
}

// Each output sample of the plane from the same plane of the input.
inline void CopyPlane(const SSource& s, const STarget& d, const SMaskGate* gate)
{
    for (int j = 0; j < d.height; ++j) {
        const unsigned char* in = s.base + s.rows[j];
        unsigned char* out = d.start + j * d.line;
        if (!gate) {
            CopyRow(s, in, out, d.step, d.width);
            continue;
        }
        const unsigned char* m = gate->Row(j);
        for (int i = 0; i < d.width; ++i)
            if (gate->At(m, i))
                out[i * d.step] = in[s.cols[i]];
    }
}

// Every sample of the plane := value (the grey chroma pair; never gated).
inline void FillPlane(const STarget& d, unsigned char value)
{
    for (int j = 0; j < d.height; ++j) {
        unsigned char* out = d.start + j * d.line;
        if (d.step == 1) {
            std::memset(out, value, static_cast<size_t>(d.width));
            continue;
        }
        for (int i = 0; i < d.width; ++i)
            out[i * d.step] = value;
    }
}

// Reads red, green, blue of one 24- or 32-bit pixel at its channel offsets.
struct SRgbReader {
    int r = 2, g = 1, b = 0;
    void operator()(const unsigned char* p, int& red, int& green, int& blue) const
    {
        red = p[r];
        green = p[g];
        blue = p[b];
    }
};

// Expands one 16-bit little-endian pixel with the masks and shifts of its layout.
struct SRgb16Reader {
    unsigned short rMask = 0, gMask = 0, bMask = 0;
    unsigned char rShift = 0, gShift = 0, bShift = 0;
    void operator()(const unsigned char* p, int& red, int& green, int& blue) const
    {
        const unsigned short w = static_cast<unsigned short>(p[0] | (p[1] << 8));
        red = static_cast<unsigned char>((w & rMask) >> rShift);
        green = static_cast<unsigned char>((w & gMask) >> gShift);
        blue = static_cast<unsigned char>((w & bMask) << bShift);
    }
};

enum class EYuvComponent { kY, kCb, kCr };

// Each output sample of the plane is one component computed from the input pixel that the
// plane's own offsets pick.
template <EYuvComponent C, class Reader>
inline void ConvertPlane(const SSource& s, const STarget& d, const Reader& reader,
                         const SMaskGate* gate, int firstRow, int endRow)
{
    const Reader read = reader; // a local copy: the stores below cannot change it
    const LONG* __restrict cols = s.cols;
    const int step = d.step;
    for (int j = firstRow; j < endRow; ++j) {
        const unsigned char* in = s.base + s.rows[j];
        unsigned char* out = d.start + j * d.line;
        const unsigned char* m = gate ? gate->Row(j) : nullptr;
        for (int i = 0; i < d.width; ++i) {
            if (m && !gate->At(m, i))
                continue;
            int r, g, b;
            read(in + cols[i], r, g, b);
            if constexpr (C == EYuvComponent::kY)
                out[i * step] = ToY(r, g, b);
            else if constexpr (C == EYuvComponent::kCb)
                out[i * step] = ToCb(r, g, b);
            else
                out[i * step] = ToCr(r, g, b);
        }
    }
}

// Rows firstRow to endRow - 1 of the plane.
template <class Reader>
inline void ConvertPlane(EYuvComponent c, const SSource& s, const STarget& d, const Reader& read,
                         const SMaskGate* gate, int firstRow, int endRow)
{
    if (c == EYuvComponent::kY)
        ConvertPlane<EYuvComponent::kY>(s, d, read, gate, firstRow, endRow);
    else if (c == EYuvComponent::kCb)
        ConvertPlane<EYuvComponent::kCb>(s, d, read, gate, firstRow, endRow);
    else
        ConvertPlane<EYuvComponent::kCr>(s, d, read, gate, firstRow, endRow);
}

// Byte offsets of red, green and blue in a 24- or 32-bit layout; other formats keep 0.
inline void RgbOffsets(int format, unsigned char& r, unsigned char& g, unsigned char& b)
{
    switch (format) {
    case 103:
    case 106:
    case 107:
        r = 2;
        g = 1;
        b = 0;
        return;
    case 104:
        r = 0;
        g = 1;
        b = 2;
        return;
    case 105:
        r = 3;
        g = 2;
        b = 1;
        return;
    default:
        return;
    }
}

// Calls fn(input pixel, output pixel) for every output pixel of a width x height rectangle:
// input pixel (i, j) at base + rows[j] + cols[i], output at out + j * line + i * step.
template <class Fn>
inline void ForEachPixel(const SSource& s, unsigned char* out, ptrdiff_t line, int step, int width,
                         int height, const SMaskGate* gate, Fn fn)
{
    for (int j = 0; j < height; ++j) {
        const unsigned char* in = s.base + s.rows[j];
        unsigned char* o = out + j * line;
        if (!gate) {
            for (int i = 0; i < width; ++i)
                fn(in + s.cols[i], o + i * step);
            continue;
        }
        const unsigned char* m = gate->Row(j);
        for (int i = 0; i < width; ++i)
            if (gate->At(m, i))
                fn(in + s.cols[i], o + i * step);
    }
}

inline unsigned short ReadWord(const unsigned char* p)
{
    return static_cast<unsigned short>(p[0] | (p[1] << 8));
}
inline void WriteWord(unsigned char* p, unsigned short w)
{
    p[0] = static_cast<unsigned char>(w);
    p[1] = static_cast<unsigned char>(w >> 8);
}

// The source plane read through an X and a Y map from base.
inline SSource MakeSource(const unsigned char* base, const CResizeMap& x, const CResizeMap& y)
{
    SSource s;
    s.base = base;
    s.rows = y.GetMap();
    s.cols = x.GetMap();
    if (x.GetInputLength() == x.GetOutputLength() && x.GetGap() > 0)
        s.identityGap = x.GetGap();
    if (x.GetOutputLength() == 2 * x.GetInputLength() && x.GetGap() > 0)
        s.pairGap = x.GetGap(); // floor(i * n / 2n) = i / 2
    return s;
}

// Sets a map's three settings and builds it (nothing is rebuilt when they are unchanged).
inline void BuildMap(CResizeMap& map, int gap, unsigned short inputLength,
                     unsigned short outputLength)
{
    map.SetGap(static_cast<short>(gap));
    map.SetInputLength(inputLength);
    map.SetOutputLength(outputLength);
    map.Initialize();
}

// The 16-bit expansion: RGB565 masks for input 102, RGB555 masks for every other input.
inline SRgb16Reader MakeRgb16Reader(EColorFormat input)
{
    SRgb16Reader r;
    if (input == kColorRgb565) {
        r.rMask = UColorSpace::sRGB565RMask;
        r.gMask = UColorSpace::sRGB565GMask;
        r.bMask = UColorSpace::sRGB565BMask;
        r.rShift = UColorSpace::sRGB565RShift;
        r.gShift = UColorSpace::sRGB565GShift;
        r.bShift = UColorSpace::sRGB565BShift;
    } else {
        r.rMask = UColorSpace::sRGB555RMask;
        r.gMask = UColorSpace::sRGB555GMask;
        r.bMask = UColorSpace::sRGB555BMask;
        r.rShift = UColorSpace::sRGB555RShift;
        r.gShift = UColorSpace::sRGB555GShift;
        r.bShift = UColorSpace::sRGB555BShift;
    }
    return r;
}

// Byte positions of Y, U and V inside one pixel group of a packed YUV layout; 0 otherwise.
inline void YuvOffsets(int format, unsigned char& y, unsigned char& u, unsigned char& v)
{
    switch (format) {
    case 200:
        y = 1;
        u = 2;
        v = 3;
        return;
    case 201:
        y = 1;
        u = 0;
        v = 2;
        return;
    case 204:
        y = 0;
        u = 1;
        v = 3;
        return;
    case 205:
        y = 0;
        u = 3;
        v = 1;
        return;
    default:
        y = 0;
        u = 0;
        v = 0;
        return;
    }
}

// One packed 4:2:2 output row from Y, U and V rows read at fixed steps: Y0 at byte Y of each
// pair, Y1 at byte Y + 2, U at byte U, V at byte V (the compiler interleaves whole vectors).
template <int YStep, int CStep, int Y, int U, int V>
inline void PackRow422(const unsigned char* __restrict y, const unsigned char* __restrict u,
                       const unsigned char* __restrict v, unsigned char* __restrict out, int pairs)
{
    for (int k = 0; k < pairs; ++k) {
        out[4 * k + Y] = y[2 * k * YStep];
        out[4 * k + Y + 2] = y[(2 * k + 1) * YStep];
        out[4 * k + U] = u[k * CStep];
        out[4 * k + V] = v[k * CStep];
    }
}

template <int YStep, int CStep>
inline bool PackRow422(int format, const unsigned char* y, const unsigned char* u,
                       const unsigned char* v, unsigned char* out, int pairs)
{
    switch (format) {
    case 201:
        PackRow422<YStep, CStep, 1, 0, 2>(y, u, v, out, pairs);
        return true;
    case 204:
        PackRow422<YStep, CStep, 0, 1, 3>(y, u, v, out, pairs);
        return true;
    case 205:
        PackRow422<YStep, CStep, 0, 3, 1>(y, u, v, out, pairs);
        return true;
    default:
        return false;
    }
}

} // namespace ktframes
