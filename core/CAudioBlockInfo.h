#pragma once
// CAudioBlockInfo: the size of an audio block of a given duration (sample rate x channels x
// seconds, truncated) and three counters. A plain value; one thread at a time.
#include "platform/win32/WinTypes.h"

class CAudioBlockInfo {
public:
    virtual ~CAudioBlockInfo() = default;

    void SetFormat(ULONG sampleRate, USHORT channels)
    {
        mSampleRate = sampleRate;
        mChannels = channels;
    }
    void SetDuration(double seconds) { mDuration = seconds; }
    void ResetCounters() { mCounters[0] = mCounters[1] = mCounters[2] = 0; }
    // Computes the block length (0 for a negative or NaN product, saturated above 32 bits)
    // and stores value in the last counter.
    void ComputeBlockLength(ULONG value);

    ULONG GetSampleRate() const { return mSampleRate; }
    USHORT GetChannels() const { return mChannels; }
    double GetDuration() const { return mDuration; }
    ULONG GetBlockLength() const { return mBlockLength; }
    ULONG GetCounter(int index) const { return index >= 0 && index < 3 ? mCounters[index] : 0; }

private:
    ULONG mSampleRate = 44100;
    USHORT mChannels = 2;
    double mDuration = 0.5;
    ULONG mBlockLength = 0;
    ULONG mCounters[3] = {0, 0, 0};
};
