/*
 * Encodes raw pictures and PCM sound and interleaves the packets into one ASF file.
 * CSysAsfFile::Create opens an encoder for each connected stream, then the muxer, and gives each
 * stream a writer that leads back to WritePacket. From then on a sample goes from Send to its
 * stream, through the encoder and Drain, and into the muxer. Encoding runs outside mMuxLock, so
 * streams meet only at the muxer and the shared error text. Each stream has to be ended before
 * Finish, since packets are refused once the file is finished.
 */
#include "platform/dshow/SysAsfStreams.h"

#include <algorithm>
#include <functional>

#include "platform/av/AudioEncoder.h"
#include "platform/av/VideoEncoder.h"
#include "platform/dshow/SysAsfPictureScaler.h"

namespace {

constexpr const char* kVideoCodecs[] = {"msmpeg4", "wmv1", "wmv2"};
constexpr const char* kAudioCodecs[] = {"wmav1", "wmav2"};

template <size_t N>
bool Known(const std::string& codec, const char* const (&names)[N])
{
    // Compares std::string with C strings by content; the match is exact, case included.
    return std::find(std::begin(names), std::end(names), codec) != std::end(names);
}

// The size and frame rate are the profile stream's, not the input's, so pictures must already be
// scaled and timed to them. SysAsfCheckStream and CVideoStream::Open share this function, so both
// try an encoder with the same target settings.
av::VideoEncoderSettings VideoSettings(const wmf::StreamData& stream, av::RawVideo input,
                                       bool bottomUp)
{
    av::VideoEncoderSettings settings;
    settings.input = input;
    settings.bottomUp = bottomUp;
    settings.width = stream.width;
    settings.height = stream.height;
    settings.rateNumerator = stream.rateNumerator;
    settings.rateDenominator = stream.rateDenominator;
    settings.bitRate = stream.bitrate;
    settings.globalHeader = av::MuxerWantsGlobalHeaders(av::MuxFormat::Asf);
    return settings;
}

// The input format and the target rate and channels are passed separately, which leaves the
// resampling to the encoder object.
av::AudioEncoderSettings AudioSettings(const wmf::StreamData& stream, const av::PcmFormat& input)
{
    av::AudioEncoderSettings settings;
    settings.input = input;
    settings.sampleRate = stream.sampleRate;
    settings.channels = stream.channels;
    settings.bitRate = stream.bitrate;
    settings.globalHeader = av::MuxerWantsGlobalHeaders(av::MuxFormat::Asf);
    return settings;
}

} // namespace

// Tests a stream by really opening its encoder; the encoder is a temporary and is gone again
// before the return. The name list is checked first, so a codec outside it is refused without an
// attempt to open it.
bool SysAsfCheckStream(const wmf::StreamData& stream, std::string* error)
{
    std::string reason;
    if (stream.kind == wmf::StreamKind::Video) {
        if (!Known(stream.codec, kVideoCodecs)) {
            reason = "not a Windows Media video encoder: " + stream.codec;
        } else if (av::VideoEncoder::Open(
                       stream.codec, VideoSettings(stream, av::RawVideo::Iyuv, false), &reason)) {
            return true;
        }
    } else {
        // No input is known yet, so the trial takes PCM at the stream's own rate and channels and
        // leaves the other fields at their defaults.
        av::PcmFormat pcm;
        pcm.sampleRate = stream.sampleRate;
        pcm.channels = stream.channels;
        if (!Known(stream.codec, kAudioCodecs)) {
            reason = "not a Windows Media audio encoder: " + stream.codec;
        } else if (av::AudioEncoder::Open(stream.codec, AudioSettings(stream, pcm), &reason)) {
            return true;
        }
    }
    if (error)
        *error = reason;
    return false;
}

// ---- the encoders of one stream

class CSysAsfStream {
public:
    using Writer = std::function<bool(const av::MediaPacket&)>;
    // Streams are owned and deleted through this base class, which is why the destructor is
    // virtual.
    virtual ~CSysAsfStream() = default;
    virtual const av::StreamInfo& Output() const = 0;
    virtual bool Send(const uint8_t* data, size_t size, int64_t start, int64_t stop) = 0;
    virtual bool End() = 0;
    // Must be called before the first Send or End, as Drain calls mWriter without testing it.
    // Create does so before it returns the file.
    void SetWriter(Writer writer) { mWriter = std::move(writer); }
    const std::string& LastError() const { return mLastError; }

protected:
    // Hands every packet the encoder has ready to the writer; false on an encoder or write error.
    template <typename Encoder>
    bool Drain(Encoder& encoder, bool toEnd)
    {
        av::MediaPacket packet;
        for (;;) {
            // One input can yield no packet or several, so the loop asks until the encoder has
            // nothing more to give.
            const auto got = encoder.ReceivePacket(&packet);
            if (got == Encoder::Receive::Packet) {
                if (!mWriter(packet))
                    return Fail("the file could not be written");
                continue;
            }
            if (got == Encoder::Receive::Error)
                return Fail(encoder.LastError());
            // Between inputs, running out of packets is normal and counts as success. After
            // SendEnd only Receive::End will do, because any other answer means that the tail of
            // the stream did not come out.
            return !toEnd || got == Encoder::Receive::End || Fail("the encoder did not end");
        }
    }
    // Returns false so that callers can record the reason and leave in one statement.
    bool Fail(const std::string& reason)
    {
        mLastError = reason;
        return false;
    }

    Writer mWriter;
    std::string mLastError;
};

namespace {

class CVideoStream final : public CSysAsfStream {
public:
    static std::unique_ptr<CVideoStream> Open(const wmf::StreamData& target,
                                              const av::StreamInfo& input, std::string* error)
    {
        std::unique_ptr<CVideoStream> stream(new CVideoStream);
        av::RawVideo layout = input.rawVideo;
        bool bottomUp = input.bottomUp;
        // The scaler is made only when the sizes differ. The encoder is then opened for the
        // scaler's layout, top row first, in place of the input's.
        if (input.width != target.width || input.height != target.height) {
            stream->mScaler =
                CSysAsfPictureScaler::Open(input.rawVideo, input.bottomUp, input.width,
                                           input.height, target.width, target.height, error);
            if (!stream->mScaler)
                return nullptr;
            layout = stream->mScaler->OutputLayout();
            bottomUp = false;
        }
        stream->mEncoder =
            av::VideoEncoder::Open(target.codec, VideoSettings(target, layout, bottomUp), error);
        if (!stream->mEncoder)
            return nullptr;
        stream->mRateNumerator = target.rateNumerator;
        stream->mRateDenominator = target.rateDenominator;
        // The length of one input frame, used where a sample has no usable start or stop. For
        // 30000/1001 it is 10000000 * 1001 / 30000 = 333666. The fallback calls FrameTime, so the
        // target rate must be stored before this point.
        if (input.rateNumerator > 0 && input.rateDenominator > 0)
            stream->mInputFrameTime =
                av::kUnitsPerSecond * input.rateDenominator / input.rateNumerator;
        else
            stream->mInputFrameTime = stream->FrameTime(1);
        return stream;
    }

    const av::StreamInfo& Output() const override { return mEncoder->Output(); }

    // A picture is held, not encoded, on arrival, because how many output frames it fills is known
    // only when the next one starts. At 25 frames a second, pictures at 0 and 1000000 make the
    // second call encode the first picture as frames 0, 1 and 2 (0, 400000 and 800000). With input
    // at 50 a second, every other picture is replaced before an output frame falls to it.
    bool Send(const uint8_t* data, size_t size, int64_t start, int64_t stop) override
    {
        // A picture without a time follows the held one by one input frame, or starts at 0 if it
        // is the first.
        if (start == av::kNoTime)
            start = mHeld.empty() ? 0 : mHeldStart + mInputFrameTime;
        // Has to come before mHeld is overwritten, since these frames still show the old picture.
        if (!mHeld.empty() && !EmitHeldUntil(start))
            return false;
        // Output begins at the first picture's time; the frames before it are not filled in.
        if (mHeld.empty())
            mNextFrame = FirstFrameAtOrAfter(start);
        if (mScaler) {
            if (!mScaler->Scale(data, size, &mHeld))
                return Fail("a picture shorter than its format needs");
        } else {
            if (data == nullptr || size < mEncoder->InputPictureSize())
                return Fail("a picture shorter than its format needs");
            // Copied because the sample's data is only borrowed for the call. Bytes beyond the
            // encoder's picture size are left out.
            mHeld.assign(data, data + mEncoder->InputPictureSize());
        }
        // A start earlier than the held picture's is raised to it, so the held time never runs
        // backwards and is never negative.
        mHeldStart = std::max(start, mHeldStart);
        // The stop matters only for the last picture, where End uses it. One that is missing or
        // not after the start is replaced by one input frame time.
        mHeldStop = stop != av::kNoTime && stop > mHeldStart ? stop : mHeldStart + mInputFrameTime;
        return true;
    }

    bool End() override
    {
        // No later picture will push out the held one, so it is shown up to its stop. A picture
        // from 0 to 400000 at 25 frames a second gives frame 0 alone, as frame 1 starts exactly at
        // the stop.
        if (!mHeld.empty() && !EmitHeldUntil(mHeldStop))
            return false;
        mHeld.clear();
        mEncoder->SendEnd();
        return Drain(*mEncoder, true);
    }

private:
    CVideoStream() = default;

    // The start of output frame n, in 100 ns.
    int64_t FrameTime(int64_t n) const
    {
        // Computed from the frame number each time, so the rounding of a fractional rate does not
        // add up over a long run.
        return n * av::kUnitsPerSecond * mRateDenominator / mRateNumerator;
    }
    int64_t FirstFrameAtOrAfter(int64_t time) const
    {
        if (time <= 0)
            return 0;
        // The division rounds down, so the loop steps up to the first frame that is not too early.
        // At 25 frames a second, time 500000 gives 1, whose start 400000 is too early, and so 2;
        // time 400000 gives 1 at once.
        int64_t n = time * mRateNumerator / (av::kUnitsPerSecond * mRateDenominator);
        while (FrameTime(n) < time)
            ++n;
        return n;
    }
    // The held picture is shown in every output frame that starts before `until`.
    bool EmitHeldUntil(int64_t until)
    {
        // mNextFrame only moves forward here, so no frame is encoded twice, and an `until` at or
        // before the next frame's start encodes nothing.
        while (FrameTime(mNextFrame) < until) {
            if (!mEncoder->Send(mHeld.data(), mHeld.size(), FrameTime(mNextFrame)))
                return Fail(mEncoder->LastError());
            ++mNextFrame;
            // Drained after each frame, so a long gap between pictures does not pile up packets in
            // the encoder.
            if (!Drain(*mEncoder, false))
                return false;
        }
        return true;
    }

    std::unique_ptr<CSysAsfPictureScaler> mScaler; // null: the input has the stream's size
    std::unique_ptr<av::VideoEncoder> mEncoder;
    int mRateNumerator = 25, mRateDenominator = 1;
    int64_t mInputFrameTime = 0;
    std::vector<uint8_t>
        mHeld; // the latest picture, in the encoder's input layout; empty: none yet
    int64_t mHeldStart = 0;
    int64_t mHeldStop = 0;
    int64_t mNextFrame = 0; // the next output frame to encode
};

class CAudioStream final : public CSysAsfStream {
public:
    static std::unique_ptr<CAudioStream> Open(const wmf::StreamData& target,
                                              const av::StreamInfo& input, std::string* error)
    {
        std::unique_ptr<CAudioStream> stream(new CAudioStream);
        stream->mInput.formatTag = input.formatTag;
        stream->mInput.sampleRate = input.sampleRate;
        stream->mInput.channels = input.channels;
        stream->mInput.bitsPerSample = input.bitsPerSample;
        // Send divides by the block size, so a format without one is refused here.
        if (stream->mInput.BlockAlign() <= 0) {
            if (error)
                *error = "no sound format";
            return nullptr;
        }
        stream->mEncoder =
            av::AudioEncoder::Open(target.codec, AudioSettings(target, stream->mInput), error);
        if (!stream->mEncoder)
            return nullptr;
        return stream;
    }

    const av::StreamInfo& Output() const override { return mEncoder->Output(); }

    bool Send(const uint8_t* data, size_t size, int64_t start, int64_t) override
    {
        const size_t block = static_cast<size_t>(mInput.BlockAlign());
        size -= size % block; // a torn last block is dropped
        // Returns before mStarted is set, so an empty sample does not use up the one start time
        // that is passed on.
        if (size == 0)
            return true;
        // Only the first start is passed: the sound runs on without gaps from there.
        const int64_t at =
            mStarted ? av::kNoTime : (start == av::kNoTime ? 0 : std::max<int64_t>(start, 0));
        // From here on the times of later samples are ignored. The first start was taken as 0 if
        // unknown or negative.
        mStarted = true;
        if (!mEncoder->Send(data, size, at))
            return Fail(mEncoder->LastError());
        return Drain(*mEncoder, false);
    }

    bool End() override
    {
        mEncoder->SendEnd();
        return Drain(*mEncoder, true);
    }

private:
    CAudioStream() = default;

    av::PcmFormat mInput;
    std::unique_ptr<av::AudioEncoder> mEncoder;
    bool mStarted = false;
};

} // namespace

// ---- the file

CSysAsfFile::CSysAsfFile() = default;

// Defined here because the header only declares CSysAsfStream, and deleting the streams needs the
// complete type.
CSysAsfFile::~CSysAsfFile() = default;

std::unique_ptr<CSysAsfFile>
CSysAsfFile::Create(const std::string& path, const wmf::ProfileData& profile,
                    const std::vector<std::optional<av::StreamInfo>>& inputs, std::string* error)
{
    auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return nullptr;
    };
    std::unique_ptr<CSysAsfFile> file(new CSysAsfFile);
    file->mStreams.resize(profile.streams.size());
    bool any = false;
    for (size_t i = 0; i < profile.streams.size(); ++i) {
        // A list shorter than the profile counts as unconnected for the rest. The slot stays null,
        // so Send and EndStream can still index by profile stream.
        if (i >= inputs.size() || !inputs[i])
            continue;
        const wmf::StreamData& target = profile.streams[i];
        std::string reason;
        std::unique_ptr<CSysAsfStream> stream;
        if (target.kind == wmf::StreamKind::Video)
            stream = CVideoStream::Open(target, *inputs[i], &reason);
        else
            stream = CAudioStream::Open(target, *inputs[i], &reason);
        if (!stream)
            return fail(target.codec + ": " + reason);
        file->mStreams[i] = std::move(stream);
        any = true;
    }
    if (!any)
        return fail("no stream has an input");
    std::string reason;
    // The file is made only after every encoder has opened, so refused settings do not leave a new
    // file behind.
    file->mMuxer = av::Muxer::CreateFile(av::MuxFormat::Asf, path, &reason);
    if (!file->mMuxer)
        return fail("the file cannot be made: " + reason);
    for (std::unique_ptr<CSysAsfStream>& stream : file->mStreams) {
        if (!stream)
            continue;
        // The muxer's index can differ from the profile's when streams are left out, so each
        // writer keeps its own. All streams are added before any packet can start the header.
        const int index = file->mMuxer->AddStream(stream->Output());
        if (index < 0)
            return fail("the container refused a stream");
        // A plain pointer is enough: the object stays at its heap address when the unique_ptr is
        // moved, and it owns the streams that hold the writers.
        CSysAsfFile* self = file.get();
        stream->SetWriter([self, index](const av::MediaPacket& packet) {
            return self->WritePacket(index, packet);
        });
    }
    return file;
}

bool CSysAsfFile::WritePacket(int muxStream, const av::MediaPacket& packet)
{
    std::lock_guard<std::mutex> guard(mMuxLock);
    if (mFinished)
        return false;
    // Whichever stream has the first packet starts the header, under the lock so that this happens
    // once. mBegun is set before the attempt, so a failed header is not tried again.
    if (!mBegun) {
        mBegun = true;
        if (!mMuxer->Begin()) {
            mFinished = true; // nothing more goes into a file without a header
            return false;
        }
    }
    return mMuxer->Write(muxStream, packet);
}

bool CSysAsfFile::Send(size_t stream, const uint8_t* data, size_t size, int64_t start, int64_t stop)
{
    // mStreams does not change after Create, so it is read without the lock. A stream that was
    // left out gives false and records no error.
    if (stream >= mStreams.size() || !mStreams[stream])
        return false;
    if (mStreams[stream]->Send(data, size, start, stop))
        return true;
    // The lock was released when WritePacket returned, so RecordError can take it; std::mutex
    // cannot be locked twice by one thread.
    RecordError(mStreams[stream]->LastError());
    return false;
}

bool CSysAsfFile::EndStream(size_t stream)
{
    if (stream >= mStreams.size() || !mStreams[stream])
        return false;
    if (mStreams[stream]->End())
        return true;
    RecordError(mStreams[stream]->LastError());
    return false;
}

void CSysAsfFile::RecordError(const std::string& reason)
{
    std::lock_guard<std::mutex> guard(mMuxLock);
    // Later failures are often consequences of the first, so they do not replace it.
    if (mLastError.empty())
        mLastError = reason;
}

std::string CSysAsfFile::LastError()
{
    std::lock_guard<std::mutex> guard(mMuxLock);
    return mLastError;
}

bool CSysAsfFile::Finish()
{
    std::lock_guard<std::mutex> guard(mMuxLock);
    // A second call gives false, as does a call after the header failed in WritePacket; no trailer
    // is written in either case.
    if (mFinished)
        return false;
    mFinished = true;
    // If no packet ever came, the header is still written first, so that the trailer has a file to
    // close.
    if (!mBegun) {
        mBegun = true;
        if (!mMuxer->Begin()) {
            mLastError = mMuxer->LastError();
            return false;
        }
    }
    if (!mMuxer->Finish()) {
        mLastError = "the file could not be finished: " + mMuxer->LastError();
        return false;
    }
    return true;
}
