#include "frames/CYuvtoRgbVideoScaler.h"

#include "frames/YuvToRgbDrawing.h"

using namespace ktframes;

namespace {

// One row of pixels with the byte layout fixed at compile time, so that the loop vectorises.
template <int Bytes, int R, int G, int B>
void StoreRow(const unsigned char* y, const unsigned char* u, const unsigned char* v, unsigned char* out, int width)
{
    for (int i = 0; i < width; ++i) {
        unsigned char* o = out + i * Bytes;
        o[R] = ToR(y[i], u[i], v[i]);
        o[G] = ToG(y[i], u[i], v[i]);
        o[B] = ToB(y[i], u[i], v[i]);
    }
}

}  // namespace

void CYuvtoRgbVideoScaler::InitializeInputOffset() { YuvOffsets(mInputColor, mInYOffset, mInUOffset, mInVOffset); }
void CYuvtoRgbVideoScaler::InitializeOutputOffset() { RgbOffsets(mOutputColor, mOutR, mOutG, mOutB); }

void CYuvtoRgbVideoScaler::InitializeTempData()
{
    mOutBytes = GetOutputBytePerPixel();
    mOutLine = GetOutputLineSize();
    mRow.assign(3 * static_cast<size_t>(mOutputWidth) + 3, 0);
}

void CYuvtoRgbVideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    BuildMap(mXMaps[0], GetInputYBytePerPixel(), GetInputYWidth(), mOutputWidth);
    BuildMap(mXMaps[1], GetInputUBytePerPixel(), GetInputUWidth(), mOutputWidth);
    BuildMap(mXMaps[2], GetInputVBytePerPixel(), GetInputVWidth(), mOutputWidth);
}

void CYuvtoRgbVideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    BuildMap(mYMaps[0], GetInputYLineSize(), GetInputYHeight(), mOutputHeight);
    BuildMap(mYMaps[1], GetInputULineSize(), GetInputUHeight(), mOutputHeight);
    BuildMap(mYMaps[2], GetInputVLineSize(), GetInputVHeight(), mOutputHeight);
}

void CYuvtoRgbVideoScaler::ColorScaleSelf()
{
    if (mInputColor == kColorGrey)
        ScaleSelfYtoRgb();
    else
        ColorScaleSelfYuvtoRgb();
}

void CYuvtoRgbVideoScaler::GreyScaleScaleSelf() { ScaleSelfYtoRgb(); }
void CYuvtoRgbVideoScaler::ScaleSelfYtoRgb() { Draw(true); }
void CYuvtoRgbVideoScaler::ColorScaleSelfYuvtoRgb() { Draw(false); }

void CYuvtoRgbVideoScaler::Draw(bool grey)
{
    SYuvSource src;
    src.plane[0] = MakeSource(GetInputYDataStart() + mInYOffset, mXMaps[0], mYMaps[0]);
    src.plane[1] = MakeSource(GetInputUDataStart() + mInUOffset, mXMaps[1], mYMaps[1]);
    src.plane[2] = MakeSource(GetInputVDataStart() + mInVOffset, mXMaps[2], mYMaps[2]);
    SMaskGate gate;
    FillMaskGate(gate, 1, 0, 1);
    const int width = mOutputWidth;
    unsigned char* y = mRow.data();
    unsigned char* u = y + width + 1;
    unsigned char* v = u + width + 1;
    unsigned char* out = GetOutputDataStart();
    const bool standard = mOutR == 2 && mOutG == 1 && mOutB == 0;
    for (int j = 0; j < mOutputHeight; ++j) {
        GatherYuvRow(src, j, width, grey, mGreyU, mGreyV, y, u, v);
        unsigned char* row = out + j * static_cast<ptrdiff_t>(mOutLine);
        if (mMask) {
            const unsigned char* m = gate.Row(j);
            for (int i = 0; i < width; ++i) {
                if (!gate.At(m, i))
                    continue;
                unsigned char* o = row + i * mOutBytes;
                o[mOutR] = ToR(y[i], u[i], v[i]);
                o[mOutG] = ToG(y[i], u[i], v[i]);
                o[mOutB] = ToB(y[i], u[i], v[i]);
            }
        } else if (standard && mOutBytes == 3) {
            StoreRow<3, 2, 1, 0>(y, u, v, row, width);
        } else if (standard && mOutBytes == 4) {
            StoreRow<4, 2, 1, 0>(y, u, v, row, width);
        } else {
            for (int i = 0; i < width; ++i) {
                unsigned char* o = row + i * mOutBytes;
                o[mOutR] = ToR(y[i], u[i], v[i]);
                o[mOutG] = ToG(y[i], u[i], v[i]);
                o[mOutB] = ToB(y[i], u[i], v[i]);
            }
        }
    }
}
