#include "frames/CAudioIndicator.h"

#include <cstdint>

void CAudioIndicator::SetBitsPerSample(unsigned char bits)
{
    mBitsPerSample = bits;
    mBytesPerSample = static_cast<unsigned char>(bits / 8 + (bits % 8 ? 1 : 0));
}

unsigned short CAudioIndicator::GetSampleValue(const unsigned char* sample) const
{
    int32_t value;
    if (mBytesPerSample == 1) {
        // Unsigned samples are centred on their midpoint (128 for 8 bits), so silence measures 0.
        const int bits = mBitsPerSample ? mBitsPerSample : 8;
        value = static_cast<int32_t>(sample[0]) - (1 << (bits - 1));
    } else if (mBytesPerSample == 2) {
        value = static_cast<int16_t>(static_cast<uint16_t>(sample[0] | (sample[1] << 8)));
    } else {
        return 0;
    }
    // Scale to 16 bits; samples above their stated depth are held at the 16-bit ceiling.
    const int shift = 16 - mBitsPerSample;
    int64_t scaled = static_cast<int64_t>(value) * (shift > 0 ? (int64_t{1} << shift) : 1);
    if (scaled < 0)
        scaled = -scaled;
    return static_cast<unsigned short>(scaled > 0xFFFF ? 0xFFFF : scaled);
}

unsigned short CAudioIndicator::Process(const unsigned char* data, ULONG length) const
{
    const ULONG frame = static_cast<ULONG>(mBytesPerSample) * mChannelCount;
    // An empty frame would never advance through the buffer.
    if (!data || frame == 0)
        return 0;
    uint64_t sum = 0;
    ULONG count = 0;
    const uint64_t step = uint64_t{128} * frame;
    for (uint64_t offset = 0; offset + frame < length; offset += step) {
        for (unsigned i = 0; i < mChannelCount; ++i) {
            sum += GetSampleValue(data + offset + static_cast<uint64_t>(i) * mBytesPerSample);
            ++count;
        }
    }
    return count ? static_cast<unsigned short>(sum / count) : 0;
}
