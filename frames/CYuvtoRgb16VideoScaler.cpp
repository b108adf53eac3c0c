/*
 * Draws YUV or grey pictures as 16-bit RGB, one output row at a time. Each row is first gathered
 * through the maps into three sample rows in mRow, then converted and packed pixel by pixel. The
 * preparation steps must have run for the current sizes, since Draw relies on the maps, the row
 * buffer and the stored line size.
 */
#include "frames/CYuvtoRgb16VideoScaler.h"

#include "frames/YuvToRgbDrawing.h"

using namespace ktframes;

void CYuvtoRgb16VideoScaler::InitializeInputOffset()
{
    YuvOffsets(mInputColor, mInYOffset, mInUOffset, mInVOffset);
}

void CYuvtoRgb16VideoScaler::InitializeTempData()
{
    mOutLine = GetOutputLineSize();
    // Three rows of width + 1 bytes, in the layout that Draw cuts up: at width 320 the U row
    // starts at 321, the V row at 642, and the total is 963.
    mRow.assign(3 * static_cast<size_t>(mOutputWidth) + 3, 0);
}

// The chroma maps also have one entry per output pixel, so chroma is repeated rather than blended:
// 160 samples across 320 pixels are picked as 0, 0, 1, 1 and so on.
void CYuvtoRgb16VideoScaler::InitializeXMaps()
{
    CVideoScaler::InitializeXMaps();
    BuildMap(mXMaps[0], GetInputYBytePerPixel(), GetInputYWidth(), mOutputWidth);
    BuildMap(mXMaps[1], GetInputUBytePerPixel(), GetInputUWidth(), mOutputWidth);
    BuildMap(mXMaps[2], GetInputVBytePerPixel(), GetInputVWidth(), mOutputWidth);
}

void CYuvtoRgb16VideoScaler::InitializeYMaps()
{
    CVideoScaler::InitializeYMaps();
    BuildMap(mYMaps[0], GetInputYLineSize(), GetInputYHeight(), mOutputHeight);
    BuildMap(mYMaps[1], GetInputULineSize(), GetInputUHeight(), mOutputHeight);
    BuildMap(mYMaps[2], GetInputVLineSize(), GetInputVHeight(), mOutputHeight);
}

// Colour mode draws the picture's chroma (a grey input meets the constant pair through its
// planes); grey mode the grey pair.
void CYuvtoRgb16VideoScaler::ColorScaleSelf() { Draw(false); }
void CYuvtoRgb16VideoScaler::GreyScaleScaleSelf() { Draw(true); }

void CYuvtoRgb16VideoScaler::Draw(bool grey)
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
    const bool to555 = mOutputColor == kColorRgb555;
    for (int j = 0; j < mOutputHeight; ++j) {
        GatherYuvRow(src, j, width, grey, mGreyU, mGreyV, y, u, v);
        unsigned char* row = out + j * static_cast<ptrdiff_t>(mOutLine);
        const unsigned char* m = mMask ? gate.Row(j) : nullptr;
        for (int i = 0; i < width; ++i) {
            if (m && !gate.At(m, i))
                continue;
            const unsigned char r = ToR(y[i], u[i], v[i]), g = ToG(y[i], u[i], v[i]),
                                b = ToB(y[i], u[i], v[i]);
            // Red 200, green 100, blue 50 gives 25, 12, 6 and the word 25990 in 555, but 25, 25, 6
            // and 52006 in 565, where green has six bits.
            WriteWord(row + 2 * i,
                      to555 ? UColorSpace::MakeRgb555(r, g, b) : UColorSpace::MakeRgb565(r, g, b));
        }
    }
}
