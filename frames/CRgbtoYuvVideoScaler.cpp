#include "frames/CRgbtoYuvVideoScaler.h"

#include "frames/RgbToYuvDrawing.h"

using namespace ktframes;

void CRgbtoYuvVideoScaler::InitializeInputOffset() { RgbOffsets(mInputColor, mInR, mInG, mInB); }
void CRgbtoYuvVideoScaler::InitializeOutputOffset() { YuvOffsets(mOutputColor, mYOffset, mUOffset, mVOffset); }

void CRgbtoYuvVideoScaler::InitializeTempData()
{
    mInBytes = GetInputBytePerPixel();
    mInLine = GetInputLineSize();
}

void CRgbtoYuvVideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    for (int p = 0; p < 3; ++p)
        BuildMap(mXMaps[p], mInBytes, mInputWidth, GetOutputPlaneWidth(p));
}

void CRgbtoYuvVideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    for (int p = 0; p < 3; ++p)
        BuildMap(mYMaps[p], mInLine, mInputHeight, GetOutputPlaneHeight(p));
}

void CRgbtoYuvVideoScaler::Draw(bool grey)
{
    SRgbReader read;
    read.r = mInR;
    read.g = mInG;
    read.b = mInB;
    DrawFromRgb(read, mXMaps, mYMaps, grey, 0, GetOutputPlaneCount());
}

void CRgbtoYuvVideoScaler::ColorScaleSelf()
{
    switch (mOutputColor) {
    case kColorGrey: ScaleSelfY(); return;
    case kColorAyuv: ColorScaleSelfYuv444(); return;
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu: ColorScaleSelfYuv422(); return;
    case kColorIyuv:
    case kColorYv12: ColorScaleSelfYuv420Planar(); return;
    case kColorYvu9: ColorScaleSelfYuv9Planar(); return;
    default: return;
    }
}

void CRgbtoYuvVideoScaler::GreyScaleScaleSelf()
{
    switch (mOutputColor) {
    case kColorGrey: ScaleSelfY(); return;
    case kColorAyuv: GreyScaleScaleSelfYuv444(); return;
    case kColorUyvy:
    case kColorYuy2:
    case kColorYvyu: GreyScaleScaleSelfYuv422(); return;
    case kColorIyuv:
    case kColorYv12: GreyScaleScaleSelfYuv420Planar(); return;
    case kColorYvu9: GreyScaleScaleSelfYuv9Planar(); return;
    default: return;
    }
}

// The layouts differ only in their plane geometry, which the base describes; one drawing
// serves them all.
void CRgbtoYuvVideoScaler::ScaleSelfY() { Draw(false); }
void CRgbtoYuvVideoScaler::ColorScaleSelfYuv444() { Draw(false); }
void CRgbtoYuvVideoScaler::ColorScaleSelfYuv422() { Draw(false); }
void CRgbtoYuvVideoScaler::ColorScaleSelfYuv420Planar() { Draw(false); }
void CRgbtoYuvVideoScaler::ColorScaleSelfYuv9Planar() { Draw(false); }
void CRgbtoYuvVideoScaler::GreyScaleScaleSelfYuv444() { Draw(true); }
void CRgbtoYuvVideoScaler::GreyScaleScaleSelfYuv422() { Draw(true); }
void CRgbtoYuvVideoScaler::GreyScaleScaleSelfYuv420Planar() { Draw(true); }
void CRgbtoYuvVideoScaler::GreyScaleScaleSelfYuv9Planar() { Draw(true); }
