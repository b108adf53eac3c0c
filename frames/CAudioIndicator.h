#pragma once
// CAudioIndicator: the loudness of a buffer of PCM audio as one number, the mean magnitude of
// every 128th frame's samples on a 16-bit scale (0 for silence, 32768 at full scale).
// CAudioIndicatorImage (CAudioIndicatorImage.h) turns each measured buffer into a level bar.
// Holds no lock: one thread at a time.
#include "platform/win32/WinTypes.h"

class CAudioIndicator {
public:
    CAudioIndicator() = default;
    CAudioIndicator(const CAudioIndicator& other) = default;
    CAudioIndicator& operator=(const CAudioIndicator& other) = default;
    virtual ~CAudioIndicator() = default;

    // Stored for the owner; the level does not depend on it.
    void SetSampleRate(ULONG rate) { mSampleRate = rate; }
    void SetChannelCount(unsigned char count) { mChannelCount = count; }
    // Also sets the bytes per sample: bits / 8, one more when bits is not a multiple of 8.
    void SetBitsPerSample(unsigned char bits);

    ULONG GetSampleRate() const { return mSampleRate; }
    unsigned char GetChannelCount() const { return mChannelCount; }
    unsigned char GetBitsPerSample() const { return mBitsPerSample; }
    unsigned char GetBytesPerSample() const { return mBytesPerSample; }

    // The mean magnitude of the samples of the frames at byte offsets 0, 128 frames, 256 frames,
    // ... while offset + one frame < length; 0 when no frame is taken. data is borrowed for the
    // call and holds length bytes.
    unsigned short Process(const unsigned char* data, ULONG length) const;
    // The magnitude of one sample on a 16-bit scale: 1-byte samples are unsigned around their
    // midpoint, 2-byte samples signed little-endian; other sizes give 0.
    unsigned short GetSampleValue(const unsigned char* sample) const;

private:
    ULONG mSampleRate = 22050;
    unsigned char mChannelCount = 2;
    unsigned char mBitsPerSample = 16;
    unsigned char mBytesPerSample = 2;
};
