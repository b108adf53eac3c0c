/*
 * Multiplies rate, channels and seconds as doubles and clamps before narrowing to 32 bits; the
 * defaults give 44100.
 */
#include "core/CAudioBlockInfo.h"

void CAudioBlockInfo::ComputeBlockLength(ULONG value)
{
    const double length = static_cast<double>(mSampleRate) * mChannels * mDuration;
    if (!(length > 0))
        mBlockLength = 0;
    else if (length >= 4294967295.0)
        mBlockLength = 0xFFFFFFFFu;
    else
        mBlockLength = static_cast<ULONG>(length);
    mCounters[2] = value;
}
