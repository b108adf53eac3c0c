/*
 * Smooths isolated outliers out of the luma samples, working directly in the borrowed picture.
 * Process runs the passes, of which only ProcessY does work: it walks the inner samples and lets
 * ProcessData judge each against its four neighbours.
 */
#include "frames/CNoiceReducer.h"

#include <cstddef>

#include "frames/PictureRules.h"

void CNoiceReducer::Process()
{
    ProcessY();
    ProcessU();
    ProcessV();
}

unsigned char CNoiceReducer::GetLumaOffset() const
{
    // AYUV keeps alpha in byte 0 and UYVY its chroma in bytes 0 and 2: their luma sits one byte
    // into the group, where the scalers read it too.
    return (mInputColor == kColorAyuv || mInputColor == kColorUyvy) ? 1 : 0;
}

void CNoiceReducer::ProcessData(unsigned char& pixel, unsigned short left, ULONG right,
                                unsigned short up, unsigned short down) const
{
    // Signed copies keep the differences below from wrapping.
    const long p = pixel;
    const long n[4] = {left, static_cast<long>(right), up, down};
    bool allDarker = true;
    bool allBrighter = true;
    for (long v : n) {
        // A difference of exactly 16 does not count. Pixel 200 among 100, 110, 120 and 130 becomes
        // 460 / 4 = 115; were one neighbour 190, it would stay 200.
        allDarker = allDarker && v < p && p - v > 16;
        allBrighter = allBrighter && v > p && v - p > 16;
    }
    if (allDarker || allBrighter)
        pixel = static_cast<unsigned char>((n[0] + n[1] + n[2] + n[3]) / 4);
}

void CNoiceReducer::ProcessY()
{
    if (!mInputData || !ktpictures::HasLumaPlane(mInputColor) || mInputWidth < 3 ||
        mInputHeight < 3 || !InputLineSizesFit())
        return;
    // Signed steps, so that negative offsets, and a negative line size, address correctly.
    const ptrdiff_t step = GetInputYBytePerPixel();
    const ptrdiff_t line = GetInputYLineSize();
    unsigned char* start = GetInputYDataStart() + GetLumaOffset();
    for (int r = 1; r + 1 < mInputHeight; ++r) {
        unsigned char* row = start + line * r;
        for (int c = 1; c + 1 < mInputWidth; ++c) {
            unsigned char* p = row + step * c;
            ProcessData(*p, p[-step], p[step], p[-line], p[line]);
        }
    }
}
