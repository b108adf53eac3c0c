/*
 * Turns an RGB picture into YUV or grey by lookup. The initialise steps record where the input's
 * channels and the output's samples lie, then build one column map and one row map for each output
 * plane. Both scale entry points go through UYuvScaleSteps, and the layout steps all end in Draw,
 * which differs only in its grey flag.
 */
#include "frames/CRgbtoYuvVideoScaler.h"

#include "frames/RgbToYuvDrawing.h"
#include "frames/UYuvScaleSteps.h"

using namespace ktframes;

void CRgbtoYuvVideoScaler::InitializeInputOffset() { RgbOffsets(mInputColor, mInR, mInG, mInB); }
void CRgbtoYuvVideoScaler::InitializeOutputOffset()
{
    YuvOffsets(mOutputColor, mYOffset, mUOffset, mVOffset);
}

void CRgbtoYuvVideoScaler::InitializeTempData()
{
    mInBytes = GetInputBytePerPixel();
    mInLine = GetInputLineSize();
}

void CRgbtoYuvVideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    // The maps advance by mInBytes, so InitializeTempData must have run first. Each plane has its
    // own width, which is how narrower chroma planes get their own choice of columns.
    for (int p = 0; p < 3; ++p)
        BuildMap(mXMaps[p], mInBytes, mInputWidth, GetOutputPlaneWidth(p));
}

void CRgbtoYuvVideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    // Row maps advance by mInLine, which InitializeTempData sets as well.
    for (int p = 0; p < 3; ++p)
        BuildMap(mYMaps[p], mInLine, mInputHeight, GetOutputPlaneHeight(p));
}

void CRgbtoYuvVideoScaler::Draw(bool grey)
{
    SRgbReader read;
    read.r = mInR;
    read.g = mInG;
    read.b = mInB;
    // Maps exist for three planes whatever the layout; the plane count decides how many are drawn.
    DrawFromRgb(read, mXMaps, mYMaps, grey, 0, GetOutputPlaneCount());
}

void CRgbtoYuvVideoScaler::ColorScaleSelf() { UYuvScaleSteps::Run(*this, mOutputColor, false); }

void CRgbtoYuvVideoScaler::GreyScaleScaleSelf() { UYuvScaleSteps::Run(*this, mOutputColor, true); }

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
