/*
 * Reads one live input through FFmpeg and hands out converted pictures or PCM with running times.
 * Open picks the stream, opens its decoder and fixes the output format, so a reader that exists is
 * ready to read. ReadPicture and ReadSound both pull decoded frames through NextFrame, which polls
 * the input and feeds the decoder, and both take times from StartOfFrame. The converters are built
 * from the first frame that arrives. Sound that does not fit the caller's buffer stays in mPending
 * for the next call, while a picture is written whole or not at all.
 */
#include "platform/av/CaptureReader.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/av/AvHandles.h"
#include "platform/av/CaptureDevices.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace av {

namespace {

// How long a read waits between two polls of a device that has nothing yet.
constexpr auto kPollStep = std::chrono::milliseconds(2);
constexpr int64_t kDefaultFrameTime = kUnitsPerSecond / 25;

// Tries the average rate first, then r_frame_rate, and skips a rate with a zero or negative part.
// The length is the reciprocal of the rate, hence den before num: 30000/1001 gives 10,000,000 *
// 1001 / 30000 = 333,667 units. With neither rate, 25 pictures a second are assumed, 400,000 units
// each.
int64_t FrameTimeOf(const AVStream* stream)
{
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return av_rescale(kUnitsPerSecond, rate.den, rate.num);
    return kDefaultFrameTime;
}

// The device's own layout when the engine has one at this size, else YUY2, else RGB24.
RawVideo LayoutFor(AVCodecID codec, int format, int width, int height, PictureLayout* layout)
{
    if (codec == AV_CODEC_ID_RAWVIDEO) {
        const RawVideo own = RawVideoFromPixelFormat(static_cast<AVPixelFormat>(format));
        // The device's layout must be known, be a possible conversion target and fit this size.
        // When one of these fails, the fallbacks are tried, and ComputePictureLayout fills *layout
        // for the one returned.
        if (own != RawVideo::None && CanConvertTo(own) &&
            ComputePictureLayout(own, width, height, layout))
            return own;
    }
    for (RawVideo fallback : {RawVideo::Yuy2, RawVideo::Rgb24})
        if (ComputePictureLayout(fallback, width, height, layout))
            return fallback;
    return RawVideo::None;
}

} // namespace

// The FFmpeg side of a reader, kept out of the header. `stream` is -1 until Open finds a match,
// `scale` and `resample` stay empty until a first frame shows its format, and `draining` is set
// once the input has ended and is not cleared again.
struct CaptureReader::Context {
    InputFormat format;
    CodecContext decoder;
    Frame frame = MakeFrame();
    Packet packet = MakePacket();
    Scale scale;
    Resample resample;
    int stream = -1;
    AVRational timeBase{1, 1};
    bool draining = false;
};

CaptureReader::CaptureReader() : mContext(std::make_unique<Context>()) {}

CaptureReader::~CaptureReader() = default;

std::unique_ptr<CaptureReader>
CaptureReader::Open(const std::string& input, const std::string& url, MediaKind kind,
                    const std::map<std::string, std::string>& options, std::string* error)
{
    RegisterCaptureInputs();
    const AVInputFormat* inputFormat = av_find_input_format(input.c_str());
    if (inputFormat == nullptr || (kind != MediaKind::Video && kind != MediaKind::Audio)) {
        Fail(error, "no capture input \"" + input + "\"");
        return nullptr;
    }
    AVDictionary* dictionary = nullptr;
    for (const auto& [key, value] : options)
        av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
    AVFormatContext* opened = avformat_alloc_context();
    if (opened == nullptr) {
        av_dict_free(&dictionary);
        Fail(error, "out of memory");
        return nullptr;
    }
    // Makes av_read_frame return EAGAIN when the device has nothing yet, which is what lets
    // NextFrame look at mInterrupted between polls.
    opened->flags |= AVFMT_FLAG_NONBLOCK;
    const int result = avformat_open_input(&opened, url.c_str(), inputFormat, &dictionary);
    // avformat_open_input leaves the options it did not use in the dictionary, so it has to be
    // freed on success as well as on failure.
    av_dict_free(&dictionary);
    if (result < 0) { // avformat_open_input freed the context
        Fail(error, "cannot open " + url + ": " + ErrorText(result));
        return nullptr;
    }
    std::unique_ptr<CaptureReader> reader(new CaptureReader);
    Context& c = *reader->mContext;
    // From here the reader owns the input, so the early returns below close the device by dropping
    // the reader.
    c.format.reset(opened);
    const AVMediaType wanted = kind == MediaKind::Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    for (unsigned i = 0; i < opened->nb_streams && c.stream < 0; ++i)
        if (opened->streams[i]->codecpar->codec_type == wanted)
            c.stream = static_cast<int>(i);
    if (c.stream < 0) {
        Fail(error, url + " has no stream of that kind");
        return nullptr;
    }
    const AVStream* stream = opened->streams[c.stream];
    const AVCodecParameters* parameters = stream->codecpar;
    c.timeBase = stream->time_base;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    c.decoder.reset(codec != nullptr ? avcodec_alloc_context3(codec) : nullptr);
    if (!c.decoder || avcodec_parameters_to_context(c.decoder.get(), parameters) < 0 ||
        avcodec_open2(c.decoder.get(), codec, nullptr) < 0) {
        Fail(error, url + ": no decoder for its " + avcodec_get_name(parameters->codec_id));
        return nullptr;
    }
    reader->mKind = kind;
    if (kind == MediaKind::Video) {
        reader->mWidth = parameters->width;
        reader->mHeight = parameters->height;
        if (!UsablePictureSize(reader->mWidth, reader->mHeight)) {
            Fail(error, url + ": unusable picture size");
            return nullptr;
        }
        reader->mLayout = LayoutFor(parameters->codec_id, parameters->format, reader->mWidth,
                                    reader->mHeight, &reader->mPicture);
        if (reader->mLayout == RawVideo::None) {
            Fail(error, url + ": no layout holds its pictures");
            return nullptr;
        }
        // RGB layouts are written bottom row first and the others top row first; ReadPicture
        // passes this flag on to PicturePlanes.
        reader->mBottomUp = FindRawVideo(reader->mLayout)->rgb;
        reader->mFrameTime = FrameTimeOf(stream);
    } else {
        reader->mPcm.formatTag = kWaveFormatPcm;
        reader->mPcm.sampleRate = parameters->sample_rate;
        reader->mPcm.channels = parameters->ch_layout.nb_channels;
        reader->mPcm.bitsPerSample = 16;
        // The rate is a divisor in ReadSound's time calculations, so zero must not get past this
        // point.
        if (reader->mPcm.sampleRate <= 0 || reader->mPcm.channels <= 0 ||
            reader->mPcm.channels > 8) {
            Fail(error, url + ": unusable sound format");
            return nullptr;
        }
    }
    return reader;
}

// Needs mFirstPts to be set, which StartOfFrame sees to. With a time base of 1/1,000,000, a pts
// 40,000 after the first gives 400,000 units.
int64_t CaptureReader::UnitsOf(int64_t pts) const
{
    return av_rescale_q(pts - mFirstPts, mContext->timeBase,
                        AVRational{1, static_cast<int>(kUnitsPerSecond)});
}

// The decoder is asked first, since one packet can yield several frames. When it answers EAGAIN,
// the inner loop reads until one packet of the chosen stream has been sent, then the decoder is
// asked again. On Data the frame stays in the context, and the caller unrefs it when done.
CaptureReader::Read CaptureReader::NextFrame()
{
    Context& c = *mContext;
    for (;;) {
        const int received = avcodec_receive_frame(c.decoder.get(), c.frame.get());
        if (received == 0)
            return Read::Data;
        if (received == AVERROR_EOF)
            return Read::End;
        if (received != AVERROR(EAGAIN)) {
            mLastError = "decoding failed: " + ErrorText(received);
            return Read::Error;
        }
        if (c.draining)
            return Read::End;
        for (;;) {
            // Checked before each poll, so a wait on a silent device ends about one poll step
            // after Interrupt.
            if (mInterrupted)
                return Read::Interrupted;
            const int read = av_read_frame(c.format.get(), c.packet.get());
            if (read == AVERROR(EAGAIN)) {
                std::this_thread::sleep_for(kPollStep);
                continue;
            }
            if (read < 0) { // the input ended (or failed): what the decoder holds still comes out
                c.draining = true;
                // A null packet tells the decoder that no more input follows; it then gives out
                // its remaining frames and after them AVERROR_EOF, which becomes End.
                avcodec_send_packet(c.decoder.get(), nullptr);
                break;
            }
            if (c.packet->stream_index != c.stream) {
                av_packet_unref(c.packet.get());
                continue;
            }
            const int sent = avcodec_send_packet(c.decoder.get(), c.packet.get());
            // The decoder keeps its own reference to what it accepted, so the packet is released
            // here whether or not the send worked.
            av_packet_unref(c.packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                mLastError = "damaged data: " + ErrorText(sent);
                return Read::Error;
            }
            break;
        }
    }
}

int64_t CaptureReader::StartOfFrame()
{
    const AVFrame* f = mContext->frame.get();
    const int64_t pts =
        f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    // A frame without a time starts where the previous picture or block of sound stopped, or at 0
    // when nothing came before it.
    if (pts == AV_NOPTS_VALUE)
        return mNextStart;
    if (mFirstPts == kNoTime)
        mFirstPts = pts;
    return UnitsOf(pts);
}

// Checks the buffer before a frame is taken, so a short buffer costs no picture. The next frame is
// then converted straight into the caller's memory. `start` and `stop` may be null.
CaptureReader::Read CaptureReader::ReadPicture(uint8_t* buffer, size_t capacity, int64_t* start,
                                               int64_t* stop)
{
    if (mKind != MediaKind::Video || buffer == nullptr || capacity < mPicture.size) {
        mLastError = "picture buffer too short";
        return Read::Error;
    }
    const Read read = NextFrame();
    if (read != Read::Data)
        return read;
    Context& c = *mContext;
    AVFrame* f = c.frame.get();
    // The scaler, the layout and the caller's buffer size all rest on the size found in Open, so a
    // frame of another size is refused rather than scaled.
    if (f->width != mWidth || f->height != mHeight) {
        av_frame_unref(f);
        mLastError = "the device changed its picture size";
        return Read::Error;
    }
    // Source and target sizes are equal, so this converts only the pixel format. It is built once
    // and kept for later pictures.
    if (!c.scale)
        c.scale.reset(sws_getContext(mWidth, mHeight, static_cast<AVPixelFormat>(f->format), mWidth,
                                     mHeight, FindRawVideo(mLayout)->pixelFormat, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr));
    if (!c.scale) {
        av_frame_unref(f);
        mLastError = "cannot convert the device's pictures";
        return Read::Error;
    }
    uint8_t* planes[4] = {};
    int lines[4] = {};
    PicturePlanes(mLayout, mPicture, buffer, mBottomUp, planes, lines);
    sws_scale(c.scale.get(), f->data, f->linesize, 0, mHeight, planes, lines);
    // Must come before the unref, which clears the timestamps that StartOfFrame reads.
    const int64_t at = StartOfFrame();
    av_frame_unref(f);
    if (start)
        *start = at;
    if (stop)
        *stop = at + mFrameTime;
    mNextStart = at + mFrameTime;
    return Read::Data;
}

// Hands out sound from mPending and decodes more only when that is empty, so one decoded frame may
// serve several calls. A call returns at most what is pending, which can be less than the buffer
// holds.
CaptureReader::Read CaptureReader::ReadSound(uint8_t* buffer, size_t capacity, size_t* size,
                                             int64_t* start, int64_t* stop)
{
    const size_t block = static_cast<size_t>(mPcm.BlockAlign());
    // A buffer smaller than one sample frame could take nothing, so it is an error rather than
    // Data with zero bytes.
    if (mKind != MediaKind::Audio || buffer == nullptr || block == 0 || capacity < block) {
        mLastError = "sound buffer too short";
        return Read::Error;
    }
    Context& c = *mContext;
    while (mPending.empty()) {
        const Read read = NextFrame();
        if (read != Read::Data)
            return read;
        AVFrame* f = c.frame.get();
        if (!c.resample) {
            AVChannelLayout outLayout;
            av_channel_layout_default(&outLayout, mPcm.channels);
            SwrContext* swr = nullptr;
            const int ok = swr_alloc_set_opts2(
                &swr, &outLayout, AV_SAMPLE_FMT_S16, mPcm.sampleRate, &f->ch_layout,
                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&outLayout);
            if (ok < 0 || swr_init(swr) < 0) {
                swr_free(&swr);
                av_frame_unref(f);
                mLastError = "cannot convert the device's sound";
                return Read::Error;
            }
            c.resample.reset(swr);
        }
        const int room = swr_get_out_samples(c.resample.get(), f->nb_samples);
        // `room` is an upper bound on what the resampler may give, so mPending is sized for it
        // first and cut to the samples really made afterwards. If none were made it ends up empty
        // and the loop decodes another frame.
        mPending.resize(static_cast<size_t>(room > 0 ? room : 0) * block);
        uint8_t* out[1] = {mPending.data()};
        const int made =
            room > 0 ? swr_convert(c.resample.get(), out, room,
                                   const_cast<const uint8_t**>(f->extended_data), f->nb_samples)
                     : 0;
        mPendingStart = StartOfFrame();
        av_frame_unref(f);
        mPending.resize(static_cast<size_t>(made > 0 ? made : 0) * block);
        mNextStart =
            mPendingStart + av_rescale(made > 0 ? made : 0, kUnitsPerSecond, mPcm.sampleRate);
    }
    // Rounds the capacity down to whole sample frames: with 4-byte blocks, 4099 bytes of room take
    // at most 4096.
    const size_t bytes = std::min(capacity / block * block, mPending.size());
    std::copy(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(bytes), buffer);
    mPending.erase(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(bytes));
    // 4096 bytes in 4-byte blocks are 1024 sample frames, which at 48,000 Hz last 213,333 units.
    const int64_t length =
        av_rescale(static_cast<int64_t>(bytes / block), kUnitsPerSecond, mPcm.sampleRate);
    if (size)
        *size = bytes;
    if (start)
        *start = mPendingStart;
    if (stop)
        *stop = mPendingStart + length;
    // Keeps mPendingStart at the first sample frame still pending, so the next call continues
    // where this one stopped.
    mPendingStart += length;
    return Read::Data;
}

} // namespace av
