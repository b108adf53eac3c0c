#pragma once
// MovieSoundReader: the sound of one track of a movie (see MovieFile), decoded by FFmpeg's
// decoder for the track (AAC, ALAC, PCM of every kind, AMR and the rest FFmpeg has) and turned
// by libswresample into interleaved 16-bit PCM at the track's own rate and channel count.
// Positions count samples (one sample = one value per channel) from the start of the movie.
// A read fills the caller's buffer with whole samples up to its size and never beyond it.
// A read error, damaged data included, is reported as Error, never as the end.
// One thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace av {

class MovieSoundReader {
public:
    enum class Read { Samples, End, Error };

    virtual ~MovieSoundReader();

    // A reader of the track numbered `track` (MovieTrack::index); null, with a reason, when the
    // file or the track cannot be had or its rate or channel count is out of bounds.
    static std::unique_ptr<MovieSoundReader> Open(const std::string& path, int track,
                                                  std::string* error = nullptr);

    int SampleRate() const { return mSampleRate; }
    int Channels() const { return mChannels; }
    // Bytes of one sample of all channels.
    int BlockAlign() const { return mChannels * 2; }

    // The next sample read is `sample`.
    bool Seek(int64_t sample);
    // Up to `capacity` bytes of whole samples into `buffer` (caller owns); *bytes the count and
    // *start the position of the first. End when no sample is left.
    Read ReadSamples(uint8_t* buffer, size_t capacity, size_t* bytes, int64_t* start);

    const std::string& LastError() const { return mLastError; }

private:
    MovieSoundReader();
    // Decodes one more frame into mPending; false at the end or on an error (mFailed).
    bool DecodeMore();

    struct Context;
    std::unique_ptr<Context> mContext;
    int mSampleRate = 0;
    int mChannels = 0;
    std::vector<uint8_t> mPending; // converted samples not yet handed out, from mPendingFrom
    size_t mPendingFrom = 0;
    int64_t mPendingStart = 0; // the position of the first pending sample
    int64_t mSkipBefore = 0;   // samples before it are dropped (after a seek)
    bool mTimed = false;       // mPendingStart follows the decoded times from now on
    bool mEnded = false;
    bool mFailed = false;
    std::string mLastError;
};

} // namespace av
