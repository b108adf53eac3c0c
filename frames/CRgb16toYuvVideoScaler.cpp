/*
 * Draws 16-bit RGB input as YUV or grey, with a pair of index maps for each of three output
 * planes. Both drawing modes share Draw and differ only in its flag.
 */
#include "frames/CRgb16toYuvVideoScaler.h"

#include "frames/RgbToYuvDrawing.h"

using namespace ktframes;

void CRgb16toYuvVideoScaler::InitializeOutputOffset()
{
    YuvOffsets(mOutputColor, mYOffset, mUOffset, mVOffset);
}

void CRgb16toYuvVideoScaler::InitializeTempData() { mInLine = GetInputLineSize(); }

void CRgb16toYuvVideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    // Each plane samples the full input width by itself: 320 pixels onto a plane 160 wide read
    // every second pixel, so offsets advance by 4 bytes.
    for (int p = 0; p < 3; ++p)
        BuildMap(mXMaps[p], 2, mInputWidth, GetOutputPlaneWidth(p));
}

void CRgb16toYuvVideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    for (int p = 0; p < 3; ++p)
        BuildMap(mYMaps[p], mInLine, mInputHeight, GetOutputPlaneHeight(p));
}

void CRgb16toYuvVideoScaler::Draw(bool grey)
{
    DrawFromRgb(MakeRgb16Reader(mInputColor), mXMaps, mYMaps, grey, 1, GetOutputPlaneCount());
}

void CRgb16toYuvVideoScaler::ColorScaleSelf() { Draw(false); }
void CRgb16toYuvVideoScaler::GreyScaleScaleSelf() { Draw(true); }
