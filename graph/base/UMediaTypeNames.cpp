/*
 * Maps media type codes to display names and back through three constant tables. Each getter wraps
 * its row array as a pointer and a count, and FindName and FindCode scan whichever table they are
 * given from the first row. Nothing is allocated or changed, so tables and names stay valid for
 * the whole run.
 */
#include "graph/base/UMediaTypeNames.h"

#include <cstring>

// The rows are constant-initialised arrays, so they are ready before any static constructor of
// any library runs. "\xC2\xAE" is the registered-trademark sign in UTF-8, the ANSI code page here.
namespace {

// Row order matters: kSplitterMpeg2 stands before kSplitterMpeg2Demux, so looking up "MPEG-2
// Video" gives kSplitterMpeg2, and the demux code cannot be reached by name.
constexpr SMediaTypeName kSplitterRows[] = {
    {kSplitterAvi, "AVI"},
    {kSplitterMpeg1, "MPEG-1 Video"},
    {kSplitterMpeg2, "MPEG-2 Video"},
    {kSplitterMpeg2Demux, "MPEG-2 Video"},
    {kSplitterWindowsMedia, "Windows Media Video"},
    {kSplitterWav, "WAV Audio"},
    {kSplitterQuickTime, "QuickTime Video"},
    {kSplitterRealVideo, "RealVideo"},
    {kSplitterDvCamcorder, "DV Camcorder"},
    {kSplitterAnalogVideo, "Analog Video"},
    {kSplitterMidi, "MIDI Audio"},
    {kSplitterMod, "MOD Audio"},
};

// FindCode needs these spellings exactly, down to "(R)" in one Indeo row and the UTF-8 sign in the
// others. The space after \xAE also ends the hex escape.
constexpr SMediaTypeName kVideoCodecRows[] = {
    {kVideoCinepak, "Cinepak Codec by Radius"},
    {kVideoDivx, "DivX Codec 4.12"},
    {kVideoDv, "DV Video Encoder"},
    {kVideoIndeo32, "Intel Indeo(R) Video R3.2"},
    {kVideoIndeo4, "Intel Indeo\xC2\xAE Video 4.5"},
    {kVideoIndeo5, "Indeo\xC2\xAE video 5.10"},
    {kVideoMsRle, "Microsoft RLE"},
    {kVideoMsVideo1, "Microsoft Video 1"},
    {kVideoMjpeg, "MJPEG Compressor"},
    {kVideoScreenCapture, "TechSmith Screen Capture Codec"},
};

constexpr SMediaTypeName kAudioCodecRows[] = {
    {kAudioPcm, "PCM"},
    {kAudioAcelpNet, "ACELP.net"},
    {kAudioALaw, "CCITT A-Law"},
    {kAudioMuLaw, "CCITT u-Law"},
    {kAudioTrueSpeech, "DSP Group TrueSpeech(TM)"},
    {kAudioMsAdpcm, "Microsoft ADPCM"},
    {kAudioG7231, "Microsoft G.723.1"},
    {kAudioMobileVoice, "Mobile Voice"},
    {kAudioMp3, "MPEG Layer-3"},
    {kAudioWmaV2, "Windows Media Audio V2"},
    {kAudioWindowsMediaSpeech, "WM Speech Encoder DMO"},
    {kAudioOggVorbis, "Vorbis Encoder"},
};

// N is deduced from the array, so the count follows the rows when one is added.
template <int N>
constexpr SMediaTypeTable TableOf(const SMediaTypeName (&rows)[N])
{
    return SMediaTypeTable{rows, N};
}

} // namespace

SMediaTypeTable UMediaTypeNames::GetSplitterTable() { return TableOf(kSplitterRows); }
SMediaTypeTable UMediaTypeNames::GetVideoCodecTable() { return TableOf(kVideoCodecRows); }
SMediaTypeTable UMediaTypeNames::GetAudioCodecTable() { return TableOf(kAudioCodecRows); }

const char* UMediaTypeNames::FindName(const SMediaTypeTable& table, LONG code)
{
    for (int i = 0; i < table.count; ++i) {
        if (table.rows[i].code == code)
            return table.rows[i].name;
    }
    // A miss gives an empty text rather than null, so callers can use the result as a string
    // directly.
    return "";
}

LONG UMediaTypeNames::FindCode(const SMediaTypeTable& table, const char* name)
{
    // strcmp must not be given null, so this check comes first.
    if (name == nullptr)
        return 0;
    for (int i = 0; i < table.count; ++i) {
        if (std::strcmp(table.rows[i].name, name) == 0)
            return table.rows[i].code;
    }
    return 0;
}
