#pragma once
// The track readers of the QuickTime source: CQuickTimeTrack keeps one track's position, stop and
// previous end in the track's time scale and hands out its data in 100-ns times;
// CQuickTimeVideoTrack gives the frames in a chosen pixel format, CQuickTimeSoundTrack the sound
// as 16-bit PCM. The decoding is platform/av's movie readers', opened when the pin's streaming
// thread starts and closed when it ends.
// Threads: Open, Close and Read on the pin's streaming thread (under the pin's lock); SetPosition,
// SetStop and the getters on any thread (the graph's seeking calls, quality notices). mLock
// guards the positions; a seek during a read wins over the read's own advance, and the next
// read starts where the seek put it. The decoder is touched only by the streaming thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "frames/EColorFormat.h"

namespace av {
class MovieVideoReader;
class MovieSoundReader;
} // namespace av

// What a read gave: data, the end of the track (or of the stop position), or an error.
enum class ETrackRead { Data, End, Error };

class CQuickTimeTrack {
public:
    // path: the movie's file; index: the container's track number; timeScale: time values per
    // second; duration: in the time scale (0 when unknown: the track reads to its end).
    CQuickTimeTrack(const std::string& path, int index, int64_t timeScale, int64_t duration);
    CQuickTimeTrack(const CQuickTimeTrack&) = delete;
    CQuickTimeTrack& operator=(const CQuickTimeTrack&) = delete;
    virtual ~CQuickTimeTrack();

    virtual bool IsOpen() const = 0;
    // Opens the decoding; the position is kept, so a seek before or between runs counts.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The four-character media type: 'vide' or 'soun'.
    virtual uint32_t GetType() const = 0;
    // The next frame or block of samples into buffer (caller owns, capacity bytes); *size the
    // bytes written, times in 100-ns units, continuous when it starts where the last one ended.
    virtual ETrackRead Read(unsigned char* buffer, long capacity, long* size, int64_t* start,
                            int64_t* stop, bool* continuous) = 0;

    // Positions in seconds: position = trunc(seconds x time scale + 0.5).
    void SetPosition(double seconds);
    void SetStop(double seconds);
    double GetPosition() const;
    double GetDuration() const;
    double GetStopPosition() const;
    const std::string& LastError() const { return mLastError; }

protected:
    struct SPositions {
        int64_t position;
        int64_t previousEnd;
        int64_t stop; // the effective stop; INT64_MAX when the track reads to its end
        uint64_t generation;
    };
    SPositions TakePositions() const;
    // After a read: position and previous end move to `end`, unless a seek came meanwhile.
    void Advance(const SPositions& before, int64_t end);
    // The reader starts at 0 again (a fresh decoding).
    void ResetPreviousEnd();
    // The decoder stands nowhere the positions name: the next read seeks.
    void ForgetPreviousEnd();
    int64_t EffectiveStop() const; // under mLock

    const std::string mPath;
    const int mIndex;
    const int64_t mTimeScale;
    const int64_t mDuration;
    std::string mLastError; // streaming thread

private:
    mutable std::mutex mLock;
    int64_t mPosition = 0;    // guarded by mLock
    int64_t mStop = 0;        // guarded by mLock; 0: the end
    int64_t mPreviousEnd = 0; // guarded by mLock: where the decoder stands
    uint64_t mGeneration = 0; // guarded by mLock: counts the seeks
};

class CQuickTimeVideoTrack : public CQuickTimeTrack {
public:
    CQuickTimeVideoTrack(const std::string& path, int index, int64_t duration, unsigned short width,
                         unsigned short height, double frameRate);
    virtual ~CQuickTimeVideoTrack();

    bool IsOpen() const override { return mReader != nullptr; }
    bool Open() override;
    void Close() override;
    uint32_t GetType() const override;

    unsigned short GetWidth() const { return mWidth; }
    unsigned short GetHeight() const { return mHeight; }
    double GetFrameRate() const { return mFrameRate; }
    // The pixel format of the frames from the next read on (default ARGB32).
    void SetColor(EColorFormat color);
    EColorFormat GetColor() const;

    // The next frame into buffer (caller owns, capacity bytes); *size the bytes written, times in
    // 100-ns units, continuous when the frame starts where the previous one ended.
    ETrackRead Read(unsigned char* buffer, long capacity, long* size, int64_t* start, int64_t* stop,
                    bool* continuous);

private:
    const unsigned short mWidth;
    const unsigned short mHeight;
    const double mFrameRate;
    std::atomic<int> mColor;
    int mReaderColor = 0; // the layout the reader gives now
    std::unique_ptr<av::MovieVideoReader> mReader;
};

class CQuickTimeSoundTrack : public CQuickTimeTrack {
public:
    CQuickTimeSoundTrack(const std::string& path, int index, int64_t duration, int sampleRate,
                         int channels);
    virtual ~CQuickTimeSoundTrack();

    bool IsOpen() const override { return mReader != nullptr; }
    bool Open() override;
    void Close() override;
    uint32_t GetType() const override;

    int GetSampleRate() const { return static_cast<int>(mTimeScale); }
    int GetChannelCount() const { return mChannels; }
    int GetBitsPerSample() const { return 16; }

    // Whole samples of PCM into buffer, at most capacity bytes; times in 100-ns units, rounded.
    ETrackRead Read(unsigned char* buffer, long capacity, long* size, int64_t* start, int64_t* stop,
                    bool* continuous);

private:
    const int mChannels;
    std::unique_ptr<av::MovieSoundReader> mReader;
};
