/*
 * Decodes one sound track into interleaved 16-bit PCM at a fixed rate and channel count, and hands
 * it out in whole sample blocks with their positions. ReadSamples calls DecodeMore until enough
 * bytes wait in mPending; DecodeMore takes one frame from MovieTrackDecoding, converts it and
 * appends it. Positions count samples per channel from the movie's start: the first frame's time
 * sets them, and after that they advance by the number converted. Seek clears this state and sets
 * mSkipBefore, below which samples are thrown away.
 */
#include "platform/av/MovieSoundReader.h"

#include <algorithm>
#include <cstring>

#include "platform/av/MovieFile.h"
#include "platform/av/MovieInput.h"

namespace av {

struct MovieSoundReader::Context {
    MovieTrackDecoding decoding;
    Frame frame = MakeFrame();
    Resample resample;
    // What the resampler was made for; another input format makes a new one.
    int inFormat = -1;
    int inRate = 0;
    AVChannelLayout inLayout{};
    AVChannelLayout outLayout{};
    // Scratch space for one converted frame, kept between frames to reuse its memory.
    std::vector<uint8_t> converted;
    int64_t nextSample = 0; // the position after the last converted sample

    // A channel layout can own a separately allocated channel map, which only the uninit call
    // frees.
    ~Context()
    {
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
    }
};

MovieSoundReader::MovieSoundReader() : mContext(std::make_unique<Context>()) {}

MovieSoundReader::~MovieSoundReader() = default;

// The rate and channel count in the track's header become the output format for the reader's whole
// life; frames that differ later are converted to it.
std::unique_ptr<MovieSoundReader> MovieSoundReader::Open(const std::string& path, int track,
                                                         std::string* error)
{
    std::unique_ptr<MovieSoundReader> reader(new MovieSoundReader);
    Context& c = *reader->mContext;
    if (!c.frame) {
        Fail(error, "out of memory");
        return nullptr;
    }
    if (!c.decoding.Open(path, track, AVMEDIA_TYPE_AUDIO, 1, error))
        return nullptr;
    const AVCodecParameters* p = c.decoding.Stream()->codecpar;
    // Rate and channels are checked before any buffer is sized by them.
    if (p->sample_rate <= 0 || p->sample_rate > kMaxMovieSampleRate ||
        p->ch_layout.nb_channels <= 0 || p->ch_layout.nb_channels > kMaxMovieChannels) {
        Fail(error, "unusable sample rate or channel count");
        return nullptr;
    }
    reader->mSampleRate = p->sample_rate;
    reader->mChannels = p->ch_layout.nb_channels;
    // The output uses FFmpeg's usual speaker order for the channel count, whatever order the track
    // itself has.
    av_channel_layout_default(&c.outLayout, reader->mChannels);
    return reader;
}

// Sample 88200 at 44100 Hz is sought as 20000000 units. Clearing mTimed makes the next frame place
// itself by its own time, as the demuxer may land well before the sample.
bool MovieSoundReader::Seek(int64_t sample)
{
    Context& c = *mContext;
    mSkipBefore = sample < 0 ? 0 : sample;
    mPending.clear();
    mPendingFrom = 0;
    mTimed = false;
    mEnded = false;
    mFailed = false;
    // Stands only if the first frame after the seek carries no time; it is then taken to start at
    // the sample asked for.
    c.nextSample = mSkipBefore;
    // The demuxer goes to the key frame at or before the sample; the decoded samples before it
    // are dropped, so the first sample handed out is the one asked for.
    return c.decoding.Seek(av_rescale(mSkipBefore, kUnitsPerSecond, mSampleRate));
}

// Handles one decoded frame. True does not promise new bytes, since the frame may be empty or lie
// wholly before the seek point; the end and failures are recorded in mEnded and mFailed, which
// stop the loop in ReadSamples.
bool MovieSoundReader::DecodeMore()
{
    Context& c = *mContext;
    AVFrame* frame = c.frame.get();
    av_frame_unref(frame);
    switch (c.decoding.Receive(frame, &mLastError)) {
    case MovieTrackDecoding::Step::End:
        mEnded = true;
        return false;
    case MovieTrackDecoding::Step::Error:
        mFailed = true;
        return false;
    case MovieTrackDecoding::Step::Frame:
        break;
    }
    if (frame->nb_samples <= 0)
        return true;
    // The first frame after opening or a seek places the samples by its time; the rest follow
    // on, so the positions never jitter with rounded packet times.
    if (!mTimed) {
        const int64_t time = frame->best_effort_timestamp != AV_NOPTS_VALUE
                                 ? frame->best_effort_timestamp
                                 : frame->pts;
        // Rounding to the nearest sample undoes the rounding down in ToUnits: at 44100 Hz sample 1
        // is at 226 units, which is 0.997 of a sample and gives 1 again.
        if (time != AV_NOPTS_VALUE)
            c.nextSample = av_rescale_rnd(c.decoding.ToUnits(time), mSampleRate, kUnitsPerSecond,
                                          AV_ROUND_NEAR_INF);
        mTimed = true;
    }
    AVChannelLayout inLayout{};
    // A frame that states only a channel count gets the default layout for it, and one without
    // even that gets the track's count.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(
            &inLayout, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : mChannels);
    else
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    // Open checked only the header; a decoded frame can state something else, so the bounds are
    // applied again before anything is sized by it.
    if (inLayout.nb_channels <= 0 || inLayout.nb_channels > kMaxMovieChannels ||
        frame->sample_rate <= 0 || frame->sample_rate > kMaxMovieSampleRate) {
        av_channel_layout_uninit(&inLayout);
        mLastError = "a frame of an unusable format";
        mFailed = true;
        return false;
    }
    // The resampler can hold samples over from one frame to the next, so it is kept while the
    // input format stays the same.
    if (!c.resample || c.inFormat != frame->format || c.inRate != frame->sample_rate ||
        av_channel_layout_compare(&c.inLayout, &inLayout) != 0) {
        SwrContext* raw = nullptr;
        if (swr_alloc_set_opts2(&raw, &c.outLayout, AV_SAMPLE_FMT_S16, mSampleRate, &inLayout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(raw) < 0) {
            swr_free(&raw);
            av_channel_layout_uninit(&inLayout);
            mLastError = "no conversion of the sound to 16-bit PCM";
            mFailed = true;
            return false;
        }
        c.resample.reset(raw);
        c.inFormat = frame->format;
        c.inRate = frame->sample_rate;
        av_channel_layout_uninit(&c.inLayout);
        av_channel_layout_copy(&c.inLayout, &inLayout);
    }
    av_channel_layout_uninit(&inLayout);
    // An upper bound that includes samples the resampler still holds, so it can exceed the frame's
    // own count. The number really made comes from swr_convert.
    const int room = swr_get_out_samples(c.resample.get(), frame->nb_samples);
    if (room < 0) {
        mFailed = true;
        return false;
    }
    c.converted.resize(static_cast<size_t>(room) * BlockAlign());
    uint8_t* out[1] = {c.converted.data()};
    const int made =
        swr_convert(c.resample.get(), out, room, const_cast<const uint8_t**>(frame->extended_data),
                    frame->nb_samples);
    if (made < 0) {
        mLastError = "the sound could not be converted";
        mFailed = true;
        return false;
    }
    // Samples before the seek point are dropped.
    int64_t first = c.nextSample;
    int64_t count = made;
    c.nextSample += made;
    int64_t skip = 0;
    // A frame of 1024 samples at position 1000 with mSkipBefore 1500 loses 500 and keeps 524,
    // which start at 1500.
    if (first < mSkipBefore)
        skip = std::min<int64_t>(count, mSkipBefore - first);
    if (skip == count)
        return true;
    // The start position is set only when nothing is waiting; otherwise the new samples directly
    // follow those already there.
    if (mPendingFrom == mPending.size()) {
        mPending.clear();
        mPendingFrom = 0;
        mPendingStart = first + skip;
    }
    mPending.insert(mPending.end(), c.converted.begin() + skip * BlockAlign(),
                    c.converted.begin() + count * BlockAlign());
    return true;
}

// Fills as much of the buffer as whole blocks allow: with 4-byte blocks, a capacity of 1001 yields
// up to 1000 bytes. *start is written only when samples are returned.
MovieSoundReader::Read MovieSoundReader::ReadSamples(uint8_t* buffer, size_t capacity,
                                                     size_t* bytes, int64_t* start)
{
    *bytes = 0;
    const size_t wanted = capacity / BlockAlign() * BlockAlign();
    while (mPending.size() - mPendingFrom < wanted && !mEnded && !mFailed)
        DecodeMore();
    const size_t have = std::min(wanted, mPending.size() - mPendingFrom);
    // Samples decoded before a failure or the end are handed out first; Error or End is returned
    // once none are left.
    if (have == 0)
        return mFailed ? Read::Error : Read::End;
    std::memcpy(buffer, mPending.data() + mPendingFrom, have);
    *bytes = have;
    *start = mPendingStart;
    mPendingFrom += have;
    mPendingStart += static_cast<int64_t>(have / BlockAlign());
    if (mPendingFrom == mPending.size()) {
        mPending.clear();
        mPendingFrom = 0;
    } else if (mPendingFrom > mPending.size() / 2) {
        // Erasing only when more than half is used up keeps the move small: with 5000 of 8192
        // bytes read, 3192 are moved.
        mPending.erase(mPending.begin(), mPending.begin() + static_cast<ptrdiff_t>(mPendingFrom));
        mPendingFrom = 0;
    }
    return Read::Samples;
}

} // namespace av
