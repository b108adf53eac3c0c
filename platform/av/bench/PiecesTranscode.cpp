/*
 * Runs a whole conversion through the Demuxer, decoder, encoder and Muxer classes, with a Chain
 * holding the stages and the buffers passed between them. Chain::Open builds the stages from input
 * to output and begins the file. After that each packet is sent to its decoder, and Chain::Pump
 * carries whatever is ready through to the muxer. The end of the input is passed on in two steps,
 * decoders first and then encoders, with a Pump after each, and Finish closes the file.
 */
#include "platform/av/bench/PiecesTranscode.h"

#include <memory>
#include <vector>

#include "platform/av/AudioDecoder.h"
#include "platform/av/AudioEncoder.h"
#include "platform/av/Demuxer.h"
#include "platform/av/Muxer.h"
#include "platform/av/VideoDecoder.h"
#include "platform/av/VideoEncoder.h"

namespace av::bench {
namespace {

bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
    return false;
}

// The stages of one conversion; each stage's output is handed on as soon as it appears.
struct Chain {
    std::unique_ptr<Demuxer> demuxer;
    std::unique_ptr<Muxer> muxer;
    // Null when the input has no such stream; the decoder and encoder of that kind then stay null
    // too.
    const StreamInfo* videoIn = nullptr;
    const StreamInfo* audioIn = nullptr;
    std::unique_ptr<VideoDecoder> videoDecoder;
    std::unique_ptr<VideoEncoder> videoEncoder;
    std::unique_ptr<AudioDecoder> audioDecoder;
    std::unique_ptr<AudioEncoder> audioEncoder;
    int videoOut = -1, audioOut = -1;
    // Reused for every picture and block, so their contents must reach the encoder before the next
    // receive overwrites them.
    std::vector<uint8_t> picture, samples;
    MediaPacket packet;
    TranscodeCounts counts;

    // Moves everything the decoders and encoders hold one stage on.
    bool Pump(std::string* error)
    {
        int64_t start, stop;
        // Video and audio follow the same pattern: move all decoded data into the encoder, then
        // write all its packets.
        if (videoDecoder) {
            VideoDecoder::Receive r;
            while ((r = videoDecoder->ReceivePicture(picture.data(), picture.size(), &start,
                                                     &stop)) == VideoDecoder::Receive::Picture) {
                // Passes on the decoder's start time, so the output follows the source's timing
                // and not a running count.
                if (!videoEncoder->Send(picture.data(), picture.size(), start))
                    return Fail(error, videoEncoder->LastError());
                ++counts.pictures;
            }
            // Any other result means there is nothing more for now, or that the stream has ended,
            // and the chain carries on.
            if (r == VideoDecoder::Receive::Error)
                return Fail(error, videoDecoder->LastError());
            VideoEncoder::Receive e;
            // The one `packet` serves both streams, so each is written before the next is
            // received.
            while ((e = videoEncoder->ReceivePacket(&packet)) == VideoEncoder::Receive::Packet)
                if (!muxer->Write(videoOut, packet))
                    return Fail(error, muxer->LastError());
            if (e == VideoEncoder::Receive::Error)
                return Fail(error, videoEncoder->LastError());
        }
        if (audioDecoder) {
            AudioDecoder::Receive r;
            while ((r = audioDecoder->ReceiveSamples(&samples, &start, &stop)) ==
                   AudioDecoder::Receive::Samples) {
                if (!audioEncoder->Send(samples.data(), samples.size(), start))
                    return Fail(error, audioEncoder->LastError());
                // Turns bytes into sample frames: 4608 bytes of 16-bit stereo, at 4 bytes a block,
                // count as 1152.
                counts.samples +=
                    static_cast<int64_t>(samples.size()) / audioDecoder->Output().BlockAlign();
            }
            AudioEncoder::Receive e;
            while ((e = audioEncoder->ReceivePacket(&packet)) == AudioEncoder::Receive::Packet)
                if (!muxer->Write(audioOut, packet))
                    return Fail(error, muxer->LastError());
            if (e == AudioEncoder::Receive::Error)
                return Fail(error, audioEncoder->LastError());
        }
        return true;
    }

    // Works in dependency order: the decoder needs the stream's description, the encoder the size,
    // rate or sample format, and the muxer the encoder's output format. Begin comes after both
    // streams have been added.
    bool Open(const std::string& input, const std::string& output, const std::string& video,
              const std::string& audio, std::string* error)
    {
        if (!(demuxer = Demuxer::OpenFile(input, std::nullopt, error)))
            return false;
        if (!(muxer = Muxer::CreateFile(MuxFormat::Avi, output, error)))
            return false;
        videoIn = demuxer->FirstStream(MediaKind::Video);
        audioIn = demuxer->FirstStream(MediaKind::Audio);
        if (videoIn) {
            if (!(videoDecoder = VideoDecoder::Open(*videoIn, RawVideo::Iyuv, false, error)))
                return false;
            VideoEncoderSettings s;
            s.width = videoIn->width, s.height = videoIn->height;
            s.rateNumerator = videoIn->rateNumerator, s.rateDenominator = videoIn->rateDenominator;
            s.quality = 0.5; // as the engine sets every compressor
            if (!(videoEncoder = VideoEncoder::Open(video, s, error)))
                return false;
            if ((videoOut = muxer->AddStream(videoEncoder->Output())) < 0)
                return Fail(error, muxer->LastError());
            // Sized once here, because Pump hands this buffer to the decoder without checking its
            // size.
            picture.resize(videoDecoder->PictureSize());
        }
        if (audioIn) {
            if (!(audioDecoder = AudioDecoder::Open(*audioIn, true, error)))
                return false;
            AudioEncoderSettings s;
            s.input = audioDecoder->Output();
            if (!(audioEncoder = AudioEncoder::Open(audio, s, error)))
                return false;
            if ((audioOut = muxer->AddStream(audioEncoder->Output())) < 0)
                return Fail(error, muxer->LastError());
        }
        if (!videoIn && !audioIn)
            return Fail(error, "no streams");
        // Fail returns false, so a failed Begin records its reason and the whole expression is
        // false.
        return muxer->Begin() || Fail(error, muxer->LastError());
    }
};

} // namespace

bool PiecesTranscode(const std::string& input, const std::string& output,
                     const std::string& videoEncoder, const std::string& audioEncoder,
                     TranscodeCounts* counts, std::string* error)
{
    Chain chain;
    if (!chain.Open(input, output, videoEncoder, audioEncoder, error))
        return false;
    MediaPacket in;
    Demuxer::Read read;
    // Leaves the loop at the end of the input and on a read error alike; `read` tells them apart
    // afterwards.
    while ((read = chain.demuxer->ReadPacket(&in)) == Demuxer::Read::Packet) {
        // A packet a decoder refuses is damaged data: skipped, as a decoder filter would.
        if (chain.videoIn && in.stream == chain.videoIn->index)
            chain.videoDecoder->Send(in.data.data(), in.data.size(), in.start, in.stop,
                                     in.keyFrame);
        else if (chain.audioIn && in.stream == chain.audioIn->index)
            chain.audioDecoder->Send(in.data.data(), in.data.size(), in.start, in.stop);
        // Runs after every packet, so the decoders are emptied before they are sent more. A packet
        // of another stream is simply dropped.
        if (!chain.Pump(error))
            return false;
    }
    if (read == Demuxer::Read::Error)
        return Fail(error, "the input could not be read to its end");
    // Ending the decoders releases the pictures and samples they still hold, and the next Pump
    // brings these to the encoders.
    if (chain.videoDecoder)
        chain.videoDecoder->SendEnd();
    if (chain.audioDecoder)
        chain.audioDecoder->SendEnd();
    if (!chain.Pump(error))
        return false;
    // The encoders may be ended only now, after the decoders' last output has been sent to them.
    // The final Pump asks the finished decoders once more and relies on them answering neither
    // with data nor with an error.
    if (chain.videoEncoder)
        chain.videoEncoder->SendEnd();
    if (chain.audioEncoder)
        chain.audioEncoder->SendEnd();
    if (!chain.Pump(error))
        return false;
    if (!chain.muxer->Finish())
        return Fail(error, chain.muxer->LastError());
    // Copied only when the file was finished, so a failure leaves the caller's counts as they
    // were.
    if (counts)
        *counts = chain.counts;
    return true;
}

} // namespace av::bench
