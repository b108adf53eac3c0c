/*
 * Scales byte-per-channel RGB pictures and reorders the channels where the formats differ. The
 * channel offsets and line sizes feed the maps and the pixel loop, so they must be in place before
 * the maps are built and anything is drawn.
 */
#include "frames/CRgbVideoScaler.h"

#include "frames/ScalerKernels.h"

using namespace ktframes;

void CRgbVideoScaler::InitializeInputOffset() { RgbOffsets(mInputColor, mInR, mInG, mInB); }
void CRgbVideoScaler::InitializeOutputOffset() { RgbOffsets(mOutputColor, mOutR, mOutG, mOutB); }

void CRgbVideoScaler::InitializeTempData()
{
    mInBytes = GetInputBytePerPixel();
    mInLine = GetInputLineSize();
    mOutBytes = GetOutputBytePerPixel();
    mOutLine = GetOutputLineSize();
}

void CRgbVideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    // The step is the input pixel size, so the map gives the start of a pixel and the channel
    // offsets are added in the loop.
    BuildMap(mXMap, mInBytes, mInputWidth, mOutputWidth);
}

void CRgbVideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    BuildMap(mYMap, mInLine, mInputHeight, mOutputHeight);
}

void CRgbVideoScaler::ColorScaleSelf()
{
    const SSource src = MakeSource(GetInputDataStart(), mXMap, mYMap);
    unsigned char* out = GetOutputDataStart();
    // All three conditions matter: another format needs its bytes reordered, another width needs
    // columns picked, and a mask needs a decision for each pixel. Height may differ, since rows
    // are looked up in the Y map.
    if (mInputColor == mOutputColor && mInputWidth == mOutputWidth && !mMask) {
        // Exactly the rectangle's pixels: never the row padding beyond it.
        const size_t bytes = static_cast<size_t>(mOutBytes) * mOutputWidth;
        for (int j = 0; j < mOutputHeight; ++j)
            std::memcpy(out + j * static_cast<ptrdiff_t>(mOutLine), src.base + src.rows[j], bytes);
        return;
    }
    SMaskGate gate;
    FillMaskGate(gate, 1, 0, 1);
    const unsigned char ir = mInR, ig = mInG, ib = mInB, orr = mOutR, og = mOutG, ob = mOutB;
    ForEachPixel(src, out, mOutLine, mOutBytes, mOutputWidth, mOutputHeight,
                 mMask ? &gate : nullptr, [=](const unsigned char* in, unsigned char* o) {
                     o[orr] = in[ir];
                     o[og] = in[ig];
                     o[ob] = in[ib];
                 });
}
