/*
 * Defines the decoder wrappers from rows of a class id and two flags. Each concrete constructor
 * passes its row to CClassAudioDecoder, which stores it in inherited fields that describe what to
 * create. No decoder is created during construction; the pins come from CAudioDecoderFilter.
 */
#include "graph/wrappers/CAudioDecoders.h"

CClassAudioDecoder::CClassAudioDecoder(CDirectShowGraph* graph, const char* name, REFCLSID clsid,
                                       bool system, bool dmo)
    : CAudioDecoderFilter(graph, name)
{
    mClsid = clsid;
    mSystemComponent = system;
    mDmo = dmo;
    // Only a DMO gets a category here; for a plain filter the field keeps the base's value.
    if (dmo)
        mDmoCategory = kDmoCategoryAudioDecoder;
}

CClassAudioDecoder::~CClassAudioDecoder() = default;

// Defines both members the header's macro declares, so a class listed there needs a row here too.
#define KT_AUDIO_DECODER_BODY(Class, clsid, system, dmo)                                           \
    Class::Class(CDirectShowGraph* graph, const char* name)                                        \
        : CClassAudioDecoder(graph, name, clsid, system, dmo)                                      \
    {}                                                                                             \
    Class::~Class() = default;

// Named values keep the rows readable: both flags are bool, so swapping them would still compile.
constexpr bool kSystem = true;
constexpr bool kOther = false;
constexpr bool kDmo = true;
constexpr bool kFilter = false;

KT_AUDIO_DECODER_BODY(CAc3AudioDecoder, kClsidAc3AudioDecoder, kOther, kFilter)
KT_AUDIO_DECODER_BODY(CAceLpNetAudioDecoder, kClsidAceLpNetDecoder, kSystem, kFilter)
KT_AUDIO_DECODER_BODY(CAcmAudioDecoder, kClsidAcmWrapper, kSystem, kFilter)
KT_AUDIO_DECODER_BODY(CInterVideoAudioDecoder, kClsidInterVideoAudioDecoder, kOther, kFilter)
KT_AUDIO_DECODER_BODY(CMp3AudioDecoder, kClsidMp3AudioDecoder, kSystem, kFilter)
KT_AUDIO_DECODER_BODY(CMpegAudioDecoder, kClsidMpegAudioDecoder, kSystem, kFilter)
KT_AUDIO_DECODER_BODY(COggVorbisDecoder, kClsidOggVorbisDecoder, kOther, kFilter)
KT_AUDIO_DECODER_BODY(CWMAudioDecoder, kClsidWmAudioDecoder, kSystem, kFilter)
KT_AUDIO_DECODER_BODY(CWMAudioDecoderDmo, kClsidWmAudioDecoderDmo, kSystem, kDmo)
KT_AUDIO_DECODER_BODY(CWMSpeechDecoderDmo, kClsidWmSpeechDecoderDmo, kSystem, kDmo)

#undef KT_AUDIO_DECODER_BODY
