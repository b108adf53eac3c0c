#pragma once
// CAudioCompressorSetting: one output format an audio compressor offers: sample rate, channel
// count, bits per sample and bitrate (bits per second). A plain value owned by its compressor;
// never copied.
#include "platform/win32/WinTypes.h"

class CAudioCompressorSetting {
public:
    CAudioCompressorSetting() = default;
    CAudioCompressorSetting(ULONG sampleRate, unsigned short channels, unsigned short bits,
                            ULONG bitrate)
        : mSampleRate(sampleRate), mChannelCount(channels), mBitsPerSample(bits), mBitrate(bitrate)
    {}
    CAudioCompressorSetting(const CAudioCompressorSetting&) = delete;
    CAudioCompressorSetting& operator=(const CAudioCompressorSetting&) = delete;
    virtual ~CAudioCompressorSetting() = default;

    void SetSampleRate(ULONG rate) { mSampleRate = rate; }
    ULONG GetSampleRate() const { return mSampleRate; }
    void SetChannelCount(unsigned short channels) { mChannelCount = channels; }
    unsigned short GetChannelCount() const { return mChannelCount; }
    void SetBitsPerSample(unsigned short bits) { mBitsPerSample = bits; }
    unsigned short GetBitsPerSample() const { return mBitsPerSample; }
    void SetBitrate(ULONG bitrate) { mBitrate = bitrate; }
    ULONG GetBitrate() const { return mBitrate; }

private:
    ULONG mSampleRate = 22050;
    unsigned short mChannelCount = 2;
    unsigned short mBitsPerSample = 16;
    ULONG mBitrate = 0;
};
