/*
 * Opens movie files for reading and decodes single tracks of them. OpenMovieInput stacks a byte
 * source, an I/O context and a demuxer, and refuses data whose probed format is not a movie's.
 * MovieTrackDecoding builds on that: Open picks the stream and its decoder, then Receive moves
 * packets from demuxer to decoder until a frame comes out. Seek and ToUnits convert between the
 * track's time base and 100-ns units counted from the movie's origin. Open must succeed before the
 * other calls, which use the stream and decoder it sets.
 */
#include "platform/av/MovieInput.h"

#include <cstring>

namespace av {
namespace {

// The most data read while guessing the format, 1 MiB.
constexpr int kProbeBytes = 1 << 20;
constexpr AVRational kUnits = {1, 10000000};

} // namespace

// The whole name must match, including FFmpeg's comma-separated list for the QuickTime family;
// "mov" alone is not accepted.
bool IsMovieDemuxer(const char* name)
{
    if (name == nullptr)
        return false;
    static const char* const kNames[] = {
        "mov,mp4,m4a,3gp,3g2,mj2", "dv", "amr", "amrnb", "amrwb", "flic", "swf"};
    for (const char* known : kNames)
        if (std::strcmp(name, known) == 0)
            return true;
    return false;
}

// Each stage is stored in *movie as soon as it exists, so after a failure the destructor of
// MovieInput releases whatever was opened, in the right order.
bool OpenMovieInput(const std::string& path, MovieInput* movie, std::string* error)
{
    movie->source = OpenFileSource(path);
    if (!movie->source)
        return Fail(error, "cannot open " + path);
    if (movie->source->Size() == 0)
        return Fail(error, "no data");
    movie->io = MakeReadContext(movie->source.get());
    if (!movie->io)
        return Fail(error, "out of memory");
    const AVInputFormat* format = nullptr;
    // Probing hands the bytes it has read back to the I/O context, so the demuxer opened below
    // still starts at the beginning of the file.
    if (av_probe_input_buffer2(movie->io.get(), &format, "", nullptr, 0, kProbeBytes) < 0 ||
        format == nullptr)
        return Fail(error, "not a known format");
    // Only the movie formats: nothing else (a session description that would open network
    // streams among them) is read through this path.
    if (!IsMovieDemuxer(format->name))
        return Fail(error, std::string("not a movie (") + format->name + ")");
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr)
        return Fail(error, "out of memory");
    raw->pb = movie->io.get();
    // Tells FFmpeg that the I/O context belongs to the caller: closing the input leaves it alone,
    // and movie->io frees it.
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (int r = avformat_open_input(&raw, "", format, nullptr); r < 0) // frees raw on failure
        return Fail(error, "cannot read the movie: " + ErrorText(r));
    // From here movie->input owns the context; raw is only borrowed for the rest of the function.
    movie->input.reset(raw);
    // A QuickTime or MPEG-4 movie mostly states every track's format in its header; other
    // formats, and a header that leaves a picture size, a rate or a channel count out,
    // are probed by decoding a little (which costs a reader a few frames at each opening).
    bool described = std::strcmp(format->name, "mov,mp4,m4a,3gp,3g2,mj2") == 0;
    for (unsigned i = 0; described && i < raw->nb_streams; ++i) {
        const AVCodecParameters* p = raw->streams[i]->codecpar;
        if ((p->codec_type == AVMEDIA_TYPE_VIDEO && (p->width <= 0 || p->height <= 0)) ||
            (p->codec_type == AVMEDIA_TYPE_AUDIO &&
             (p->sample_rate <= 0 || p->ch_layout.nb_channels <= 0)))
            described = false;
    }
    if (!described)
        if (int r = avformat_find_stream_info(raw, nullptr); r < 0)
            return Fail(error, "cannot read the tracks: " + ErrorText(r));
    // An unknown or negative start counts as 0. A start of 500000 means that the movie's time 0
    // lies half a second into the container's times.
    movie->origin = raw->start_time != AV_NOPTS_VALUE && raw->start_time > 0 ? raw->start_time : 0;
    return true;
}

// Checks the track number and its type before touching the stream, then silences the other tracks
// and opens the decoder with the container's parameters.
bool MovieTrackDecoding::Open(const std::string& path, int track, AVMediaType type, int threads,
                              std::string* error)
{
    if (!OpenMovieInput(path, &mMovie, error))
        return false;
    AVFormatContext* input = mMovie.input.get();
    if (track < 0 || static_cast<unsigned>(track) >= input->nb_streams ||
        input->streams[track]->codecpar->codec_type != type)
        return Fail(error, "no such track");
    for (unsigned i = 0; i < input->nb_streams; ++i)
        input->streams[i]->discard =
            static_cast<int>(i) == track ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    mStream = input->streams[track];
    const AVCodec* codec = avcodec_find_decoder(mStream->codecpar->codec_id);
    if (codec == nullptr)
        return Fail(error,
                    std::string("no decoder for ") + avcodec_get_name(mStream->codecpar->codec_id));
    mCodec.reset(avcodec_alloc_context3(codec));
    // mPacket was allocated when the object was constructed; this is where a failure of that
    // allocation is noticed.
    if (!mCodec || !mPacket)
        return Fail(error, "out of memory");
    if (int r = avcodec_parameters_to_context(mCodec.get(), mStream->codecpar); r < 0)
        return Fail(error, "cannot set up the decoder: " + ErrorText(r));
    // Gives the decoder the unit of the packet times, which it needs when it has to adjust them,
    // as for skipped samples at the start of a sound track.
    mCodec->pkt_timebase = mStream->time_base;
    mCodec->thread_count = threads;
    mCodec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (int r = avcodec_open2(mCodec.get(), codec, nullptr); r < 0)
        return Fail(error, "cannot open the decoder: " + ErrorText(r));
    return true;
}

// Asks the decoder first and reads a packet only when it wants more input. One call may therefore
// consume several packets, as frame threading and reordered pictures delay the output. At the end
// of the file a null packet starts the drain, and the held frames come out one per call before
// End.
MovieTrackDecoding::Step MovieTrackDecoding::Receive(AVFrame* frame, std::string* error)
{
    AVFormatContext* input = mMovie.input.get();
    for (;;) {
        const int received = avcodec_receive_frame(mCodec.get(), frame);
        if (received == 0)
            return Step::Frame;
        if (received == AVERROR_EOF)
            return Step::End;
        if (received != AVERROR(EAGAIN)) {
            Fail(error, "damaged data: " + ErrorText(received));
            return Step::Error;
        }
        if (mInputEnded) // drained and still asked: nothing more comes
            return Step::End;
        av_packet_unref(mPacket.get());
        const int read = av_read_frame(input, mPacket.get());
        // A read error with the I/O context at its end is treated like a plain end of file, so
        // that the index check below decides whether the movie is complete.
        if (read == AVERROR_EOF || (read < 0 && avio_feof(input->pb))) {
            // A movie whose index goes on beyond the data was cut short.
            const int entries = avformat_index_get_entries_count(mStream);
            const AVIndexEntry* last =
                entries > 0 ? avformat_index_get_entry(mStream, entries - 1) : nullptr;
            // With a last index entry at 9000 and a last packet at 6000, data is missing. A stream
            // without index entries is not checked.
            if (last != nullptr && (mLastDts == AV_NOPTS_VALUE || last->timestamp > mLastDts)) {
                Fail(error, "the movie ends before its index does");
                return Step::Error;
            }
            mInputEnded = true;
            avcodec_send_packet(mCodec.get(), nullptr); // drain what the decoder holds
            continue;
        }
        if (read == AVERROR(EAGAIN))
            continue;
        if (read < 0) {
            Fail(error, "cannot read the movie: " + ErrorText(read));
            return Step::Error;
        }
        // Packets of other tracks are dropped here as well, since a demuxer may still return them
        // despite the discard setting.
        if (mPacket->stream_index != mStream->index)
            continue;
        if (mPacket->dts != AV_NOPTS_VALUE)
            mLastDts = mPacket->dts;
        const int sent = avcodec_send_packet(mCodec.get(), mPacket.get());
        // The decoder keeps its own reference to the data it accepted, so the packet can be
        // released for the next read.
        av_packet_unref(mPacket.get());
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            Fail(error, "damaged data: " + ErrorText(sent));
            return Step::Error;
        }
    }
}

// The movie's origin is added because stream times count from the container's zero. With a time
// base of 1/600 and an origin of 500000, a time of 20000000 (2 s) becomes 1200 + 300 = 1500.
// Negative times are taken as 0.
bool MovieTrackDecoding::Seek(int64_t time)
{
    const int64_t target = av_rescale_q(time < 0 ? 0 : time, kUnits, mStream->time_base) +
                           av_rescale_q(mMovie.origin, AV_TIME_BASE_Q, mStream->time_base);
    AVFormatContext* input = mMovie.input.get();
    // A key frame at or before the target; when there is none (before the first key frame),
    // the nearest one.
    int r = avformat_seek_file(input, mStream->index, INT64_MIN, target, target, 0);
    if (r < 0)
        r = avformat_seek_file(input, mStream->index, INT64_MIN, target, INT64_MAX, 0);
    // Drops frames from the old position and also ends a drain, so the decoder accepts packets
    // again after the end had been reached.
    avcodec_flush_buffers(mCodec.get());
    mInputEnded = false;
    mLastDts = AV_NOPTS_VALUE;
    return r >= 0;
}

// The reverse of Seek's conversion: tick 1500 less the origin's 300 is 1200, or 20000000 units.
// One tick of 1/600 s is 16666.67 units and gives 16666.
int64_t MovieTrackDecoding::ToUnits(int64_t time) const
{
    // Truncated toward the earlier unit, as sample times are.
    return av_rescale_q_rnd(time - av_rescale_q(mMovie.origin, AV_TIME_BASE_Q, mStream->time_base),
                            mStream->time_base, kUnits, AV_ROUND_DOWN);
}

} // namespace av
