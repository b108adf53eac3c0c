/*
 * Scales 16-bit RGB pictures, converting between the two layouts when input and output differ. The
 * line sizes are stored first, then the maps are built from them, and ColorScaleSelf picks the
 * drawing routine by format. Walk is the shared pixel loop; each conversion only supplies a
 * function from word to word.
 */
#include "frames/CRgb16VideoScaler.h"

#include "frames/ScalerKernels.h"

using namespace ktframes;

void CRgb16VideoScaler::InitializeTempData()
{
    mInLine = GetInputLineSize();
    mOutLine = GetOutputLineSize();
}

void CRgb16VideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    BuildMap(mXMap, 2, mInputWidth, mOutputWidth);
}

void CRgb16VideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    BuildMap(mYMap, mInLine, mInputHeight, mOutputHeight);
}

template <class Fn>
void CRgb16VideoScaler::Walk(Fn fn)
{
    const SSource src = MakeSource(GetInputDataStart(), mXMap, mYMap);
    SMaskGate gate;
    FillMaskGate(gate, 1, 0, 1);
    // The gate is passed only when a mask is set; a null gate draws without one.
    ForEachPixel(src, GetOutputDataStart(), mOutLine, 2, mOutputWidth, mOutputHeight,
                 mMask ? &gate : nullptr, [&](const unsigned char* in, unsigned char* o) {
                     WriteWord(o, fn(ReadWord(in)));
                 });
}

void CRgb16VideoScaler::ColorScaleSelf()
{
    if (mInputColor == mOutputColor)
        ColorScaleSelfRgb16Copy();
    else if (mInputColor == kColorRgb555)
        ColorScaleSelfRgb555toRgb565();
    else
        ColorScaleSelfRgb565toRgb555();
}

void CRgb16VideoScaler::ColorScaleSelfRgb16Copy()
{
    // At equal widths no column is skipped or repeated, so whole rows can be copied. Rows still go
    // through the Y map, which keeps vertical scaling working.
    if (mInputWidth == mOutputWidth && !mMask) {
        const SSource src = MakeSource(GetInputDataStart(), mXMap, mYMap);
        unsigned char* out = GetOutputDataStart();
        const size_t bytes = 2 * static_cast<size_t>(mInputWidth);
        for (int j = 0; j < mOutputHeight; ++j)
            std::memcpy(out + j * static_cast<ptrdiff_t>(mOutLine), src.base + src.rows[j], bytes);
        return;
    }
    Walk([](unsigned short p) { return p; });
}

void CRgb16VideoScaler::ColorScaleSelfRgb555toRgb565()
{
    Walk([](unsigned short p) {
        // Red and green move up one bit while blue stays: 0x7FFF becomes 0xFFC0 | 0x001F = 0xFFDF,
        // with bit 5 clear.
        return static_cast<unsigned short>(((p << 1) & 0xFFC0) | (p & 0x001F));
    });
}

void CRgb16VideoScaler::ColorScaleSelfRgb565toRgb555()
{
    Walk([](unsigned short p) {
        // The mask drops green's lowest bit, which the shift moves into the blue field: 0x0020
        // becomes 0.
        return static_cast<unsigned short>(((p >> 1) & 0x7FE0) | (p & 0x001F));
    });
}
