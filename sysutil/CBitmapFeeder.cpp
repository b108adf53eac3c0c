/*
 * Keeps one zero-initialised picture buffer whose size comes from an explicit byte count or from
 * depth, width and height, and compares that size at each GetBuffer call to decide whether to make
 * it again.
 */
#include "sysutil/CBitmapFeeder.h"

#include "frames/UColorSpace.h"

CBitmapFeeder::~CBitmapFeeder() = default;

int CBitmapFeeder::GetColorDepth() const
{
    switch (mColor) {
    case kColorRgb555:
    case kColorRgb565:
        return 16;
    case kColorRgb24:
        return 24;
    default:
        return 32;
    }
}

ULONG CBitmapFeeder::GetBufferSize() const
{
    // An explicit size wins and does not follow later changes of width, height or colour.
    if (mBufferSize != 0)
        return mBufferSize;
    return UColorSpace::GetImageSize(static_cast<unsigned short>(GetColorDepth()), GetBitmapWidth(),
                                     GetBitmapHeight());
}

unsigned char* CBitmapFeeder::GetBuffer()
{
    // A buffer made at another size or format is made again, never written past its end.
    if (!mMade || mBuffer.size() != GetBufferSize()) {
        mBuffer.assign(GetBufferSize(), 0);
        mMade = true;
    }
    return mBuffer.empty() ? nullptr : mBuffer.data();
}

void CBitmapFeeder::ResetBuffer()
{
    mBuffer.clear();
    mBuffer.shrink_to_fit();
    mMade = false;
}
