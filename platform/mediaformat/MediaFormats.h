/*
 * Describes media streams with structs whose sizes and offsets are pinned by compile-time checks.
 * An AM_MEDIA_TYPE names the kind of stream by GUIDs, and its formattype tells which struct
 * pbFormat points at. The MPEG structs put a sequence header of variable length behind a video
 * header, and the wave tags tell how to read an audio block.
 */
#pragma once
// Media types and format blocks with the exact layouts their producers and consumers share: the
// media runtime's filters and the Windows Media runtime's profiles. Header only. A media type's
// format block is CoTaskMemAlloc'd and owned by the type (platform/dshow/MediaTypes.h frees it).
#include "platform/com/Unknown.h"
#include "platform/mediaformat/MediaFormatGuids.h"
#include "platform/user/GdiTypes.h"    // BITMAPINFOHEADER and RGBQUAD: the one definition
#include "platform/win32/WaveFormat.h" // WAVEFORMATEX and WAVE_FORMAT_PCM: the one definition

using PBITMAPINFOHEADER = BITMAPINFOHEADER*;
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4);

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize; // 0: variable
    GUID formattype;
    IUnknown* pUnk; // unused; always null here
    ULONG cbFormat;
    BYTE* pbFormat; // CoTaskMemAlloc'd, owned by the type
};

struct VIDEOINFOHEADER {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
};
// Two 16-byte rectangles and two DWORDs put AvgTimePerFrame at 40, and its 8 bytes put bmiHeader
// at 48. The time counts units of 100 ns, so 25 frames a second is 400000.
static_assert(sizeof(VIDEOINFOHEADER) == 88 && offsetof(VIDEOINFOHEADER, AvgTimePerFrame) == 40 &&
              offsetof(VIDEOINFOHEADER, bmiHeader) == 48);

constexpr int iPALETTE_COLORS = 256;
constexpr int iMASK_COLORS = 3;
struct TRUECOLORINFO {
    DWORD dwBitMasks[iMASK_COLORS];
    RGBQUAD bmiColors[iPALETTE_COLORS];
};
struct VIDEOINFO {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    BITMAPINFOHEADER bmiHeader;
    union {
        RGBQUAD bmiColors[iPALETTE_COLORS];
        DWORD dwBitMasks[iMASK_COLORS];
        TRUECOLORINFO TrueColorInfo;
    };
};
// The largest union member is TRUECOLORINFO with 12 + 1024 = 1036 bytes; 88 + 1036 = 1124, which
// 8-byte alignment rounds up to 1128.
static_assert(sizeof(VIDEOINFO) == 1128 && offsetof(VIDEOINFO, bmiHeader) == 48);

constexpr DWORD AMINTERLACE_IsInterlaced = 0x00000001;
constexpr DWORD AMINTERLACE_1FieldPerSample = 0x00000002;
constexpr DWORD AMINTERLACE_Field1First = 0x00000004;
// This mask and the next cover two-bit fields, not flags: mask the value and compare the result,
// since a nonzero test can't tell the patterns apart.
constexpr DWORD AMINTERLACE_FieldPatternMask = 0x00000030;
constexpr DWORD AMINTERLACE_DisplayModeMask = 0x000000C0;

struct VIDEOINFOHEADER2 {
    RECT rcSource;
    RECT rcTarget;
    DWORD dwBitRate;
    DWORD dwBitErrorRate;
    REFERENCE_TIME AvgTimePerFrame;
    DWORD dwInterlaceFlags;
    DWORD dwCopyProtectFlags;
    DWORD dwPictAspectRatioX;
    DWORD dwPictAspectRatioY;
    union {
        DWORD dwControlFlags;
        DWORD dwReserved1;
    };
    DWORD dwReserved2;
    BITMAPINFOHEADER bmiHeader;
};
static_assert(sizeof(VIDEOINFOHEADER2) == 112 &&
              offsetof(VIDEOINFOHEADER2, dwInterlaceFlags) == 48 &&
              offsetof(VIDEOINFOHEADER2, bmiHeader) == 72);

struct MPEG1VIDEOINFO {
    VIDEOINFOHEADER hdr;
    DWORD dwStartTimeCode;
    DWORD cbSequenceHeader;
    // Start of a run of cbSequenceHeader bytes: a 12-byte header needs a block of 96 + 12 = 108
    // bytes, whatever sizeof says.
    BYTE bSequenceHeader[1];
};
static_assert(offsetof(MPEG1VIDEOINFO, bSequenceHeader) == 96);

struct MPEG2VIDEOINFO {
    VIDEOINFOHEADER2 hdr;
    DWORD dwStartTimeCode;
    DWORD cbSequenceHeader;
    DWORD dwProfile;
    DWORD dwLevel;
    DWORD dwFlags;
    // Also a run of variable length; the array is in DWORDs, but cbSequenceHeader counts bytes.
    DWORD dwSequenceHeader[1];
};
static_assert(offsetof(MPEG2VIDEOINFO, dwSequenceHeader) == 132);

constexpr WORD WAVE_FORMAT_ADPCM = 2;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr WORD WAVE_FORMAT_ALAW = 6;
constexpr WORD WAVE_FORMAT_MULAW = 7;
constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x55;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 1)
struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    union {
        WORD wValidBitsPerSample;
        WORD wSamplesPerBlock;
        WORD wReserved;
    } Samples;
    DWORD dwChannelMask;
    // Tells the actual sample format, as Format.wFormatTag holds only WAVE_FORMAT_EXTENSIBLE.
    // Format.cbSize must cover the extra 40 - 18 = 22 bytes.
    GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18 && offsetof(WAVEFORMATEX, cbSize) == 16);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40 &&
              offsetof(WAVEFORMATEXTENSIBLE, SubFormat) == 24);
