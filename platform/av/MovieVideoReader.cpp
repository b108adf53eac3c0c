/*
 * Decodes one video track and hands out its pictures with start and stop times, working one frame
 * ahead because a frame's stop is taken from its successor. Open checks the track and the output
 * layout, ReadFrame pulls frames through DecodeNext and Convert scales them into the caller's
 * buffer. The look-ahead frame, the seek point and the last stop carry over from one read to the
 * next, and Seek resets them together.
 */
#include "platform/av/MovieVideoReader.h"

#include "platform/av/MovieFile.h"
#include "platform/av/MovieInput.h"

namespace av {

// ReadFrame swaps the two frames instead of copying pictures. Open refuses to go on when either
// could not be allocated, so the other methods use them unchecked.
struct MovieVideoReader::Context {
    MovieTrackDecoding decoding;
    Frame held = MakeFrame(); // the frame to hand out next, once its successor's start is known
    Frame next = MakeFrame();
    Scale scale;
};

MovieVideoReader::MovieVideoReader() : mContext(std::make_unique<Context>()) {}

MovieVideoReader::~MovieVideoReader() = default;

std::unique_ptr<MovieVideoReader> MovieVideoReader::Open(const std::string& path, int track,
                                                         RawVideo output, std::string* error,
                                                         int threads)
{
    std::unique_ptr<MovieVideoReader> reader(new MovieVideoReader);
    Context& c = *reader->mContext;
    if (!c.held || !c.next) {
        Fail(error, "out of memory");
        return nullptr;
    }
    if (!c.decoding.Open(path, track, AVMEDIA_TYPE_VIDEO, threads, error))
        return nullptr;
    const AVCodecParameters* p = c.decoding.Stream()->codecpar;
    // The size is checked before any picture is allocated by it.
    if (!UsablePictureSize(p->width, p->height)) {
        Fail(error, "unusable picture size");
        return nullptr;
    }
    reader->mWidth = p->width;
    reader->mHeight = p->height;
    if (!reader->SetOutput(output)) {
        Fail(error, "the picture cannot be given in that layout");
        return nullptr;
    }
    // The average rate comes first, then r_frame_rate, then 25 frames a second. A rate of
    // 30000/1001 gives 10,000,000 * 1001 / 30000 = 333,667 units; the fallback gives 400,000.
    const AVRational rate = c.decoding.Stream()->avg_frame_rate.num > 0
                                ? c.decoding.Stream()->avg_frame_rate
                                : c.decoding.Stream()->r_frame_rate;
    reader->mFrameLength = rate.num > 0 && rate.den > 0
                               ? av_rescale(kUnitsPerSecond, rate.den, rate.num)
                               : kUnitsPerSecond / 25;
    // A huge rate can round to 0; at least 1 keeps a stop computed from this length later than its
    // start.
    if (reader->mFrameLength <= 0)
        reader->mFrameLength = 1;
    return reader;
}

// The layout is computed into a local first, so a refusal leaves mOutput and mLayout as a matching
// pair.
bool MovieVideoReader::SetOutput(RawVideo output)
{
    PictureLayout layout;
    if (!CanConvertTo(output) || !ComputePictureLayout(output, mWidth, mHeight, &layout))
        return false;
    mOutput = output;
    mLayout = layout;
    return true;
}

// Clears an earlier failure too, so reading can resume after an error. A negative time counts as
// 0. mLastStop moves to the seek point so that a frame without a time is placed there and not
// dropped by DecodeNext.
bool MovieVideoReader::Seek(int64_t time)
{
    mHeld = false;
    mFailed = false;
    mSkipBefore = time < 0 ? 0 : time;
    mLastStop = mSkipBefore;
    return mContext->decoding.Seek(mSkipBefore);
}

// A frame with neither timestamp starts where the last one handed out stopped, so the result
// depends on mLastStop and can change between reads.
int64_t MovieVideoReader::FrameStart(const AVFrame* frame) const
{
    const int64_t time =
        frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    return time == AV_NOPTS_VALUE ? mLastStop : mContext->decoding.ToUnits(time);
}

MovieVideoReader::Decode MovieVideoReader::DecodeNext(AVFrame* frame)
{
    for (;;) {
        switch (mContext->decoding.Receive(frame, &mLastError)) {
        case MovieTrackDecoding::Step::End:
            return Decode::End;
        case MovieTrackDecoding::Step::Error:
            return Decode::Error;
        case MovieTrackDecoding::Step::Frame:
            break;
        }
        if (FrameStart(frame) >= mSkipBefore)
            return Decode::Frame;
        av_frame_unref(frame); // before the seek point
    }
}

MovieVideoReader::Read MovieVideoReader::ReadFrame(uint8_t* buffer, size_t capacity, int64_t* start,
                                                   int64_t* stop)
{
    if (mFailed)
        return Read::Error;
    // Checked before decoding and without setting mFailed: no frame is lost, and the caller can
    // repeat the read with a larger buffer.
    if (capacity < mLayout.size) {
        mLastError = "the buffer is shorter than a picture";
        return Read::Error;
    }
    Context& c = *mContext;
    // Nothing is held on the first read, after a seek, or once the last frame has been handed out.
    if (!mHeld) {
        av_frame_unref(c.held.get());
        const Decode first = DecodeNext(c.held.get());
        if (first != Decode::Frame) {
            mFailed = first == Decode::Error;
            return mFailed ? Read::Error : Read::End;
        }
        mHeld = true;
    }
    av_frame_unref(c.next.get());
    const Decode following = DecodeNext(c.next.get());
    *start = FrameStart(c.held.get());
    // Only a later start can serve as the stop. Say the held frame starts at 400,000, the last
    // stop is 400,000 and the successor has no time: its start also comes out as 400,000, so the
    // stop becomes 400,000 + mFrameLength, and the next read starts the successor there.
    if (following == Decode::Frame && FrameStart(c.next.get()) > *start)
        *stop = FrameStart(c.next.get());
    else
        *stop = *start + mFrameLength;
    if (!Convert(c.held.get(), buffer)) {
        mFailed = true;
        return Read::Error;
    }
    mLastStop = *stop;
    // The next read hands out the following frame, or reports what ended the decoding.
    if (following == Decode::Frame)
        std::swap(c.held, c.next);
    else
        mHeld = false;
    // An error met while looking ahead does not spoil the picture already converted: this read
    // still answers Frame, and the next one Error.
    mFailed = following == Decode::Error;
    return Read::Frame;
}

bool MovieVideoReader::Convert(const AVFrame* frame, uint8_t* buffer)
{
    if (frame->width <= 0 || frame->height <= 0) {
        mLastError = "a frame without a size";
        return false;
    }
    const RawVideoFormat* target = FindRawVideo(mOutput);
    // The cached context is reused while sizes and formats stay the same and replaced when they
    // change, which is also how a new SetOutput takes effect. FFmpeg may free the old context, so
    // ownership is released to it first.
    Context& c = *mContext;
    // A frame of another size (a stream that changes size) is scaled to the track's.
    c.scale.reset(sws_getCachedContext(
        c.scale.release(), frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        mWidth, mHeight, target->pixelFormat, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!c.scale) {
        mLastError = "no conversion to the output layout";
        return false;
    }
    uint8_t* planes[4] = {};
    int lines[4] = {};
    PicturePlanes(mOutput, mLayout, buffer, false, planes, lines);
    // sws_scale returns the rows written, so the result is compared with the track's height, not
    // the frame's.
    if (sws_scale(c.scale.get(), frame->data, frame->linesize, 0, frame->height, planes, lines) !=
        mHeight) {
        mLastError = "the picture could not be converted";
        return false;
    }
    return true;
}

} // namespace av
