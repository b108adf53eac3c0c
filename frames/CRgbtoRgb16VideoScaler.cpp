/*
 * Packs byte-per-channel RGB into 16-bit words while scaling. Input offsets and the input pixel
 * size locate the three channels, the maps select the source pixel, and ColorScaleSelf writes one
 * word for each pixel drawn.
 */
#include "frames/CRgbtoRgb16VideoScaler.h"

#include "frames/ScalerKernels.h"
#include "frames/UColorSpace.h"

using namespace ktframes;

void CRgbtoRgb16VideoScaler::InitializeInputOffset() { RgbOffsets(mInputColor, mInR, mInG, mInB); }

void CRgbtoRgb16VideoScaler::InitializeTempData()
{
    mInBytes = GetInputBytePerPixel();
    mInLine = GetInputLineSize();
    mOutLine = GetOutputLineSize();
}

void CRgbtoRgb16VideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    BuildMap(mXMap, mInBytes, mInputWidth, mOutputWidth);
}

void CRgbtoRgb16VideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    // mInLine comes from InitializeTempData, which therefore has to run first; a stale value would
    // lead to wrong rows.
    BuildMap(mYMap, mInLine, mInputHeight, mOutputHeight);
}

void CRgbtoRgb16VideoScaler::ColorScaleSelf()
{
    const SSource src = MakeSource(GetInputDataStart(), mXMap, mYMap);
    SMaskGate gate;
    FillMaskGate(gate, 1, 0, 1);
    const unsigned char ir = mInR, ig = mInG, ib = mInB;
    // Decided once before the loop; any output format other than RGB555 is packed as RGB565.
    const bool to555 = mOutputColor == kColorRgb555;
    ForEachPixel(src, GetOutputDataStart(), mOutLine, 2, mOutputWidth, mOutputHeight,
                 mMask ? &gate : nullptr, [=](const unsigned char* in, unsigned char* o) {
                     WriteWord(o, to555 ? UColorSpace::MakeRgb555(in[ir], in[ig], in[ib])
                                        : UColorSpace::MakeRgb565(in[ir], in[ig], in[ib]));
                 });
}
