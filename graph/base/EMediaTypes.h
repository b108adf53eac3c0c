#pragma once
// The media kinds the whole system names: container types (ESplitterType), video and audio
// stream or codec types (EVideoType, EAudioType) and whether a compressor fits a container
// (EMuxSupport). The values are stored in settings files, conversion lists and "codecs.ini",
// so they never change. All four are 32-bit signed; values not listed are never produced.
#include <cstdint>

enum ESplitterType : int32_t {
    kSplitterDetect = 0, // to be chosen by the file's extension
    kSplitterAvi = 1,
    kSplitterMpeg1 = 2, // MPEG video; for an audio output, MP3
    kSplitterMpeg2 = 3,
    kSplitterWindowsMedia = 4, // Windows Media video or audio
    kSplitterWav = 5,
    kSplitterQuickTime = 6,
    kSplitterRealVideo = 7,
    kSplitterDvCamcorder = 8,
    kSplitterAnalogVideo = 9,
    kSplitterMidi = 10,
    kSplitterMod = 11,
    kSplitterWindowsMediaIcm = 12, // the Windows Media reader with the ICM and ACM handlers
    kSplitterMpeg2Demux = 14,      // MPEG-2 through the demultiplexer; shares the name of 3
    kSplitterOgg = 1000,
    kSplitterAc3 = 1001,
};

enum EVideoType : int32_t {
    kVideoDetect = 0, // the input chain tries its decoders
    kVideoNone = 1,   // no video stream
    kVideoUncompressed = 2,
    kVideoAviDecompressor = 3,
    kVideoDivx = 4,
    kVideoDv = 5,
    kVideoIndeo32 = 6,
    kVideoIndeo4 = 7,
    kVideoIndeo5 = 8,
    kVideoMjpeg = 9,
    kVideoMpeg1 = 10,
    kVideoMpeg2 = 11,
    kVideoMpeg4 = 12,
    kVideoWindowsMedia = 13,
    kVideoCinepak = 14,
    kVideoMsRle = 15,
    kVideoMsVideo1 = 16,
    kVideoMpeg4Dmo = 17,
    kVideoMpeg43Dmo = 18,
    kVideoMpeg4sDmo = 19,
    kVideoScreenCapture = 1010,
    kVideoInterVideo = 1020,
    kVideoFfdMpeg4 = 1021,
    kVideoDivxMpeg4 = 1022,
    kVideoXvidMpeg4 = 1023,
};

enum EAudioType : int32_t {
    kAudioDetect = 0,
    kAudioNone = 1, // no audio stream
    kAudioPcm = 2,
    kAudioAcm = 3, // compressed audio decoded through the ACM
    kAudioMp3 = 4,
    kAudioMpeg = 5,
    kAudioWindowsMedia = 6,
    kAudioWindowsMediaSpeech = 7,
    kAudioAcm2 = 8, // a second ACM code, decoded like 3
    kAudioALaw = 9,
    kAudioMuLaw = 10,
    kAudioTrueSpeech = 11,
    kAudioMsAdpcm = 12,
    kAudioG7231 = 13,
    kAudioMobileVoice = 14,
    kAudioWmaV2 = 15,
    kAudioAcelpNet = 16,
    kAudioOggVorbis = 1000,
    kAudioAc3 = 1001,
    kAudioInterVideo = 1020,
};

enum EMuxSupport : int32_t {
    kMuxNotTested = 0,
    kMuxSupported = 1,
    kMuxNotSupported = 2, // also the answer for containers a compressor does not track
};
