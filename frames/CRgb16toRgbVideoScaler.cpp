/*
 * Expands 16-bit RGB words into separate bytes while scaling. The output offsets, line sizes and
 * maps are prepared beforehand, and ColorScaleSelf then combines them in a single pixel loop.
 */
#include "frames/CRgb16toRgbVideoScaler.h"

#include "frames/ScalerKernels.h"
#include "frames/UColorSpace.h"

using namespace ktframes;

void CRgb16toRgbVideoScaler::InitializeOutputOffset()
{
    RgbOffsets(mOutputColor, mOutR, mOutG, mOutB);
}

void CRgb16toRgbVideoScaler::InitializeTempData()
{
    mInLine = GetInputLineSize();
    mOutBytes = GetOutputBytePerPixel();
    // Line sizes must be set before InitializeYMaps, which uses mInLine as its step between rows.
    mOutLine = GetOutputLineSize();
}

void CRgb16toRgbVideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    // The step is 2 because each input pixel is one 16-bit word.
    BuildMap(mXMap, 2, mInputWidth, mOutputWidth);
}

void CRgb16toRgbVideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    BuildMap(mYMap, mInLine, mInputHeight, mOutputHeight);
}

void CRgb16toRgbVideoScaler::ColorScaleSelf()
{
    const SSource src = MakeSource(GetInputDataStart(), mXMap, mYMap);
    SMaskGate gate;
    FillMaskGate(gate, 1, 0, 1);
    // The reader is chosen by input format once, so the loop itself needs no knowledge of the
    // layout.
    const SRgb16Reader read = MakeRgb16Reader(mInputColor);
    const unsigned char orr = mOutR, og = mOutG, ob = mOutB;
    ForEachPixel(src, GetOutputDataStart(), mOutLine, mOutBytes, mOutputWidth, mOutputHeight,
                 mMask ? &gate : nullptr, [&](const unsigned char* in, unsigned char* o) {
                     int r, g, b;
                     read(in, r, g, b);
                     o[orr] = static_cast<unsigned char>(r);
                     o[og] = static_cast<unsigned char>(g);
                     o[ob] = static_cast<unsigned char>(b);
                 });
}
