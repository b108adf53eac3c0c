/*
 * Prepares and applies the picture effects. Apply runs InitializeSelf once until the flags are
 * reset, then ApplySelf on each frame; sculpture and line art share a table lookup that rewrites
 * luma in place.
 */
#include "frames/CVideoEffect.h"

#include <algorithm>
#include <cstdlib>

#include "frames/CVideoScaler.h"

void CVideoEffect::Apply()
{
    Initialize();
    ApplySelf();
}

void CVideoEffect::Initialize()
{
    if (mPrepared)
        return;
    InitializeSelf();
    mPrepared = true;
}

void CGreyScaleVideoEffect::InitializeSelf()
{
    switch (mInputColor) {
    case kColorAyuv:
    case kColorUyvy:
        // In UYVY a chroma byte comes first, so luma starts at byte 1.
        mLumaOffset = 1;
        break;
    case kColorYuy2:
    case kColorYvyu:
    case kColorIyuv:
    case kColorYv12:
    case kColorYvu9:
    case kColorGrey:
        mLumaOffset = 0;
        break;
    default:
        break;
    }
    mLumaBytePerPixel = GetInputYBytePerPixel();
    mLumaLineSize = GetInputYLineSize();
}

void CSepiaVideoEffect::SetupVideoScaler(CVideoScaler* scaler)
{
    CVideoEffect::SetupVideoScaler(scaler);
    if (!scaler)
        return;
    scaler->SetGreyU(115);
    scaler->SetGreyV(151);
}

void CSculptureVideoEffect::InitializeSelf()
{
    CGreyScaleVideoEffect::InitializeSelf();
    const int s = mSensitivity;
    for (int a = 0; a < 256; ++a) {
        unsigned char* row = mTable.data() + a * 256;
        // With sensitivity 16 and sample 100, neighbours 0 to 83 give below, 84 to 115 within, and
        // 116 to 255 above.
        const int low = std::clamp(a - s, 0, 256);
        const int high = std::clamp(a + s, 0, 256);
        std::fill(row, row + low, mValueBelow);
        if (high > low)
            std::fill(row + low, row + high, mValueWithin);
        std::fill(row + std::max(high, low), row + 256, mValueAbove);
    }
}

void CSculptureVideoEffect::ApplySelf()
{
    if (!mInputData || mOriginalWidth == 0 || !InputLineSizesFit())
        return;
    const size_t line = static_cast<size_t>(std::abs(mLumaLineSize));
    const size_t step = mLumaBytePerPixel;
    unsigned char* row = mInputData + mLumaOffset;
    for (unsigned r = 0; r < mOriginalHeight; ++r, row += line) {
        unsigned char* p = row;
        // Going left to right, the right neighbour is still unmodified when read. Stopping one
        // sample early keeps the lookup inside the row.
        for (unsigned i = 0; i + 1 < mOriginalWidth; ++i, p += step)
            p[0] = mTable[p[0] * 256 + p[step]];
    }
}

CLineArtVideoEffect::CLineArtVideoEffect()
{
    // Setting these here is enough, since the table is filled at the first preparation.
    mValueAbove = 16;
    mValueWithin = 239;
    mSensitivity = 12;
}
