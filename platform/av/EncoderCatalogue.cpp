/*
 * Builds the list of offered encoders from a fixed table of candidates and finds entries by
 * friendly name. A candidate is kept when FFmpeg has the encoder and FormatMap knows a code for
 * what it writes; uncompressed video is kept without one. The list is made on the first call and
 * not changed afterwards.
 */
#include "platform/av/EncoderCatalogue.h"

#include "platform/av/AvHandles.h"

namespace av {
namespace {

// One possible entry: `name` is what FindEncoderByName compares, `encoder` what FFmpeg is asked
// for. The order of the rows becomes the order of the catalogue.
struct Candidate {
    MediaKind kind;
    const char* name;
    const char* encoder;
};

// Named for the format each encoder writes. Where the system's tables look a compressor up by a
// name and FFmpeg writes that very format, that name is used.
const Candidate kCandidates[] = {
    {MediaKind::Video, "DV Video Encoder", "dvvideo"},
    {MediaKind::Video, "MJPEG Compressor", "mjpeg"},
    {MediaKind::Video, "Microsoft Video 1", "msvideo1"},
    {MediaKind::Video, "Cinepak", "cinepak"},
    {MediaKind::Video, "MPEG-4 Part 2 Video", "mpeg4"},
    {MediaKind::Video, "MPEG-4 Version 3 Video (MP43)", "msmpeg4"},
    {MediaKind::Video, "MPEG-4 Version 2 Video (MP42)", "msmpeg4v2"},
    {MediaKind::Video, "Windows Media Video 7", "wmv1"},
    {MediaKind::Video, "Windows Media Video 8", "wmv2"},
    {MediaKind::Video, "H.264 Video", "libx264"},
    {MediaKind::Video, "MPEG-1 Video", "mpeg1video"},
    {MediaKind::Video, "MPEG-2 Video", "mpeg2video"},
    {MediaKind::Video, "HuffYUV Lossless Video", "huffyuv"},
    {MediaKind::Video, "FFV1 Lossless Video", "ffv1"},
    {MediaKind::Video, "Uncompressed Video", "rawvideo"}, // 24-bit RGB pictures as they are
    {MediaKind::Audio, "PCM", "pcm_s16le"},
    {MediaKind::Audio, "MPEG Layer-3", "libmp3lame"},
    {MediaKind::Audio, "MPEG Layer-2", "mp2"},
    {MediaKind::Audio, "CCITT A-Law", "pcm_alaw"},
    {MediaKind::Audio, "CCITT u-Law", "pcm_mulaw"},
    {MediaKind::Audio, "Microsoft ADPCM", "adpcm_ms"},
    {MediaKind::Audio, "IMA ADPCM", "adpcm_ima_wav"},
    {MediaKind::Audio, "Windows Media Audio V1", "wmav1"},
    {MediaKind::Audio, "Windows Media Audio V2", "wmav2"},
    {MediaKind::Audio, "Vorbis Encoder", "libvorbis"},
    {MediaKind::Audio, "AC-3 Audio", "ac3"},
};

} // namespace

const std::vector<EncoderEntry>& EncoderCatalogue()
{
    // A local static is initialised once even if several threads arrive together, and the entries
    // then stay where they are, so pointers to them remain valid.
    static const std::vector<EncoderEntry> table = [] {
        std::vector<EncoderEntry> entries;
        for (const Candidate& c : kCandidates) {
            const AVCodec* codec = avcodec_find_encoder_by_name(c.encoder);
            // Builds of FFmpeg differ: one without libx264, for example, simply yields no "H.264
            // Video" entry.
            if (!codec)
                continue;
            EncoderEntry e;
            e.kind = c.kind;
            e.name = c.name;
            e.encoder = c.encoder;
            // Only the code that fits the kind is looked up; the other stays 0. The codec's id
            // decides, not the encoder's name: "msmpeg4" has the id of version 3 and so gets MP43.
            if (c.kind == MediaKind::Video)
                e.fourCC = FourCCFromVideoCodec(codec->id);
            else
                e.formatTag = TagFromAudioCodec(codec->id);
            // Uncompressed RGB has no FourCC of its own (BI_RGB is 0).
            if (e.fourCC || e.formatTag || codec->id == AV_CODEC_ID_RAWVIDEO)
                entries.push_back(std::move(e));
        }
        return entries;
    }();
    return table;
}

// The comparison is exact, including case. The result points into the static table and must not be
// freed.
const EncoderEntry* FindEncoderByName(const std::string& name)
{
    for (const EncoderEntry& e : EncoderCatalogue())
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace av
