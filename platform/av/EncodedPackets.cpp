/*
 * Queues an encoder's finished packets and hands them out one at a time. Collect empties the
 * encoder into mReady, turning its times into 100-ns units, and Next or NextInto takes from the
 * front. If LendBuffers was called before the codec was opened, GetBuffer can have the encoder
 * write straight into the caller's memory; FreeLent later gives that memory back unless NextInto
 * has passed the hold on. Emptied packets go to mSpare, from which Collect refills.
 */
#include "platform/av/EncodedPackets.h"

#include <cstring>

namespace av {

// Ties the engine's own padding constant to the number of bytes GetBuffer adds behind each packet.
static_assert(VideoEncoder::kPacketPadding == AV_INPUT_BUFFER_PADDING_SIZE,
              "FFmpeg's packet padding");

// Left to the members' own destruction, mLent would go before mReady, and FreeLent would then
// erase from a dead set.
EncodedPackets::~EncodedPackets()
{
    // The queue's references go while the record of lent buffers still stands.
    mReady.clear();
    mSpare.clear();
}

void EncodedPackets::LendBuffers(AVCodecContext* codec, PacketBuffers* buffers)
{
    mBuffers = buffers;
    // FFmpeg requires encoders without this capability to use its default allocator, so they are
    // never given the callback.
    if (!buffers || !(codec->codec->capabilities & AV_CODEC_CAP_DR1))
        return;
    codec->opaque = this;
    codec->get_encode_buffer = &EncodedPackets::GetBuffer;
    mLentTo = codec;
}

int EncodedPackets::GetBuffer(AVCodecContext* codec, AVPacket* packet, int flags)
{
    auto* self = static_cast<EncodedPackets*>(codec->opaque);
    // Frame threads ask from their own threads, each through a context of its own that carries
    // this callback but is not threaded itself: the caller's buffers (and this record) are for
    // the caller's thread and the context it opened, so only that context borrows them.
    if (codec != self->mLentTo || codec->active_thread_type == FF_THREAD_FRAME || packet->size <= 0)
        return avcodec_default_get_encode_buffer(codec, packet, flags);
    // packet->size leaves out the padding FFmpeg wants behind the data, so the caller's buffer has
    // to hold both.
    const size_t size = static_cast<size_t>(packet->size) + AV_INPUT_BUFFER_PADDING_SIZE;
    void* token = nullptr;
    uint8_t* data = self->mBuffers->Acquire(size, &token);
    if (!data)
        return avcodec_default_get_encode_buffer(codec, packet, flags);
    // The record travels as the buffer's opaque pointer: FreeLent gets it back that way and
    // Collect recognises the packet by it.
    auto* lent = new Lent{self, token};
    packet->buf = av_buffer_create(data, size, &EncodedPackets::FreeLent, lent, 0);
    if (!packet->buf) {
        // No buffer exists, so FreeLent will never run; the record and the hold are released by
        // hand.
        delete lent;
        self->mBuffers->Drop(token);
        return AVERROR(ENOMEM);
    }
    // The caller's memory may hold old bytes, while FFmpeg expects zeros in the padding.
    std::memset(data + packet->size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    packet->data = data;
    self->mLent.insert(lent);
    return 0;
}

// Runs when the last reference to a lent buffer goes, for instance in PopFront. The hold is
// dropped here unless NextInto passed it to the caller.
void EncodedPackets::FreeLent(void* opaque, uint8_t*)
{
    auto* lent = static_cast<Lent*>(opaque);
    if (!lent->handedOver)
        lent->owner->mBuffers->Drop(lent->token);
    lent->owner->mLent.erase(lent);
    delete lent;
}

bool EncodedPackets::Collect(AVCodecContext* codec, bool allKey, std::string* error)
{
    const AVRational units{1, static_cast<int>(kUnitsPerSecond)};
    for (;;) {
        Packet p;
        if (!mSpare.empty()) {
            p = std::move(mSpare.back());
            mSpare.pop_back();
        } else {
            p = MakePacket();
            if (!p) {
                *error = "out of memory";
                return false;
            }
        }
        const int r = avcodec_receive_packet(codec, p.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) {
            // Stays set once the encoder reports its end; EAGAIN only means that it wants more
            // input.
            mDrained = mDrained || r == AVERROR_EOF;
            mSpare.push_back(std::move(p));
            return true;
        }
        if (r < 0) {
            mSpare.push_back(std::move(p));
            *error = "the encoder failed: " + ErrorText(r);
            return false;
        }
        Ready ready;
        ready.start =
            p->pts == AV_NOPTS_VALUE ? kNoTime : av_rescale_q(p->pts, codec->time_base, units);
        // The stop is converted from the sum, not added to the converted start, so neighbours meet
        // exactly. With a time base of 1/30, packet 1 lasting 1 runs from 333,333 to 666,667,
        // which is also where packet 2 starts.
        ready.stop = ready.start == kNoTime || p->duration <= 0
                         ? kNoTime
                         : av_rescale_q(p->pts + p->duration, codec->time_base, units);
        ready.keyFrame = allKey || (p->flags & AV_PKT_FLAG_KEY) != 0;
        // The opaque pointer may belong to some other allocator, so it is only looked up, never
        // followed. Data that does not begin at the buffer's start is treated as not lent, because
        // a token says nothing of an offset.
        if (p->buf && !mLent.empty()) {
            const auto lent = mLent.find(static_cast<Lent*>(av_buffer_get_opaque(p->buf)));
            if (lent != mLent.end() && p->data == p->buf->data)
                ready.lent = *lent;
        }
        ready.packet = std::move(p);
        mReady.push_back(std::move(ready));
    }
}

// Queued packets come before End, even when the encoder is already drained.
EncodedPackets::Take EncodedPackets::Front(Ready** ready)
{
    if (mReady.empty())
        return mDrained ? Take::End : Take::NeedInput;
    *ready = &mReady.front();
    return Take::Packet;
}

void EncodedPackets::PopFront()
{
    // The packet is moved out before its queue entry is destroyed; unreferencing frees the bytes
    // but keeps the AVPacket for Collect to reuse.
    Packet p = std::move(mReady.front().packet);
    mReady.pop_front();
    av_packet_unref(p.get());
    mSpare.push_back(std::move(p));
}

// Copies lent packets too; their hold is not handed over, so FreeLent drops it.
EncodedPackets::Take EncodedPackets::Next(MediaPacket* packet)
{
    Ready* ready = nullptr;
    if (const Take take = Front(&ready); take != Take::Packet)
        return take;
    const AVPacket* p = ready->packet.get();
    packet->stream = 0;
    packet->data.assign(p->data, p->data + p->size);
    packet->start = ready->start;
    packet->stop = ready->stop;
    packet->keyFrame = ready->keyFrame;
    PopFront();
    return Take::Packet;
}

EncodedPackets::Take EncodedPackets::NextInto(const Target& target, size_t* size,
                                              MediaPacket* facts, void** token)
{
    Ready* ready = nullptr;
    if (const Take take = Front(&ready); take != Take::Packet)
        return take;
    const AVPacket* p = ready->packet.get();
    const size_t length = static_cast<size_t>(p->size);
    if (token)
        *token = nullptr;
    // The flag must be set before PopFront, whose unreference may run FreeLent at once.
    if (ready->lent && token) {
        // Written where the caller wanted it: the hold on its buffer passes to the caller.
        ready->lent->handedOver = true;
        *token = ready->lent->token;
    } else {
        uint8_t* buffer = target(length);
        if (!buffer)
            return Take::Refused;
        if (length > 0)
            std::memcpy(buffer, p->data, length);
    }
    *size = length;
    facts->stream = 0;
    facts->data.clear();
    facts->start = ready->start;
    facts->stop = ready->stop;
    facts->keyFrame = ready->keyFrame;
    PopFront();
    return Take::Packet;
}

} // namespace av
