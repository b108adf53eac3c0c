/*
 * Opens a file through FFmpeg and reduces it to one plain record: each video or audio stream is
 * counted, but only the first of its kind supplies the codec, size and rate facts. The strings are
 * copied, so the record outlives the input, which closes on return.
 */
#include "platform/av/MediaFacts.h"

#include "platform/av/AvHandles.h"

namespace av {

std::optional<MediaFacts> ReadMediaFacts(const std::string& path)
{
    InputFormat input = OpenInput(path);
    if (!input)
        return std::nullopt;
    MediaFacts facts;
    facts.container = input->iformat->name;
    // FFmpeg counts this duration in AV_TIME_BASE units, microseconds: 2500000 becomes 2.5 s. An
    // unknown length keeps the default 0.
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0)
        facts.durationSeconds = static_cast<double>(input->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        const char* codec = avcodec_get_name(parameters->codec_id);
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
            // The count is tested before it is raised, so later video streams add to it without
            // overwriting the first one's facts.
            if (facts.videoStreams++ == 0) {
                facts.videoCodec = codec;
                facts.width = parameters->width;
                facts.height = parameters->height;
                // The container's base rate; the average is skewed by how the last frame's length
                // is stored.
                const AVRational rate =
                    stream->r_frame_rate.num ? stream->r_frame_rate : stream->avg_frame_rate;
                facts.frameRate = rate.num && rate.den ? av_q2d(rate) : 0;
            }
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            if (facts.audioStreams++ == 0) {
                facts.audioCodec = codec;
                facts.sampleRate = parameters->sample_rate;
                facts.channels = parameters->ch_layout.nb_channels;
            }
        }
    }
    return facts;
}

} // namespace av
