#pragma once
// WAVEFORMATEX and WAVE_FORMAT_PCM with the Windows layout (packed, 18 bytes): the one definition
// that the wave output (platform/audio) and the media formats (platform/mediaformat) share.
// Plain data; any thread.
#include "platform/win32/WinTypes.h"

constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize; // bytes of codec data after the structure
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18 && offsetof(WAVEFORMATEX, cbSize) == 16,
              "WAVEFORMATEX is packed to 18 bytes");
