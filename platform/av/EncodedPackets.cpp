#include "platform/av/EncodedPackets.h"

namespace av {

bool EncodedPackets::Collect(AVCodecContext* codec, bool allKey, std::string* error)
{
    AVPacket* p = mPacket.get();
    const AVRational units{1, static_cast<int>(kUnitsPerSecond)};
    for (;;) {
        const int r = avcodec_receive_packet(codec, p);
        if (r == AVERROR(EAGAIN))
            return true;
        if (r == AVERROR_EOF) {
            mDrained = true;
            return true;
        }
        if (r < 0) {
            *error = "the encoder failed: " + ErrorText(r);
            return false;
        }
        MediaPacket packet;
        packet.stream = 0;
        packet.data.assign(p->data, p->data + p->size);
        packet.start = p->pts == AV_NOPTS_VALUE ? kNoTime : av_rescale_q(p->pts, codec->time_base, units);
        packet.stop = packet.start == kNoTime || p->duration <= 0
                          ? kNoTime
                          : av_rescale_q(p->pts + p->duration, codec->time_base, units);
        packet.keyFrame = allKey || (p->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(p);
        mReady.push_back(std::move(packet));
    }
}

EncodedPackets::Take EncodedPackets::Next(MediaPacket* packet)
{
    if (mReady.empty())
        return mDrained ? Take::End : Take::NeedInput;
    *packet = std::move(mReady.front());
    mReady.pop_front();
    return Take::Packet;
}

}  // namespace av
