#pragma once
// The audio decoder wrappers: one class per decoder the input chains may put after a
// splitter's audio pin (the ACM wrapper among them, which decodes whatever an ACM codec
// reads), each a CAudioDecoderFilter ("Audio In", "Audio Out") that differs only in what it
// creates: a filter by class id, or a DMO inside the DMO wrapper. System decoders offer the
// DirectX download when missing; the others fail silently. Thread of the graph; never copied.
#include "graph/wrappers/CAudioDecoderFilter.h"

DEFINE_GUID(kClsidAc3AudioDecoder, 0xA753A1EC, 0x973E, 0x4718, 0xAF, 0x8E, 0xA3, 0xF5, 0x54, 0xD4,
            0x5C, 0x44);
DEFINE_GUID(kClsidAceLpNetDecoder, 0x4009F700, 0xAEBA, 0x11D1, 0x83, 0x44, 0x00, 0xC0, 0x4F, 0xB9,
            0x2E, 0xB7);
DEFINE_GUID(kClsidAcmWrapper, 0x6A08CF80, 0x0E18, 0x11CF, 0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97,
            0x67);
DEFINE_GUID(kClsidInterVideoAudioDecoder, 0x7E2E0DC1, 0x31FD, 0x11D2, 0x9C, 0x21, 0x00, 0x10, 0x4B,
            0x38, 0x01, 0xF6);
DEFINE_GUID(kClsidMp3AudioDecoder, 0x38BE3000, 0xDBF4, 0x11D0, 0x86, 0x0E, 0x00, 0xA0, 0x24, 0xCF,
            0xEF, 0x6D);
DEFINE_GUID(kClsidMpegAudioDecoder, 0x4A2286E0, 0x7BEF, 0x11CE, 0x9B, 0xD9, 0x00, 0x00, 0xE2, 0x02,
            0x59, 0x9C);
DEFINE_GUID(kClsidOggVorbisDecoder, 0x02391F44, 0x2767, 0x4E6A, 0xA4, 0x84, 0x9B, 0x47, 0xB5, 0x06,
            0xF3, 0xA4);
DEFINE_GUID(kClsidWmAudioDecoder, 0x22E24591, 0x49D0, 0x11D2, 0xBB, 0x50, 0x00, 0x60, 0x08, 0x32,
            0x00, 0x64);
DEFINE_GUID(kClsidWmAudioDecoderDmo, 0x2EEB4ADF, 0x4578, 0x4D10, 0xBC, 0xA7, 0xBB, 0x95, 0x5F, 0x56,
            0x32, 0x0A);
DEFINE_GUID(kClsidWmSpeechDecoderDmo, 0x874131CB, 0x4ECC, 0x443B, 0x89, 0x48, 0x74, 0x6B, 0x89,
            0x59, 0x5D, 0x20);
DEFINE_GUID(kDmoCategoryAudioDecoder, 0x57F2DB8B, 0xE6BB, 0x4513, 0x9D, 0x43, 0xDC, 0xD2, 0xA6,
            0x59, 0x31, 0x25);

// An audio decoder of one class id. dmo: the class id names a DMO made inside the DMO wrapper.
class CClassAudioDecoder : public CAudioDecoderFilter {
public:
    CClassAudioDecoder(CDirectShowGraph* graph, const char* name, REFCLSID clsid, bool system,
                       bool dmo);
    virtual ~CClassAudioDecoder();
};

#define KT_AUDIO_DECODER(Class)                                                                    \
    class Class : public CClassAudioDecoder {                                                      \
    public:                                                                                        \
        Class(CDirectShowGraph* graph, const char* name);                                          \
        virtual ~Class();                                                                          \
    }

KT_AUDIO_DECODER(CAc3AudioDecoder);
KT_AUDIO_DECODER(CAceLpNetAudioDecoder);
KT_AUDIO_DECODER(CAcmAudioDecoder);
KT_AUDIO_DECODER(CInterVideoAudioDecoder);
KT_AUDIO_DECODER(CMp3AudioDecoder);
KT_AUDIO_DECODER(CMpegAudioDecoder);
KT_AUDIO_DECODER(COggVorbisDecoder);
KT_AUDIO_DECODER(CWMAudioDecoder);
KT_AUDIO_DECODER(CWMAudioDecoderDmo);
KT_AUDIO_DECODER(CWMSpeechDecoderDmo);

#undef KT_AUDIO_DECODER
