/*
 * Draws YUV or grey pictures as 24- or 32-bit RGB in three stages per row: gather the samples
 * through the maps, convert them to words with red in bits 16-23, green in 8-15 and blue in 0-7,
 * and store those words in the output layout. The two word-wise writers serve the blue, green, red
 * order without a mask; StorePixels serves the rest. Both row buffers are sized during preparation
 * and reused for each row.
 */
#include "frames/CYuvtoRgbVideoScaler.h"

#include "frames/YuvToRgbDrawing.h"

using namespace ktframes;

namespace {

// 32-bit pixels blue, green, red, x: each word is rewritten with its fourth byte kept, so that
// the loop runs over whole words.
void StoreRow32(const uint32_t* __restrict bgr, unsigned char* __restrict out, int width)
{
    for (int i = 0; i < width; ++i) {
        uint32_t word;
        std::memcpy(&word, out + 4 * i, 4);
        // The top byte of bgr[i] has to be zero, or it would alter the kept byte. An old word
        // 0x7FAABBCC and the pixel 0x00102030 give 0x7F102030, stored on a little-endian machine
        // as 30 20 10 7F.
        word = (word & 0xFF000000u) | bgr[i];
        std::memcpy(out + 4 * i, &word, 4);
    }
}

// 24-bit pixels blue, green, red: four pixels at a time as three words.
void StoreRow24(const uint32_t* __restrict bgr, unsigned char* __restrict out, int width)
{
    const int groups = width / 4;
    for (int k = 0; k < groups; ++k) {
        const uint32_t* p = bgr + 4 * k;
        // Bits that do not fit are shifted out here and picked up by the next word. Pixels
        // 0x030201, 0x060504, 0x090807 and 0x0C0B0A become 0x04030201, 0x08070605 and 0x0C0B0A09,
        // which are the bytes 1 to 12 in order on a little-endian machine. As above, a nonzero top
        // byte would spill into the neighbouring pixel.
        const uint32_t w0 = p[0] | (p[1] << 24);
        const uint32_t w1 = (p[1] >> 8) | (p[2] << 16);
        const uint32_t w2 = (p[2] >> 16) | (p[3] << 8);
        std::memcpy(out + 12 * k, &w0, 4);
        std::memcpy(out + 12 * k + 4, &w1, 4);
        std::memcpy(out + 12 * k + 8, &w2, 4);
    }
    // The last one to three pixels go byte by byte, so nothing is written past the row: width 10
    // makes two groups and leaves pixels 8 and 9.
    for (int i = 4 * groups; i < width; ++i) {
        out[3 * i] = static_cast<unsigned char>(bgr[i]);
        out[3 * i + 1] = static_cast<unsigned char>(bgr[i] >> 8);
        out[3 * i + 2] = static_cast<unsigned char>(bgr[i] >> 16);
    }
}

// Any layout, pixel by pixel, optionally gated.
void StorePixels(const uint32_t* bgr, unsigned char* out, int width, int bytes, int r, int g, int b,
                 const SMaskGate* gate, const unsigned char* maskRow)
{
    for (int i = 0; i < width; ++i) {
        // A masked pixel keeps what the output buffer already holds.
        if (gate && !gate->At(maskRow, i))
            continue;
        unsigned char* o = out + i * bytes;
        o[r] = static_cast<unsigned char>(bgr[i] >> 16);
        o[g] = static_cast<unsigned char>(bgr[i] >> 8);
        o[b] = static_cast<unsigned char>(bgr[i]);
    }
}

} // namespace

void CYuvtoRgbVideoScaler::InitializeInputOffset()
{
    YuvOffsets(mInputColor, mInYOffset, mInUOffset, mInVOffset);
}
void CYuvtoRgbVideoScaler::InitializeOutputOffset()
{
    // Byte positions of each component inside an output pixel. Format 105 (alpha, blue, green,
    // red) has red at 3, green at 2 and blue at 1, so it cannot use the word-wise writers.
    RgbOffsets(mOutputColor, mOutR, mOutG, mOutB);
}

void CYuvtoRgbVideoScaler::InitializeTempData()
{
    mOutBytes = GetOutputBytePerPixel();
    mOutLine = GetOutputLineSize();
    mRow.assign(3 * (static_cast<size_t>(mOutputWidth) + 1), 0);
    mPixels.assign(static_cast<size_t>(mOutputWidth) + 1, 0);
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

// Both branches call virtual steps, so a derived class can replace either drawing without
// repeating this choice.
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
    uint32_t* bgr = mPixels.data();
    unsigned char* out = GetOutputDataStart();
    const bool standard = mOutR == 2 && mOutG == 1 && mOutB == 0;
    for (int j = 0; j < mOutputHeight; ++j) {
        GatherYuvRow(src, j, width, grey, mGreyU, mGreyV, y, u, v);
        ConvertYuvRow(y, u, v, bgr, width);
        unsigned char* row = out + j * static_cast<ptrdiff_t>(mOutLine);
        // The mask test has to come first, since the word-wise writers take no gate and would
        // overwrite masked pixels. Gathering and conversion above still cover the full row; the
        // mask acts only on the store.
        if (mMask)
            StorePixels(bgr, row, width, mOutBytes, mOutR, mOutG, mOutB, &gate, gate.Row(j));
        else if (standard && mOutBytes == 3)
            StoreRow24(bgr, row, width);
        else if (standard && mOutBytes == 4)
            StoreRow32(bgr, row, width);
        else
            StorePixels(bgr, row, width, mOutBytes, mOutR, mOutG, mOutB, nullptr, nullptr);
    }
}
