/*
 * Precomputes where each output position finds its source sample, so that scaling needs a table
 * lookup instead of a division. Changing a length or the gap frees the table, and Initialize must
 * run again before Map is used; pointers obtained from GetMap end with it.
 */
#include "frames/CResizeMap.h"

CResizeMap::CResizeMap(const CResizeMap& other)
    : mInputLength(other.mInputLength), mOutputLength(other.mOutputLength), mGap(other.mGap)
{
    if (other.mMap)
        Initialize();
}

CResizeMap& CResizeMap::operator=(const CResizeMap& other)
{
    // Without this test, Reset would free the array that other.mMap is then asked about, and
    // self-assignment would lose the map.
    if (this != &other) {
        Reset();
        mInputLength = other.mInputLength;
        mOutputLength = other.mOutputLength;
        mGap = other.mGap;
        if (other.mMap)
            Initialize();
    }
    return *this;
}

CResizeMap::~CResizeMap() { Reset(); }

void CResizeMap::SetInputLength(unsigned short length)
{
    if (length != mInputLength) {
        mInputLength = length;
        Reset();
    }
}

void CResizeMap::SetOutputLength(unsigned short length)
{
    if (length != mOutputLength) {
        mOutputLength = length;
        Reset();
    }
}

void CResizeMap::SetGap(short gap)
{
    if (gap != mGap) {
        mGap = gap;
        Reset();
    }
}

void CResizeMap::Reset()
{
    delete[] mMap;
    mMap = nullptr;
}

void CResizeMap::Initialize()
{
    if (mMap)
        return;
    // One entry at least, so that an empty map is still an array its users may hold.
    mMap = new LONG[mOutputLength ? mOutputLength : 1]();
    for (unsigned i = 0; i < mOutputLength; ++i) {
        // Multiplying before dividing keeps the fraction: input 320, output 240 and gap 3 give
        // entry 5 as 1600 / 240 = 6, times 3 = 18. An output length of 0 never reaches the
        // division.
        const unsigned long long source =
            static_cast<unsigned long long>(i) * mInputLength / mOutputLength;
        mMap[i] = static_cast<LONG>(static_cast<long long>(source) * mGap);
    }
}
