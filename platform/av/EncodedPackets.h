#pragma once
// The packets an FFmpeg encoder has ready, taken out as soon as it has them so that it never
// refuses a frame for want of room (internal to this folder; used by both encoders).
#include <deque>
#include <string>

#include "platform/av/AvHandles.h"
#include "platform/av/MediaStream.h"

namespace av {

class EncodedPackets {
public:
    virtual ~EncodedPackets() = default;

    // Moves every packet `codec` (borrowed) has ready into the queue, with times in 100-ns
    // units; false, with a reason, when the encoder fails. `allKey` marks every packet a key
    // frame (sound).
    bool Collect(AVCodecContext* codec, bool allKey, std::string* error);
    // Hands one packet on: Packet, or End once the encoder has given its last, or NeedInput.
    enum class Take { Packet, NeedInput, End };
    Take Next(MediaPacket* packet);

private:
    Packet mPacket = MakePacket();
    std::deque<MediaPacket> mReady;
    bool mDrained = false;
};

}  // namespace av
