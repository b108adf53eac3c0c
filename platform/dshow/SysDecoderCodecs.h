#pragma once
// The codecs each decoder class of the runtime stands for. A named decoder (DV, MJPEG, MPEG-1/2,
// the MPEG-4 family, Windows Media video, Vorbis, AC-3) takes only the codecs its name stands
// for, as a splitter takes only its own container, so that an input chain trying decoders in
// order finds the one that really is the stream's. The general decoders (the AVI decompressor
// and the ICM handler, which stand for every codec installed on the machine, and the audio
// decoders that stood for every installed audio codec) take any stream FFmpeg decodes. Plain
// data; any thread.
#include "platform/av/FormatMap.h"
#include "platform/com/Unknown.h"

// Our Vorbis and AC-3 decoders (FFmpeg's vorbis and ac3), under the class ids by which the
// Ogg and AC-3 input chains create their decoders.
DEFINE_GUID(CLSID_SysVorbisDecoder, 0x02391F44, 0x2767, 0x4E6A, 0xA4, 0x84, 0x9B, 0x47, 0xB5, 0x06,
            0xF3, 0xA4);
DEFINE_GUID(CLSID_SysAc3Decoder, 0xA753A1EC, 0x973E, 0x4718, 0xAF, 0x8E, 0xA3, 0xF5, 0x54, 0xD4,
            0x5C, 0x44);

// Whether the decoder class `decoder` (a decoder filter's class id, or a DMO's inside the DMO
// wrapper) takes a stream of `codec`. A class not listed as named is general.
bool SysDecoderTakesCodec(REFCLSID decoder, AVCodecID codec);
