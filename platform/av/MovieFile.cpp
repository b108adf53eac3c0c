/*
 * Opens a movie just long enough to copy its facts into a MovieFile, then closes it again. Open
 * gets the demuxer from OpenMovieInput, has DescribeTrack turn each stream into a MovieTrack, and
 * keeps the longest duration it meets. Nothing is decoded for the tracks here: a track is judged
 * by its stated sizes and by whether FFmpeg has a decoder for it.
 */
#include "platform/av/MovieFile.h"

#include <algorithm>
#include <cstring>

#include "platform/av/FormatMap.h"
#include "platform/av/MovieInput.h"

namespace av {
namespace {

constexpr double kDefaultFrameRate = 25.0;
constexpr double kMaxFrameRate = 1000.0;

// The signs are tested first, so an unset rate such as 0/0 is turned down before av_q2d divides.
bool ValidRate(AVRational rate)
{
    return rate.num > 0 && rate.den > 0 && av_q2d(rate) > 0 && av_q2d(rate) <= kMaxFrameRate;
}

// Tries the stated average, then the base rate, then a rate worked out from the length: 300 frames
// in 100000000 units (10 s) give 300 * 10000000 / 100000000 = 30.
double FrameRateOf(const AVStream* stream, int64_t frameCount, int64_t duration)
{
    if (ValidRate(stream->avg_frame_rate))
        return av_q2d(stream->avg_frame_rate);
    if (ValidRate(stream->r_frame_rate))
        return av_q2d(stream->r_frame_rate);
    // A movie of zero length states no rate: the default stands in rather than a division by 0.
    if (frameCount > 0 && duration > 0) {
        const double rate = static_cast<double>(frameCount) * kUnitsPerSecond / duration;
        if (rate > 0 && rate <= kMaxFrameRate)
            return rate;
    }
    return kDefaultFrameRate;
}

void DescribeTrack(const AVFormatContext* input, const AVStream* stream, MovieTrack* track)
{
    const AVCodecParameters* p = stream->codecpar;
    track->index = stream->index;
    track->codecName = avcodec_get_name(p->codec_id);
    // The track's own length wins over the container's. 6000 ticks of 1/600 s become 100000000
    // units.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        track->duration = av_rescale_q(stream->duration, stream->time_base, {1, kUnitsPerSecond});
    else if (input->duration != AV_NOPTS_VALUE && input->duration > 0)
        track->duration = av_rescale_q(input->duration, AV_TIME_BASE_Q, {1, kUnitsPerSecond});
    const bool hasDecoder = avcodec_find_decoder(p->codec_id) != nullptr;
    // Cover art is a video stream to FFmpeg; the disposition test sends it to the last branch, so
    // it is listed but not decodable.
    if (p->codec_type == AVMEDIA_TYPE_VIDEO &&
        !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        track->kind = MediaKind::Video;
        track->width = p->width;
        track->height = p->height;
        track->frameCount = stream->nb_frames > 0 ? stream->nb_frames : 0;
        // Needs frameCount and duration already filled in, as both feed the fallback rate.
        track->frameRate = FrameRateOf(stream, track->frameCount, track->duration);
        if (!UsablePictureSize(p->width, p->height))
            track->problem = "unusable picture size";
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
        track->kind = MediaKind::Audio;
        track->sampleRate = p->sample_rate;
        track->channels = p->ch_layout.nb_channels;
        if (p->sample_rate <= 0 || p->sample_rate > kMaxMovieSampleRate)
            track->problem = "unusable sample rate";
        else if (track->channels <= 0 || track->channels > kMaxMovieChannels)
            track->problem = "unusable channel count";
    } else {
        track->problem = "neither video nor sound";
    }
    // A problem found above is kept; the missing decoder is reported only for a track that is
    // otherwise usable.
    if (track->problem.empty() && !hasDecoder)
        track->problem = "no decoder for " + track->codecName;
    track->decodable = track->problem.empty();
}

} // namespace

MovieFile::~MovieFile() = default;

std::unique_ptr<MovieFile> MovieFile::Open(const std::string& path, std::string* error)
{
    MovieInput movie;
    if (!OpenMovieInput(path, &movie, error))
        return nullptr;
    std::unique_ptr<MovieFile> file(new MovieFile);
    const AVFormatContext* input = movie.input.get();
    file->mDemuxerName = input->iformat->name;
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0)
        file->mDuration = av_rescale_q(input->duration, AV_TIME_BASE_Q, {1, kUnitsPerSecond});
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        MovieTrack track;
        DescribeTrack(input, input->streams[i], &track);
        // A track may outlast what the container states, so the movie is as long as the longest of
        // them.
        file->mDuration = std::max(file->mDuration, track.duration);
        file->mTracks.push_back(std::move(track));
    }
    return file;
}

} // namespace av
