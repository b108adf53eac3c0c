#include "platform/av/EncodedPackets.h"

#include <cstring>

namespace av {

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
        ready.start = p->pts == AV_NOPTS_VALUE ? kNoTime : av_rescale_q(p->pts, codec->time_base, units);
        ready.stop = ready.start == kNoTime || p->duration <= 0
                         ? kNoTime
                         : av_rescale_q(p->pts + p->duration, codec->time_base, units);
        ready.keyFrame = allKey || (p->flags & AV_PKT_FLAG_KEY) != 0;
        ready.packet = std::move(p);
        mReady.push_back(std::move(ready));
    }
}

EncodedPackets::Take EncodedPackets::Front(Ready** ready)
{
    if (mReady.empty())
        return mDrained ? Take::End : Take::NeedInput;
    *ready = &mReady.front();
    return Take::Packet;
}

void EncodedPackets::PopFront()
{
    Packet p = std::move(mReady.front().packet);
    mReady.pop_front();
    av_packet_unref(p.get());
    mSpare.push_back(std::move(p));
}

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

EncodedPackets::Take EncodedPackets::NextInto(const Target& target, size_t* size, MediaPacket* facts)
{
    Ready* ready = nullptr;
    if (const Take take = Front(&ready); take != Take::Packet)
        return take;
    const AVPacket* p = ready->packet.get();
    const size_t length = static_cast<size_t>(p->size);
    uint8_t* buffer = target(length);
    if (!buffer)
        return Take::Refused;
    if (length > 0)
        std::memcpy(buffer, p->data, length);
    *size = length;
    facts->stream = 0;
    facts->data.clear();
    facts->start = ready->start;
    facts->stop = ready->stop;
    facts->keyFrame = ready->keyFrame;
    PopFront();
    return Take::Packet;
}

}  // namespace av
