/*
 * Makes short media files from formulas and writes damaged copies of existing ones. WriteClip
 * opens a muxer, sets up at most one video and one audio Track, then loops: pick the track that is
 * behind in time, fill its frame, encode it and write the packets. The file header goes out once
 * both streams exist, the trailer once both encoders are drained. The copying functions read a
 * whole file into memory, cut it or overwrite bytes in place, and write the result to the target
 * path. Where random bytes are used they come from a seed, so equal seeds give equal files.
 */
#include "platform/av/TestClips.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/av/AvHandles.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace av::testing {
namespace {

// Returns false in every case, so a caller can record the reason and leave in one statement.
// FFmpeg's text for the code is added only when the code is not 0.
bool Fail(std::string* error, const std::string& what, int code = 0)
{
    if (error)
        *error = code ? what + ": " + ErrorText(code) : what;
    return false;
}

// One encoder feeding one stream of the muxer.
struct Track {
    CodecContext codec;
    // Belongs to the muxer, which must outlive its use here.
    AVStream* stream = nullptr;
    Frame frame;
    Scale scale;       // video: from the generated YUV 4:2:0 picture to the encoder's format
    Frame source;      // video: the generated picture
    Resample resample; // audio: from generated 16-bit interleaved samples
    int64_t next = 0;  // next frame index (video) or sample index (audio)
    int64_t limit = 0; // frames or samples to produce
    bool flushed = false;

    // Where the track stands in seconds, so that frame counts and sample counts can be compared:
    // 50 frames at a time base of 1/25 and 88200 samples at 1/44100 are both 2.0.
    double NextSeconds() const { return static_cast<double>(next) * av_q2d(codec->time_base); }
    bool Done() const { return next >= limit; }
};

// The DV encoder accepts only certain pairs of size and pixel format, so there the height decides:
// 576 lines take 4:2:0, other heights 4:1:1. An encoder with a list of formats gets the first one,
// and FillPicture converts to whatever was chosen.
AVPixelFormat EncoderPixelFormat(const AVCodec* encoder, const ClipSpec& recipe)
{
    if (encoder->id == AV_CODEC_ID_RAWVIDEO)
        return AV_PIX_FMT_BGR24;
    if (encoder->id == AV_CODEC_ID_DVVIDEO)
        return recipe.height == 576 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P;
    return encoder->pix_fmts ? encoder->pix_fmts[0] : AV_PIX_FMT_YUV420P;
}

bool OpenVideo(AVFormatContext* muxer, const ClipSpec& recipe, Track* track, std::string* error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(recipe.videoCodec.c_str());
    if (!encoder)
        return Fail(error, "no video encoder " + recipe.videoCodec);
    track->codec.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* c = track->codec.get();
    c->width = recipe.width;
    c->height = recipe.height;
    // One tick is one frame, the inverse of the rate, so a frame's index serves directly as its
    // timestamp: at 25/1, frame 10 stands at 0.4 s.
    c->time_base = AVRational{recipe.rateDenominator, recipe.rateNumerator};
    c->framerate = AVRational{recipe.rateNumerator, recipe.rateDenominator};
    c->pix_fmt = EncoderPixelFormat(encoder, recipe);
    c->gop_size = 12;
    c->bit_rate = 800000;
    c->thread_count = 1;
    // Such containers store the codec's headers once for the whole stream instead of in the
    // packets. The encoder has to know before it is opened, because it produces those headers
    // while opening.
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(c, encoder, nullptr); r < 0)
        return Fail(error, "cannot open " + recipe.videoCodec, r);
    track->stream = avformat_new_stream(muxer, nullptr);
    // Only a wish: the muxer may choose another time base when it writes the header, so Encode
    // converts every timestamp.
    track->stream->time_base = c->time_base;
    // Copied after the encoder is open, since opening fills in fields such as the extradata that
    // the muxer needs.
    avcodec_parameters_from_context(track->stream->codecpar, c);
    track->frame = MakeFrame();
    track->frame->format = c->pix_fmt;
    track->frame->width = c->width;
    track->frame->height = c->height;
    track->source = MakeFrame();
    track->source->format = AV_PIX_FMT_YUV420P;
    track->source->width = c->width;
    track->source->height = c->height;
    if (av_frame_get_buffer(track->frame.get(), 0) < 0 ||
        av_frame_get_buffer(track->source.get(), 0) < 0)
        return Fail(error, "no memory for frames");
    // Both sides have the same size, so only the pixel format changes.
    track->scale.reset(sws_getContext(c->width, c->height, AV_PIX_FMT_YUV420P, c->width, c->height,
                                      c->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr));
    if (!track->scale)
        return Fail(error, "no picture conversion to the encoder's format");
    track->limit = recipe.frames;
    return true;
}

bool OpenAudio(AVFormatContext* muxer, const ClipSpec& recipe, Track* track, std::string* error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(recipe.audioCodec.c_str());
    if (!encoder)
        return Fail(error, "no audio encoder " + recipe.audioCodec);
    track->codec.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* c = track->codec.get();
    c->sample_rate = recipe.sampleRate;
    av_channel_layout_default(&c->ch_layout, recipe.channels);
    c->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->time_base = AVRational{1, recipe.sampleRate};
    c->bit_rate = 128000;
    c->thread_count = 1;
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(c, encoder, nullptr); r < 0)
        return Fail(error, "cannot open " + recipe.audioCodec, r);
    track->stream = avformat_new_stream(muxer, nullptr);
    track->stream->time_base = c->time_base;
    avcodec_parameters_from_context(track->stream->codecpar, c);

    // An encoder with a fixed frame size must be given exactly that many samples, for example 1152
    // for MP2. PCM encoders report 0 and take any count, and these get 1024.
    const bool variable =
        c->frame_size == 0 || (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    track->frame = MakeFrame();
    track->frame->format = c->sample_fmt;
    track->frame->sample_rate = c->sample_rate;
    track->frame->nb_samples = variable ? 1024 : c->frame_size;
    av_channel_layout_copy(&track->frame->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(track->frame.get(), 0) < 0)
        return Fail(error, "no memory for samples");
    SwrContext* resample = nullptr;
    // Rate and channel layout are equal on both sides, so only the sample format changes. No
    // samples are held back, and FillSamples can count on getting as many out as it puts in.
    if (swr_alloc_set_opts2(&resample, &c->ch_layout, c->sample_fmt, c->sample_rate, &c->ch_layout,
                            AV_SAMPLE_FMT_S16, c->sample_rate, 0, nullptr) < 0 ||
        swr_init(resample) < 0) {
        swr_free(&resample);
        return Fail(error, "no sample conversion to the encoder's format");
    }
    track->resample.reset(resample);
    // The tone lasts as long as the picture: 10 frames at 25/1 are 0.4 s, which at 48000 Hz is
    // 19200 samples. A clip without video gets one second.
    const double seconds =
        recipe.videoCodec.empty()
            ? 1.0
            : static_cast<double>(recipe.frames) * recipe.rateDenominator / recipe.rateNumerator;
    track->limit = static_cast<int64_t>(seconds * recipe.sampleRate);
    return true;
}

// A diagonal gradient that moves two pixels a frame, with slowly turning colour.
void FillPicture(Track* track)
{
    AVFrame* s = track->source.get();
    const int t = static_cast<int>(track->next);
    // Luma stays within 16 to 235, because the remainder runs from 0 to 219. In frame 5 the pixel
    // at x 10, y 20 gets 16 + 40 = 56. Rows are addressed by linesize, since FFmpeg may pad them
    // beyond the width.
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            s->data[0][y * s->linesize[0] + x] = static_cast<uint8_t>(16 + (x + y + 2 * t) % 220);
    // In 4:2:0 each chroma plane has half the width and half the height. The first varies along x
    // and the second down y, both within 40 of the neutral 128.
    for (int y = 0; y < s->height / 2; ++y)
        for (int x = 0; x < s->width / 2; ++x) {
            s->data[1][y * s->linesize[1] + x] =
                static_cast<uint8_t>(128 + 40 * std::sin((x + t) * 0.1));
            s->data[2][y * s->linesize[2] + x] =
                static_cast<uint8_t>(128 + 40 * std::cos((y + t) * 0.1));
        }
    // The encoder may still hold a reference to the previous picture's buffer. This gives the
    // frame a buffer of its own in that case, so writing the new picture cannot change one not yet
    // encoded.
    av_frame_make_writable(track->frame.get());
    sws_scale(track->scale.get(), s->data, s->linesize, 0, s->height, track->frame->data,
              track->frame->linesize);
    track->frame->pts = track->next++;
}

// A 440 Hz tone, the same on every channel.
void FillSamples(Track* track)
{
    AVFrame* f = track->frame.get();
    const int channels = f->ch_layout.nb_channels;
    // The last frame can be partly filled: 44100 samples in frames of 1152 fill 38 frames and
    // leave 324 for the 39th.
    const int count =
        static_cast<int>(std::min<int64_t>(f->nb_samples, track->limit - track->next));
    std::vector<int16_t> samples(static_cast<size_t>(count * channels));
    for (int i = 0; i < count; ++i) {
        // Time comes from the sample's index in the whole track, not in this frame, so the wave
        // runs on across frame borders without a jump.
        const double t = static_cast<double>(track->next + i) / f->sample_rate;
        const auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
        for (int ch = 0; ch < channels; ++ch)
            samples[static_cast<size_t>(i * channels + ch)] = v;
    }
    av_frame_make_writable(f);
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples.data())};
    swr_convert(track->resample.get(), f->data, count, in, count);
    if (count < f->nb_samples) // silence after the end of the tone
        av_samples_set_silence(f->data, count, f->nb_samples - count, channels,
                               static_cast<AVSampleFormat>(f->format));
    f->pts = track->next;
    // Moves on by the whole frame, silence included, because the encoder is given nb_samples
    // either way. The position can therefore pass the limit, 44928 against 44100 in frames of
    // 1152, and Done tests with >= for that reason.
    track->next += f->nb_samples;
}

// Sends one frame (or the flush when frame is null) and writes every packet that comes out.
bool Encode(AVFormatContext* muxer, Track* track, const AVFrame* frame, std::string* error)
{
    if (int r = avcodec_send_frame(track->codec.get(), frame); r < 0)
        return Fail(error, "encoder refused a frame", r);
    // One packet object serves the whole loop: av_interleaved_write_frame takes over its contents
    // and leaves it blank for the next round.
    Packet packet = MakePacket();
    for (;;) {
        const int r = avcodec_receive_packet(track->codec.get(), packet.get());
        // EAGAIN means the encoder wants another frame, EOF that it is drained after the null
        // frame. Both are the normal way out. Taking every packet before returning also keeps the
        // encoder ready to accept the next frame.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return Fail(error, "encoder failed", r);
        // A frame lasts one tick of the encoder's clock; without it QuickTime's last frame has no
        // length.
        if (packet->duration == 0 && track->codec->codec_type == AVMEDIA_TYPE_VIDEO)
            packet->duration = 1;
        // From the encoder's ticks to the stream's: with a stream clock of 1/90000, frame 3 at 25
        // frames a second goes from 3 to 10800. The duration is converted too, so it has to be set
        // before this call.
        av_packet_rescale_ts(packet.get(), track->codec->time_base, track->stream->time_base);
        packet->stream_index = track->stream->index;
        if (int w = av_interleaved_write_frame(muxer, packet.get()); w < 0)
            return Fail(error, "muxer refused a packet", w);
    }
}

} // namespace

bool WriteClip(const ClipSpec& recipe, const std::string& path, std::string* error)
{
    av_log_set_level(AV_LOG_ERROR); // encoders' chatter would bury the tests' own output
    AVFormatContext* raw = nullptr;
    if (int r =
            avformat_alloc_output_context2(&raw, nullptr, recipe.container.c_str(), path.c_str());
        r < 0)
        return Fail(error, "no muxer " + recipe.container, r);
    // From here the wrapper holds the muxer and raw is only borrowed, so the early returns below
    // need no cleanup of their own.
    OutputFormat muxer(raw);
    // Both slots always exist. A clip without one kind of stream leaves that slot unused and its
    // pointer null, which the loops below test for.
    std::vector<Track> tracks(2);
    Track* video = recipe.videoCodec.empty() ? nullptr : &tracks[0];
    Track* audio = recipe.audioCodec.empty() ? nullptr : &tracks[1];
    if (video && !OpenVideo(raw, recipe, video, error))
        return false;
    if (audio && !OpenAudio(raw, recipe, audio, error))
        return false;
    // Formats with this flag do their own input and output, and must not be given an opened file.
    if (!(raw->oformat->flags & AVFMT_NOFILE))
        if (int r = avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE); r < 0)
            return Fail(error, "cannot create " + path, r);
    // Needs both streams in place, and must come before the first packet: it is here that the
    // streams' final time bases are settled.
    if (int r = avformat_write_header(raw, nullptr); r < 0)
        return Fail(error, "muxer refused the streams", r);

    // Interleave by time: always feed the stream that is furthest behind.
    for (;;) {
        Track* next = nullptr;
        // The strict comparison lets video go first on a tie. After one picture at 25 a second
        // video stands at 0.04 s; audio in frames of 1024 at 44100 Hz moves 0.023 s at a time, so
        // two audio frames follow before the next picture.
        for (Track* t : {video, audio})
            if (t && !t->Done() && (!next || t->NextSeconds() < next->NextSeconds()))
                next = t;
        if (!next)
            break;
        next == video ? FillPicture(next) : FillSamples(next);
        if (!Encode(raw, next, next->frame.get(), error))
            return false;
    }
    // Encoders may keep frames back for reordering or lookahead. The null frame makes each give up
    // the rest, and this has to happen before the trailer closes the file.
    for (Track* t : {video, audio})
        if (t && !Encode(raw, t, nullptr, error))
            return false;
    // Also writes the packets still queued for interleaving, and whatever the container can state
    // only at the end, such as an index.
    if (int r = av_write_trailer(raw); r < 0)
        return Fail(error, "muxer could not finish the file", r);
    return true;
}

namespace {

// An empty file is a success with no bytes; only a file that cannot be opened gives false.
bool ReadAll(const std::string& path, std::vector<char>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteAll(const std::string& path, const char* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the file could not be opened the stream is already in a failed state and this does
    // nothing, so the test below covers opening as well.
    out.write(bytes, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

} // namespace

bool WriteTruncatedCopy(const std::string& source, const std::string& target, double fraction)
{
    std::vector<char> bytes;
    if (!ReadAll(source, &bytes))
        return false;
    // Fractions outside 0 to 1 are clamped, and a part of a byte is dropped: half of 1001 bytes
    // keeps 500.
    const double kept = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(bytes.size());
    return WriteAll(target, bytes.data(), static_cast<size_t>(kept));
}

namespace {

// Builds the value from the highest byte down, so the bytes 10 02 00 00 (hex) give 0x210. The
// caller makes sure that four bytes exist at the offset.
uint32_t Le32(const std::vector<char>& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Overwrites in place, lowest byte first. Nothing is inserted or moved, so offsets found earlier
// stay valid. The caller checks the range.
void PutLe(std::vector<char>* bytes, size_t at, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        (*bytes)[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A plain search for four bytes that knows nothing of chunk structure. The result is the offset of
// the tag itself, and `from` must not lie beyond the end.
size_t Find(const std::vector<char>& bytes, const char* tag, size_t from = 0)
{
    const auto at =
        std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), tag, tag + 4);
    return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

// The offset of the WAVEFORMATEX of the first audio stream: the AVI "strf" after "auds", or
// the WAV "fmt " chunk's data.
size_t WaveFormatAt(const std::vector<char>& bytes, bool avi)
{
    if (!avi) {
        const size_t fmt = Find(bytes, "fmt ");
        // Skips the chunk's id and size, 4 bytes each. In a WAV file whose "fmt " stands right
        // after the 12-byte RIFF header, the result is 20.
        return fmt == std::string::npos ? fmt : fmt + 8;
    }
    // Each AVI stream has its own "strf", so the search starts at the audio stream's type; from
    // the start of the file it could stop at the video format.
    const size_t auds = Find(bytes, "auds");
    const size_t strf = auds == std::string::npos ? auds : Find(bytes, "strf", auds);
    return strf == std::string::npos ? strf : strf + 8;
}

} // namespace

bool WriteDamagedHeaderCopy(const std::string& source, const std::string& target,
                            HeaderDamage damage)
{
    std::vector<char> bytes;
    if (!ReadAll(source, &bytes))
        return false;
    if (damage == HeaderDamage::AsfCutAfterHeader) {
        // The header object: a 16-byte GUID, then its 64-bit size; the data object follows with
        // its 50-byte header, and nothing after it.
        if (bytes.size() < 24)
            return false;
        uint64_t header = 0;
        for (int i = 7; i >= 0; --i)
            header = (header << 8) | static_cast<unsigned char>(bytes[16 + static_cast<size_t>(i)]);
        // The sum is the length of the copy: a header object of 700 bytes needs a source of at
        // least 750.
        if (header + 50 > bytes.size())
            return false;
        return WriteAll(target, bytes.data(), static_cast<size_t>(header + 50));
    }
    // The WAV damage is the only one left that is not for an AVI file, so it alone selects the
    // "fmt " search.
    const size_t format = WaveFormatAt(bytes, damage != HeaderDamage::WavNoBitsPerSample);
    // 16 bytes reach to the end of the bits field, the last one that can be cleared below.
    if (format == std::string::npos || format + 16 > bytes.size())
        return false;
    // WAVEFORMATEX: tag 0, channels 2, rate 4, bytes per second 8, block align 12, bits 14.
    const size_t field = damage == HeaderDamage::AviAudioNoChannels     ? 2
                         : damage == HeaderDamage::AviAudioNoBlockAlign ? 12
                                                                        : 14;
    // All three fields are 16 bits wide. With the format at offset 20, clearing the bits per
    // sample writes bytes 34 and 35.
    PutLe(&bytes, format + field, 0, 2);
    if (damage == HeaderDamage::AviAudioNoBlockAlign) {
        // The stream header states the block as its sample size too (dwSampleSize, 44 bytes
        // after the stream type).
        const size_t auds = Find(bytes, "auds");
        // 48 is the field's offset of 44 plus its own 4 bytes. A failure here leaves no target
        // file, since writing comes last.
        if (auds == std::string::npos || auds + 48 > bytes.size())
            return false;
        PutLe(&bytes, auds + 44, 0, 4);
    }
    return WriteAll(target, bytes.data(), bytes.size());
}

bool WriteGarbageFramesCopy(const std::string& source, const std::string& target, bool emptyFrames,
                            unsigned seed)
{
    std::vector<char> bytes;
    if (!ReadAll(source, &bytes))
        return false;
    const size_t movi = Find(bytes, "movi");
    if (movi == std::string::npos)
        return false;
    std::mt19937 random(seed);
    int frames = 0;
    // The chunks of the movi list, each an id, a size and its data padded to an even length.
    for (size_t at = movi + 4; at + 8 <= bytes.size();) {
        const uint32_t size = Le32(bytes, at + 4);
        const size_t data = at + 8;
        // A chunk that claims more than the file holds ends the walk, as the index does. Chunks
        // already changed stay changed and count towards success.
        if (data + size > bytes.size() || std::string(bytes.data() + at, 4) == "idx1")
            break;
        const char kind0 = bytes[at + 2], kind1 = bytes[at + 3];
        if (std::string(bytes.data() + at, 4) == "LIST") { // a rec list: its chunks follow
            // Steps over the id, the size and the list type only, not the contents, so that the
            // loop visits the chunks inside.
            at += 12;
            continue;
        }
        // The first two characters are the stream number, so "00dc" and "00db" match while audio
        // such as "01wb" is left alone. Chunks already empty are neither changed nor counted.
        if (kind0 == 'd' && (kind1 == 'c' || kind1 == 'b') && size > 0) {
            ++frames;
            for (size_t i = data; i < data + size; ++i)
                bytes[i] = static_cast<char>(random());
            // The 8 bytes are room for the JUNK header; a smaller payload keeps its size and its
            // random bytes.
            if (emptyFrames && size >= 8) {
                // The frame keeps its place with no data; its bytes become a JUNK chunk.
                PutLe(&bytes, at + 4, 0, 4);
                std::memcpy(bytes.data() + data, "JUNK", 4);
                // The new chunk fills exactly the old payload: of 100 bytes, 8 become the header
                // and 92 its data. An odd 101 gives 93 + 1 = 94, taking in the padding byte, so
                // the next chunk still starts where it did.
                PutLe(&bytes, data + 4, size - 8 + (size & 1), 4);
            }
        }
        // Uses the size read before the patch, so an emptied frame and its JUNK chunk are passed
        // in one step.
        at = data + size + (size & 1);
    }
    // The index states the frames' sizes too: entries of id, flags, offset and size.
    const size_t index = Find(bytes, "idx1", movi);
    if (emptyFrames && index != std::string::npos && index + 8 <= bytes.size()) {
        // The index may claim more than the file holds, so its end is limited to the file's, and
        // the loop takes whole 16-byte entries only.
        const size_t end = std::min<size_t>(bytes.size(), index + 8 + Le32(bytes, index + 4));
        // Only the sizes of video entries change. The offsets remain right because no chunk has
        // moved.
        for (size_t entry = index + 8; entry + 16 <= end; entry += 16)
            if (bytes[entry + 2] == 'd' && (bytes[entry + 3] == 'c' || bytes[entry + 3] == 'b'))
                PutLe(&bytes, entry + 12, 0, 4);
    }
    // With no video chunk changed the copy would equal the source, so that counts as failure and
    // nothing is written.
    return frames > 0 && WriteAll(target, bytes.data(), bytes.size());
}

bool WriteCorruptCopy(const std::string& source, const std::string& target, unsigned seed)
{
    std::vector<char> bytes;
    if (!ReadAll(source, &bytes))
        return false;
    std::mt19937 random(seed);
    // Of 1000 bytes, 250 to 749 are overwritten. The outer quarters stay as they were, so headers
    // at the start usually survive and a reader gets as far as the data.
    for (size_t i = bytes.size() / 4; i < bytes.size() * 3 / 4; ++i)
        bytes[i] = static_cast<char>(random());
    return WriteAll(target, bytes.data(), bytes.size());
}

std::vector<NamedClip> StandardClips()
{
    // Fields not set here keep the defaults of ClipSpec: 160 by 120, 25 frames at 25 a second,
    // 44100 Hz stereo.
    auto clip = [](std::string container, std::string video, std::string audio) {
        ClipSpec recipe;
        recipe.container = std::move(container);
        recipe.videoCodec = std::move(video);
        recipe.audioCodec = std::move(audio);
        return recipe;
    };
    ClipSpec dvPal = clip("avi", "dvvideo", "pcm_s16le");
    // DV allows only fixed picture sizes; 720 by 576 at the default 25 frames a second is the PAL
    // one, and EncoderPixelFormat picks 4:2:0 for it.
    dvPal.width = 720, dvPal.height = 576, dvPal.frames = 10, dvPal.sampleRate = 48000;
    ClipSpec rawDv = dvPal;
    rawDv.container = "dv";
    ClipSpec wav = clip("wav", "", "pcm_s16le");

    return {
        {"uncompressed.avi", clip("avi", "rawvideo", "pcm_s16le")},
        {"uncompressed-silent.avi", clip("avi", "rawvideo", "")},
        {"mjpeg.avi", clip("avi", "mjpeg", "pcm_s16le")},
        {"dv.avi", dvPal},
        {"mpeg1.mpg", clip("mpeg", "mpeg1video", "mp2")},
        {"mpeg2.mpg", clip("vob", "mpeg2video", "mp2")},
        {"mpeg2-silent.mpg", clip("vob", "mpeg2video", "")},
        {"tone.wav", wav},
        {"wmv.wmv", clip("asf", "wmv2", "wmav2")},
        {"quicktime.mov", clip("mov", "mjpeg", "pcm_s16le")},
        {"mpeg4.mp4", clip("mp4", "mpeg4", "aac")},
        {"theora.ogg", clip("ogg", "libtheora", "libvorbis")},
        {"camcorder.dv", rawDv},
        {"tone.ac3", clip("ac3", "", "ac3")},
    };
}

} // namespace av::testing
