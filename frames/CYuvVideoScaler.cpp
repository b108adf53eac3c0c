/*
 * Converts one YUV or grey picture into another by picking samples, with no arithmetic on their
 * values. Preparation stores the component offsets and builds, for each plane, one map of byte
 * offsets across and one down. A colour drawing then takes the cheapest path that applies: whole
 * rows copied, packed pairs assembled, or one plane after another through the maps. The two
 * shortcuts are refused while a mask is set, because they write whole rows or pairs and cannot
 * leave out single pixels.
 */
#include "frames/CYuvVideoScaler.h"

#include <cstdlib>

#include "frames/ScalerKernels.h"
#include "frames/UYuvScaleSteps.h"

using namespace ktframes;

void CYuvVideoScaler::InitializeInputOffset()
{
    // Byte positions inside a packed pixel or pair, added to the plane starts in Draw: in YUY2 (Y0
    // U Y1 V) they are 0, 1 and 3 for Y, U and V.
    YuvOffsets(mInputColor, mInYOffset, mInUOffset, mInVOffset);
}
void CYuvVideoScaler::InitializeOutputOffset()
{
    YuvOffsets(mOutputColor, mYOffset, mUOffset, mVOffset);
}
void CYuvVideoScaler::InitializeTempData() {}

void CYuvVideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    BuildMap(mXMaps[0], GetInputYBytePerPixel(), GetInputYWidth(), GetOutputPlaneWidth(0));
    BuildMap(mXMaps[1], GetInputUBytePerPixel(), GetInputUWidth(), GetOutputPlaneWidth(1));
    BuildMap(mXMaps[2], GetInputVBytePerPixel(), GetInputVWidth(), GetOutputPlaneWidth(2));
}

// The step is the line size, so an entry is a byte offset that is added directly to a plane start.
// From 4:2:2 to 4:2:0 at 480 rows, 480 chroma rows meet 240, and the chroma maps pick input rows
// 0, 2, 4 and so on.
void CYuvVideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    BuildMap(mYMaps[0], GetInputYLineSize(), GetInputYHeight(), GetOutputPlaneHeight(0));
    BuildMap(mYMaps[1], GetInputULineSize(), GetInputUHeight(), GetOutputPlaneHeight(1));
    BuildMap(mYMaps[2], GetInputVLineSize(), GetInputVHeight(), GetOutputPlaneHeight(2));
}

void CYuvVideoScaler::ColorScaleSelf() { UYuvScaleSteps::Run(*this, mOutputColor, false); }

void CYuvVideoScaler::GreyScaleScaleSelf() { UYuvScaleSteps::Run(*this, mOutputColor, true); }

void CYuvVideoScaler::ScaleSelfY() { Draw(false, 1); }
void CYuvVideoScaler::ColorScaleSelfYuv444()
{
    if (!CopyRows())
        Draw(false, 3);
}
void CYuvVideoScaler::ColorScaleSelfYuv422()
{
    if (!CopyRows())
        Draw(false, 3);
}
void CYuvVideoScaler::ColorScaleSelfYuv420Planar() { Draw(false, 3); }
void CYuvVideoScaler::ColorScaleSelfYuv9Planar() { Draw(false, 3); }
void CYuvVideoScaler::GreyScaleScaleSelfYuv444() { Draw(true, 3); }
void CYuvVideoScaler::GreyScaleScaleSelfYuv422() { Draw(true, 3); }
void CYuvVideoScaler::GreyScaleScaleSelfYuv420Planar() { Draw(true, 3); }
void CYuvVideoScaler::GreyScaleScaleSelfYuv9Planar() { Draw(true, 3); }

// Same packed layout at the same width without a mask: each output row is the input row that
// the luma map picks, copied whole.
bool CYuvVideoScaler::CopyRows()
{
    if (mInputColor != mOutputColor || mInputWidth != mOutputWidth || mMask)
        return false;
    // No component offset is added: the copy must start at the first byte of the pixel, which in
    // UYVY is not luma.
    const unsigned char* in = GetInputYDataStart();
    unsigned char* out = GetOutputYDataStart();
    const ptrdiff_t outLine = GetOutputYLineSize();
    // The line size is signed; a negative one converted to size_t would become a huge length.
    const size_t bytes = static_cast<size_t>(std::abs(GetInputProcessingAreaLineSize()));
    const LONG* rows = mYMaps[0].GetMap();
    for (int j = 0; j < mOutputHeight; ++j)
        std::memcpy(out + j * outLine, in + rows[j], bytes);
    return true;
}

// Packed 4:2:2 output read across without resampling (planar rows of the same width, or packed
// rows of the same width): each output pair is assembled in one step instead of three passes.
bool CYuvVideoScaler::PackRows(unsigned char* const* bases)
{
    if (mMask ||
        !(mOutputColor == kColorUyvy || mOutputColor == kColorYuy2 || mOutputColor == kColorYvyu))
        return false;
    const SSource y = MakeSource(bases[0], mXMaps[0], mYMaps[0]);
    const SSource u = MakeSource(bases[1], mXMaps[1], mYMaps[1]);
    const SSource v = MakeSource(bases[2], mXMaps[2], mYMaps[2]);
    // Only the horizontal direction has to be one to one. Rows still go through the Y maps below,
    // so the height may change on this path.
    const bool planar = y.identityGap == 1 && u.identityGap == 1 && v.identityGap == 1;
    const bool packed = y.identityGap == 2 && u.identityGap == 4 && v.identityGap == 4;
    if (!planar && !packed)
        return false;
    unsigned char* out = GetOutputYDataStart();
    const ptrdiff_t line = GetOutputYLineSize();
    const int pairs = mOutputWidth / 2;
    for (int j = 0; j < mOutputHeight; ++j) {
        const unsigned char* ry = y.base + y.rows[j];
        const unsigned char* ru = u.base + u.rows[j];
        const unsigned char* rv = v.base + v.rows[j];
        if (planar)
            PackRow422<1, 1>(mOutputColor, ry, ru, rv, out + j * line, pairs);
        else
            PackRow422<2, 4>(mOutputColor, ry, ru, rv, out + j * line, pairs);
    }
    return true;
}

void CYuvVideoScaler::Draw(bool grey, int planes)
{
    unsigned char* bases[3] = {GetInputYDataStart() + mInYOffset, GetInputUDataStart() + mInUOffset,
                               GetInputVDataStart() + mInVOffset};
    if (!grey && planes == 3 && PackRows(bases))
        return;
    for (int p = 0; p < planes; ++p) {
        STarget target;
        FillOutputPlane(p, target);
        if (grey && p > 0) {
            FillPlane(target, p == 1 ? mGreyU : mGreyV);
            continue;
        }
        SMaskGate gate;
        // In 4:2:0 the offset of 1 lets chroma sample (3, 2) obey mask pixel (7, 4).
        FillPlaneGate(gate, p, 1);
        CopyPlane(MakeSource(bases[p], mXMaps[p], mYMaps[p]), target, mMask ? &gate : nullptr);
    }
}
