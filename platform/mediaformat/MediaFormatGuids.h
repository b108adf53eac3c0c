#pragma once
// The identifiers of media formats that the media runtime and the Windows Media runtime share:
// major types, subtypes and format types, with their documented values, and the FourCC subtypes.
// Header only: every module that names a media type includes it without linking anything more.
#include <cstring>

#include "platform/com/Unknown.h"

// A subtype of the FourCC base: the FourCC (or wave format tag) in the first field.
#define KT_FOURCC_GUID(name, fourcc)                                                               \
    DEFINE_GUID(name, fourcc, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71)
// A GUID of the E436 family of the runtime's own types and classes.
#define KT_E436_GUID(name, l)                                                                      \
    DEFINE_GUID(name, l, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70)

// Major types.
KT_FOURCC_GUID(MEDIATYPE_Video, 0x73646976);       // 'vids'
KT_FOURCC_GUID(MEDIATYPE_Audio, 0x73647561);       // 'auds'
KT_FOURCC_GUID(MEDIATYPE_Text, 0x73747874);        // 'txts'
KT_FOURCC_GUID(MEDIATYPE_Interleaved, 0x73766169); // 'iavs'
KT_E436_GUID(MEDIATYPE_Stream, 0xE436EB83);

// Subtypes: uncompressed video.
KT_E436_GUID(MEDIASUBTYPE_RGB8, 0xE436EB7A);
KT_E436_GUID(MEDIASUBTYPE_RGB565, 0xE436EB7B);
KT_E436_GUID(MEDIASUBTYPE_RGB555, 0xE436EB7C);
KT_E436_GUID(MEDIASUBTYPE_RGB24, 0xE436EB7D);
KT_E436_GUID(MEDIASUBTYPE_RGB32, 0xE436EB7E);
DEFINE_GUID(MEDIASUBTYPE_ARGB32, 0x773C9AC0, 0x3274, 0x11D0, 0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C,
            0x1A, 0x01);
KT_FOURCC_GUID(MEDIASUBTYPE_AYUV, 0x56555941);
KT_FOURCC_GUID(MEDIASUBTYPE_UYVY, 0x59565955);
KT_FOURCC_GUID(MEDIASUBTYPE_Y411, 0x31313459);
KT_FOURCC_GUID(MEDIASUBTYPE_Y211, 0x31313259);
KT_FOURCC_GUID(MEDIASUBTYPE_YUY2, 0x32595559);
KT_FOURCC_GUID(MEDIASUBTYPE_YVYU, 0x55595659);
KT_FOURCC_GUID(MEDIASUBTYPE_IF09, 0x39304649);
KT_FOURCC_GUID(MEDIASUBTYPE_IYUV, 0x56555949);
KT_FOURCC_GUID(MEDIASUBTYPE_YV12, 0x32315659);
KT_FOURCC_GUID(MEDIASUBTYPE_YVU9, 0x39555659);
KT_FOURCC_GUID(MEDIASUBTYPE_dvsd, 0x64737664);
KT_FOURCC_GUID(MEDIASUBTYPE_MJPG, 0x47504A4D);
// Subtypes: audio.
KT_FOURCC_GUID(MEDIASUBTYPE_PCM, 0x00000001);
KT_FOURCC_GUID(MEDIASUBTYPE_IEEE_FLOAT, 0x00000003);
#define KSDATAFORMAT_SUBTYPE_PCM MEDIASUBTYPE_PCM
#define KSDATAFORMAT_SUBTYPE_IEEE_FLOAT MEDIASUBTYPE_IEEE_FLOAT
// Subtypes: streams of containers.
KT_E436_GUID(MEDIASUBTYPE_MPEG1Packet, 0xE436EB80);
KT_E436_GUID(MEDIASUBTYPE_MPEG1Payload, 0xE436EB81);
KT_E436_GUID(MEDIASUBTYPE_MPEG1System, 0xE436EB84);
KT_E436_GUID(MEDIASUBTYPE_MPEG1VideoCD, 0xE436EB85);
KT_E436_GUID(MEDIASUBTYPE_MPEG1Video, 0xE436EB86);
KT_E436_GUID(MEDIASUBTYPE_MPEG1Audio, 0xE436EB87);
KT_E436_GUID(MEDIASUBTYPE_Avi, 0xE436EB88);
KT_E436_GUID(MEDIASUBTYPE_QTMovie, 0xE436EB89);
KT_E436_GUID(MEDIASUBTYPE_WAVE, 0xE436EB8B);
// Ogg and ASF streams carry subtypes of this runtime's own (no other filter looks for them).
DEFINE_GUID(MEDIASUBTYPE_OggStream, 0x5A1C0B2E, 0x6F43, 0x4D1B, 0x9C, 0x7E, 0x31, 0xB0, 0x4A, 0x8D,
            0x2F, 0x61);
DEFINE_GUID(MEDIASUBTYPE_AsfStream, 0x5A1C0B2F, 0x6F43, 0x4D1B, 0x9C, 0x7E, 0x31, 0xB0, 0x4A, 0x8D,
            0x2F, 0x61);
DEFINE_GUID(MEDIASUBTYPE_MPEG2_PROGRAM, 0xE06D8022, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F,
            0x6C, 0xBB, 0xEA);
DEFINE_GUID(MEDIASUBTYPE_MPEG2_TRANSPORT, 0xE06D8023, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F,
            0x6C, 0xBB, 0xEA);
DEFINE_GUID(MEDIASUBTYPE_MPEG2_VIDEO, 0xE06D8026, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F,
            0x6C, 0xBB, 0xEA);
DEFINE_GUID(MEDIASUBTYPE_DOLBY_AC3, 0xE06D802C, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C,
            0xBB, 0xEA);

// Format types.
DEFINE_GUID(FORMAT_None, 0x0F6417D6, 0xC318, 0x11D0, 0xA4, 0x3F, 0x00, 0xA0, 0xC9, 0x22, 0x31,
            0x96);
DEFINE_GUID(FORMAT_VideoInfo, 0x05589F80, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59,
            0x5A);
DEFINE_GUID(FORMAT_WaveFormatEx, 0x05589F81, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55,
            0x59, 0x5A);
DEFINE_GUID(FORMAT_MPEGVideo, 0x05589F82, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59,
            0x5A);
DEFINE_GUID(FORMAT_DvInfo, 0x05589F84, 0xC356, 0x11CE, 0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59,
            0x5A);
DEFINE_GUID(FORMAT_VideoInfo2, 0xF72A76A0, 0xEB0A, 0x11D0, 0xAC, 0xE4, 0x00, 0x00, 0xC0, 0xCC, 0x16,
            0xBA);
DEFINE_GUID(FORMAT_MPEG2Video, 0xE06D80E3, 0xDB46, 0x11CF, 0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB,
            0xEA);

// The media subtype of a FourCC: the FourCC in Data1 of the FourCC base GUID.
constexpr GUID FourCCMediaSubtype(DWORD fourcc)
{
    return GUID{fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}
// True for a GUID of the FourCC base (compressed AVI and wave-tag subtypes).
inline bool IsFourCCMediaSubtype(REFGUID subtype)
{
    const GUID base = FourCCMediaSubtype(0);
    return subtype.Data2 == base.Data2 && subtype.Data3 == base.Data3 &&
           std::memcmp(subtype.Data4, base.Data4, sizeof base.Data4) == 0;
}
