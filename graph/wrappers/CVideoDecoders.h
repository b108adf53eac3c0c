#pragma once
// The video decoder wrappers: one class per decoder the input chains may put after a
// splitter's video pin, each a CVideoDecoderFilter ("Video In", "Video Out") that differs only
// in what it creates: a filter by class id, or a DirectX Media Object inside the DMO wrapper.
// System decoders offer the DirectX download when missing; the others fail silently. Thread of
// the graph; never copied.
#include "graph/wrappers/CVideoDecoderFilter.h"

DEFINE_GUID(kClsidAviDecompressor, 0xCF49D4E0, 0x1115, 0x11CE, 0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B,
            0xA7, 0x70);
DEFINE_GUID(kClsidDivxDecoder, 0x78766964, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B,
            0x71);
DEFINE_GUID(kClsidDivxMpeg4Decoder, 0x82CCD3E0, 0xF71A, 0x11D0, 0x9F, 0xE5, 0x00, 0x60, 0x97, 0x78,
            0xAA, 0xAA);
DEFINE_GUID(kClsidDvVideoDecoder, 0xB1B77C00, 0xC3E4, 0x11CF, 0xAF, 0x79, 0x00, 0xAA, 0x00, 0xB6,
            0x7A, 0x42);
DEFINE_GUID(kClsidFfdMpeg4Decoder, 0x04FE9017, 0xF873, 0x410E, 0x87, 0x1E, 0xAB, 0x91, 0x66, 0x1A,
            0x4E, 0xF7);
DEFINE_GUID(kClsidIndeo4Decoder, 0x31345649, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38,
            0x9B, 0x71);
DEFINE_GUID(kClsidIndeo5Decoder, 0x30355649, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38,
            0x9B, 0x71);
DEFINE_GUID(kClsidInterVideoDecoder, 0x0246CA20, 0x776D, 0x11D2, 0x80, 0x10, 0x00, 0x10, 0x4B, 0x9B,
            0x85, 0x92);
DEFINE_GUID(kClsidMjpegDecompressor, 0x301056D0, 0x6DFF, 0x11D2, 0x9E, 0xEB, 0x00, 0x60, 0x08, 0x03,
            0x9E, 0x37);
DEFINE_GUID(kClsidMpegVideoDecoder, 0xFEB50740, 0x7BEF, 0x11CE, 0x9B, 0xD9, 0x00, 0x00, 0xE2, 0x02,
            0x59, 0x9C);
DEFINE_GUID(kClsidMpeg2VideoDecoder, 0x9BC1B781, 0x85E3, 0x11D2, 0x98, 0xD0, 0x00, 0x80, 0xC8, 0x4E,
            0x9C, 0x39);
DEFINE_GUID(kClsidMpeg4VideoDecoder, 0x82CCD3E0, 0xF71A, 0x11D0, 0x9F, 0xE5, 0x00, 0x60, 0x97, 0x78,
            0xEA, 0x66);
DEFINE_GUID(kClsidMpeg4DecoderDmo, 0xF371728A, 0x6052, 0x4D47, 0x82, 0x7C, 0xD0, 0x39, 0x33, 0x5D,
            0xFE, 0x0A);
DEFINE_GUID(kClsidMpeg43DecoderDmo, 0xCBA9E78B, 0x49A3, 0x49EA, 0x93, 0xD4, 0x6B, 0xCB, 0xA8, 0xC4,
            0xDE, 0x07);
DEFINE_GUID(kClsidMpeg4sDecoderDmo, 0x2A11BAE2, 0xFE6E, 0x4249, 0x86, 0x4B, 0x9E, 0x9E, 0xD6, 0xE8,
            0xDB, 0xC2);
DEFINE_GUID(kClsidWmVideoDecoder, 0x4FACBBA1, 0xFFD8, 0x4CD7, 0x82, 0x28, 0x61, 0xE2, 0xF6, 0x5C,
            0xB1, 0xAE);
DEFINE_GUID(kClsidWmVideoDecoder8, 0x521FB373, 0x7654, 0x49F2, 0xBD, 0xB1, 0x0C, 0x6E, 0x66, 0x60,
            0x71, 0x4F);
DEFINE_GUID(kClsidWmVideoDecoderDmo, 0x82D353DF, 0x90BD, 0x4382, 0x8B, 0xC2, 0x3F, 0x61, 0x92, 0xB7,
            0x6E, 0x34);
DEFINE_GUID(kClsidXvidMpeg4Decoder, 0x64697678, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38,
            0x9B, 0x71);
DEFINE_GUID(kDmoCategoryVideoDecoder, 0x4A69B442, 0x28BE, 0x4991, 0x96, 0x9C, 0xB5, 0x00, 0xAD,
            0xF5, 0xD8, 0xA8);

// A video decoder of one class id. dmo: the class id names a DMO made inside the DMO wrapper.
class CClassVideoDecoder : public CVideoDecoderFilter {
public:
    CClassVideoDecoder(CDirectShowGraph* graph, const char* name, REFCLSID clsid, bool system,
                       bool dmo);
    virtual ~CClassVideoDecoder();
};

#define KT_VIDEO_DECODER(Class)                                                                    \
    class Class : public CClassVideoDecoder {                                                      \
    public:                                                                                        \
        Class(CDirectShowGraph* graph, const char* name);                                          \
        virtual ~Class();                                                                          \
    }

KT_VIDEO_DECODER(CAviDecoder);
KT_VIDEO_DECODER(CDivxDecoder);
KT_VIDEO_DECODER(CDivxMpeg4Decoder);
KT_VIDEO_DECODER(CDvDecoder);
KT_VIDEO_DECODER(CffdMpeg4Decoder);
KT_VIDEO_DECODER(CIndeo32Decoder); // the same filter as CIndeo44Decoder
KT_VIDEO_DECODER(CIndeo44Decoder);
KT_VIDEO_DECODER(CIndeo51Decoder);
KT_VIDEO_DECODER(CInterVideoDecoder); // both pins found by the tag "Video"
KT_VIDEO_DECODER(CMjpegDecoder);
KT_VIDEO_DECODER(CMpeg1Decoder);
KT_VIDEO_DECODER(CMpeg2Decoder);
KT_VIDEO_DECODER(CMpeg4Decoder);
KT_VIDEO_DECODER(CMpeg4DecoderDmo);
KT_VIDEO_DECODER(CMpeg43DecoderDmo);
KT_VIDEO_DECODER(CMpeg4sDecoderDmo);
KT_VIDEO_DECODER(CWMVideoDecoder);
KT_VIDEO_DECODER(CWMVideoDecoder8);
KT_VIDEO_DECODER(CWMVideoDecoderDmo);
KT_VIDEO_DECODER(CXvidMpeg4Decoder);

#undef KT_VIDEO_DECODER
