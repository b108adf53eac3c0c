#include "platform/dshow/SysDecoderCodecs.h"

#include <algorithm>
#include <iterator>

#include "platform/dshow/DShowGuids.h"

namespace {

// The decoder DMOs the DMO wrapper may be asked for, by what they decode.
DEFINE_GUID(kDmoMpeg4Decoder, 0xF371728A, 0x6052, 0x4D47, 0x82, 0x7C, 0xD0, 0x39, 0x33, 0x5D, 0xFE,
            0x0A); // Microsoft MPEG-4 versions 1 and 2
DEFINE_GUID(kDmoMpeg43Decoder, 0xCBA9E78B, 0x49A3, 0x49EA, 0x93, 0xD4, 0x6B, 0xCB, 0xA8, 0xC4, 0xDE,
            0x07); // Microsoft MPEG-4 version 3
DEFINE_GUID(kDmoMpeg4sDecoder, 0x2A11BAE2, 0xFE6E, 0x4249, 0x86, 0x4B, 0x9E, 0x9E, 0xD6, 0xE8, 0xDB,
            0xC2); // ISO MPEG-4 video: part 2, and part 10 (H.264)
DEFINE_GUID(kDmoWmVideoDecoder, 0x82D353DF, 0x90BD, 0x4382, 0x8B, 0xC2, 0x3F, 0x61, 0x92, 0xB7,
            0x6E, 0x34); // Windows Media video

struct NamedDecoder {
    const GUID* clsid;
    AVCodecID codecs[4]; // the rest AV_CODEC_ID_NONE
};

const NamedDecoder kNamedDecoders[] = {
    {&CLSID_DVVideoCodec, {AV_CODEC_ID_DVVIDEO}},
    {&CLSID_MjpegDec, {AV_CODEC_ID_MJPEG}},
    {&CLSID_CMpegVideoCodec, {AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO}},
    {&kDmoMpeg4Decoder, {AV_CODEC_ID_MSMPEG4V1, AV_CODEC_ID_MSMPEG4V2}},
    {&kDmoMpeg43Decoder, {AV_CODEC_ID_MSMPEG4V3}},
    {&kDmoMpeg4sDecoder, {AV_CODEC_ID_MPEG4, AV_CODEC_ID_H264}},
    {&kDmoWmVideoDecoder, {AV_CODEC_ID_WMV1, AV_CODEC_ID_WMV2, AV_CODEC_ID_WMV3, AV_CODEC_ID_VC1}},
    {&CLSID_SysVorbisDecoder, {AV_CODEC_ID_VORBIS}},
    {&CLSID_SysAc3Decoder, {AV_CODEC_ID_AC3}},
};

} // namespace

bool SysDecoderTakesCodec(REFCLSID decoder, AVCodecID codec)
{
    for (const NamedDecoder& named : kNamedDecoders)
        if (*named.clsid == decoder)
            return codec != AV_CODEC_ID_NONE &&
                   std::find(std::begin(named.codecs), std::end(named.codecs), codec) !=
                       std::end(named.codecs);
    return codec != AV_CODEC_ID_NONE;
}
