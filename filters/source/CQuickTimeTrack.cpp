/*
 * Reads one track of a movie in order, seeking when the wanted position is not where the last read
 * ended. The base class keeps position, stop and previous end under mLock, in the track's own
 * units: 100 ns for video, sample frames for sound. Each Read takes a snapshot with TakePositions,
 * works on the reader without that lock and reports back with Advance; the generation number tells
 * Advance whether a seek came in meanwhile. Sound times are scaled to 100 ns as they leave Read.
 */
#include "filters/source/CQuickTimeTrack.h"

#include <algorithm>
#include <climits>

#include "platform/av/MovieSoundReader.h"
#include "platform/av/MovieVideoReader.h"

namespace {

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}

constexpr int64_t kUnitsPerSecond = 10000000;

// The layout a colour is drawn in; colours without one of their own are drawn as ARGB32.
av::RawVideo LayoutOf(int color)
{
    switch (color) {
    case kColorRgb555:
        return av::RawVideo::Rgb555;
    case kColorRgb565:
        return av::RawVideo::Rgb565;
    case kColorRgb24:
        return av::RawVideo::Rgb24;
    case kColorRgb32:
        return av::RawVideo::Rgb32;
    case kColorUyvy:
        return av::RawVideo::Uyvy;
    case kColorYuy2:
        return av::RawVideo::Yuy2;
    case kColorYvyu:
        return av::RawVideo::Yvyu;
    default:
        return av::RawVideo::Argb32;
    }
}

// value x numerator / denominator without overflow, rounded down or to the nearest.
int64_t Scale(int64_t value, int64_t numerator, int64_t denominator, bool nearest)
{
    // Formed in 128 bits, since a large sample count times 10^7 can pass 64 bits. To the nearest,
    // 1024 samples at 48000 Hz are 213333 units, and one sample at 44100 Hz is 227 rather than
    // 226.
    const __int128 product = static_cast<__int128>(value) * numerator;
    __int128 result = nearest ? (product + denominator / 2) / denominator : product / denominator;
    // Integer division cuts toward zero, so a negative result with a remainder is lowered by one:
    // -7 / 2 gives -4.
    if (!nearest && product < 0 && product % denominator != 0)
        --result;
    return static_cast<int64_t>(result);
}

} // namespace

CQuickTimeTrack::CQuickTimeTrack(const std::string& path, int index, int64_t timeScale,
                                 int64_t duration)
    : mPath(path), mIndex(index), mTimeScale(timeScale > 0 ? timeScale : 1),
      mDuration(duration > 0 ? duration : 0)
{}

CQuickTimeTrack::~CQuickTimeTrack() = default;

void CQuickTimeTrack::SetPosition(double seconds)
{
    // Rounded to the nearest unit, with negative times becoming 0: 1.5 s is 15000000 for video and
    // 72000 for 48000 Hz sound.
    const auto position = static_cast<int64_t>(std::max(0.0, seconds) * mTimeScale + 0.5);
    std::lock_guard<std::mutex> hold(mLock);
    mPosition = position;
    ++mGeneration;
}

void CQuickTimeTrack::SetStop(double seconds)
{
    const auto stop = static_cast<int64_t>(std::max(0.0, seconds) * mTimeScale + 0.5);
    std::lock_guard<std::mutex> hold(mLock);
    mStop = stop;
}

// The caller must hold mLock; taking it again here would lock a std::mutex twice on one thread.
// With a duration of 100, a stop of 40 gives 40 and one of 150 gives 100. A stop of 0 counts as
// not set; with no duration either, the track is unbounded.
int64_t CQuickTimeTrack::EffectiveStop() const
{
    if (mStop > 0 && (mDuration == 0 || mStop < mDuration))
        return mStop;
    return mDuration > 0 ? mDuration : INT64_MAX;
}

double CQuickTimeTrack::GetPosition() const
{
    std::lock_guard<std::mutex> hold(mLock);
    return static_cast<double>(mPosition) / mTimeScale;
}

double CQuickTimeTrack::GetDuration() const { return static_cast<double>(mDuration) / mTimeScale; }

double CQuickTimeTrack::GetStopPosition() const
{
    std::lock_guard<std::mutex> hold(mLock);
    const int64_t stop = EffectiveStop();
    return stop == INT64_MAX ? 0.0 : static_cast<double>(stop) / mTimeScale;
}

CQuickTimeTrack::SPositions CQuickTimeTrack::TakePositions() const
{
    std::lock_guard<std::mutex> hold(mLock);
    return {mPosition, mPreviousEnd, EffectiveStop(), mGeneration};
}

void CQuickTimeTrack::Advance(const SPositions& before, int64_t end)
{
    std::lock_guard<std::mutex> hold(mLock);
    // The reader now stands at end, whatever happened meanwhile. The position follows only if no
    // seek arrived during the read; otherwise the seek's position stays, and the next read moves
    // there if it differs from end.
    mPreviousEnd = end;
    if (mGeneration == before.generation)
        mPosition = end;
}

void CQuickTimeTrack::ResetPreviousEnd()
{
    std::lock_guard<std::mutex> hold(mLock);
    // A freshly opened reader stands at the start, so reading from 0 needs no seek.
    mPreviousEnd = 0;
}

void CQuickTimeTrack::ForgetPreviousEnd()
{
    std::lock_guard<std::mutex> hold(mLock);
    // SetPosition never stores a negative value, so -1 does not match a position it set and the
    // next read has to seek.
    mPreviousEnd = -1;
}

CQuickTimeVideoTrack::CQuickTimeVideoTrack(const std::string& path, int index, int64_t duration,
                                           unsigned short width, unsigned short height,
                                           double frameRate)
    : CQuickTimeTrack(path, index, kUnitsPerSecond, duration), mWidth(width), mHeight(height),
      mFrameRate(frameRate), mColor(kColorArgb32)
{}

CQuickTimeVideoTrack::~CQuickTimeVideoTrack() { CQuickTimeVideoTrack::Close(); }

uint32_t CQuickTimeVideoTrack::GetType() const { return FourCC('v', 'i', 'd', 'e'); }

void CQuickTimeVideoTrack::SetColor(EColorFormat color) { mColor = color; }

EColorFormat CQuickTimeVideoTrack::GetColor() const
{
    return static_cast<EColorFormat>(mColor.load());
}

bool CQuickTimeVideoTrack::Open()
{
    Close();
    if (mWidth == 0 || mHeight == 0) {
        mLastError = "the movie's picture has no size";
        return false;
    }
    // Read once, as SetColor may change it from another thread: mReaderColor has to name the
    // layout the reader was opened with.
    const int color = mColor;
    mReader = av::MovieVideoReader::Open(mPath, mIndex, LayoutOf(color), &mLastError);
    mReaderColor = color;
    ResetPreviousEnd();
    return mReader != nullptr;
}

void CQuickTimeVideoTrack::Close() { mReader.reset(); }

ETrackRead CQuickTimeVideoTrack::Read(unsigned char* buffer, long capacity, long* size,
                                      int64_t* start, int64_t* stop, bool* continuous)
{
    *size = 0;
    if (!mReader && !Open())
        return ETrackRead::Error;
    // A colour change takes effect between frames, without reopening. If the reader refuses it,
    // mReaderColor stays as it was and the next read tries again.
    const int color = mColor;
    if (color != mReaderColor && mReader->SetOutput(LayoutOf(color)))
        mReaderColor = color;
    const SPositions at = TakePositions();
    if (at.position >= at.stop)
        return ETrackRead::End;
    if (at.position != at.previousEnd && !mReader->Seek(at.position)) {
        mLastError = "the movie cannot move to the position";
        return ETrackRead::Error;
    }
    const auto read =
        mReader->ReadFrame(buffer, capacity > 0 ? static_cast<size_t>(capacity) : 0, start, stop);
    if (read == av::MovieVideoReader::Read::Error) {
        mLastError = mReader->LastError();
        return ETrackRead::Error;
    }
    if (read == av::MovieVideoReader::Read::End)
        return ETrackRead::End;
    if (*start >= at.stop) { // a frame past the stop: the decoder moved beyond the position
        // The position is left alone, so when the stop is later moved on, the next read seeks back
        // and can still deliver this frame.
        ForgetPreviousEnd();
        return ETrackRead::End;
    }
    *size = static_cast<long>(mReader->PictureSize());
    *continuous = *start == at.previousEnd;
    Advance(at, *stop);
    return ETrackRead::Data;
}

// Sound is counted in sample frames, so the sample rate is the time scale: a duration of 25000000
// units at 48000 Hz becomes 120000.
CQuickTimeSoundTrack::CQuickTimeSoundTrack(const std::string& path, int index, int64_t duration,
                                           int sampleRate, int channels)
    : CQuickTimeTrack(path, index, sampleRate,
                      sampleRate > 0 ? Scale(duration, sampleRate, kUnitsPerSecond, true) : 0),
      mChannels(channels)
{}

CQuickTimeSoundTrack::~CQuickTimeSoundTrack() { CQuickTimeSoundTrack::Close(); }

uint32_t CQuickTimeSoundTrack::GetType() const { return FourCC('s', 'o', 'u', 'n'); }

bool CQuickTimeSoundTrack::Open()
{
    Close();
    mReader = av::MovieSoundReader::Open(mPath, mIndex, &mLastError);
    // The reader must give what the pin's type states.
    if (mReader && (mReader->SampleRate() != mTimeScale || mReader->Channels() != mChannels)) {
        // Positions and times are counted in mTimeScale, so a reader with another rate would give
        // wrong times; Open fails instead.
        mReader.reset();
        mLastError = "the sound's format changed";
    }
    ResetPreviousEnd();
    return mReader != nullptr;
}

void CQuickTimeSoundTrack::Close() { mReader.reset(); }

ETrackRead CQuickTimeSoundTrack::Read(unsigned char* buffer, long capacity, long* size,
                                      int64_t* start, int64_t* stop, bool* continuous)
{
    *size = 0;
    if (!mReader && !Open())
        return ETrackRead::Error;
    const SPositions at = TakePositions();
    if (at.position >= at.stop)
        return ETrackRead::End;
    if (at.position != at.previousEnd && !mReader->Seek(at.position)) {
        mLastError = "the movie cannot move to the position";
        return ETrackRead::Error;
    }
    // No more than the stop leaves, and never more than the buffer holds.
    size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    // The limit is in bytes: 1000 sample frames left before the stop, at 4 bytes each, give 4000.
    // An unbounded track skips this, as the multiplication could overflow.
    if (at.stop != INT64_MAX)
        room = static_cast<size_t>(std::min<int64_t>(
            static_cast<int64_t>(room), (at.stop - at.position) * mReader->BlockAlign()));
    size_t bytes = 0;
    int64_t first = 0;
    const auto read = mReader->ReadSamples(buffer, room, &bytes, &first);
    if (read == av::MovieSoundReader::Read::Error) {
        mLastError = mReader->LastError();
        return ETrackRead::Error;
    }
    if (read == av::MovieSoundReader::Read::End)
        return ETrackRead::End;
    // Turns bytes back into sample frames: 4000 bytes at 4 each end 1000 after first. The position
    // advances by this exact count, not by the rounded 100-ns time, so rounding errors do not add
    // up.
    const int64_t end = first + static_cast<int64_t>(bytes) / mReader->BlockAlign();
    *size = static_cast<long>(bytes);
    *start = Scale(first, kUnitsPerSecond, mTimeScale, true);
    *stop = Scale(end, kUnitsPerSecond, mTimeScale, true);
    *continuous = first == at.previousEnd;
    Advance(at, end);
    return ETrackRead::Data;
}
