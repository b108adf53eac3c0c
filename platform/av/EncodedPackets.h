#pragma once
// The packets an FFmpeg encoder has ready, taken out as soon as it has them so that it never
// refuses a frame for want of room (internal to this folder; used by both encoders). Packets
// wait as FFmpeg's own references, never copied, until they are handed on: into a MediaPacket,
// or straight into a buffer the caller gives once it knows the packet's size.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/av/AvHandles.h"
#include "platform/av/MediaStream.h"

namespace av {

class EncodedPackets {
public:
    // Given a packet's size, a buffer at least that long (borrowed until the call that asked
    // returns), or null to refuse the packet.
    using Target = std::function<uint8_t*(size_t size)>;

    virtual ~EncodedPackets() = default;

    // Moves every packet `codec` (borrowed) has ready into the queue, with times in 100-ns
    // units; false, with a reason, when the encoder fails. `allKey` marks every packet a key
    // frame (sound).
    bool Collect(AVCodecContext* codec, bool allKey, std::string* error);
    // Hands one packet on: Packet, or End once the encoder has given its last, or NeedInput.
    enum class Take { Packet, NeedInput, End, Refused };
    Take Next(MediaPacket* packet);
    // The same with the bytes copied into the buffer `target` gives; `facts` gets the times and
    // the key flag (its data left empty) and `*size` the length. Refused when `target` gives
    // no buffer: the packet stays first in the queue.
    Take NextInto(const Target& target, size_t* size, MediaPacket* facts);

private:
    struct Ready {
        Packet packet;  // FFmpeg's reference to the encoded bytes
        int64_t start = kNoTime, stop = kNoTime;
        bool keyFrame = false;
    };
    Take Front(Ready** ready);
    void PopFront();

    std::deque<Ready> mReady;
    std::vector<Packet> mSpare;  // emptied packets, reused so that no packet is allocated per frame
    bool mDrained = false;
};

}  // namespace av
