#pragma once
// The packets an FFmpeg encoder has ready, taken out as soon as it has them so that it never
// refuses a frame for want of room (internal to this folder; used by both encoders). Packets
// wait as FFmpeg's own references, never copied, until they are handed on: into a MediaPacket,
// or straight into a buffer the caller gives once it knows the packet's size.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/av/AvHandles.h"
#include "platform/av/MediaStream.h"
#include "platform/av/VideoEncoder.h"

namespace av {

class EncodedPackets {
public:
    // Given a packet's size, a buffer at least that long (borrowed until the call that asked
    // returns), or null to refuse the packet.
    using Target = std::function<uint8_t*(size_t size)>;

    EncodedPackets() = default;
    EncodedPackets(const EncodedPackets&) = delete;
    EncodedPackets& operator=(const EncodedPackets&) = delete;
    virtual ~EncodedPackets();

    // Lets `codec` (not yet open) write its packets into `buffers` (borrowed; outlives this and
    // the codec) when it can (AV_CODEC_CAP_DR1, no frame threads). This object must outlive
    // the codec context, which may hold a packet until it is freed.
    void LendBuffers(AVCodecContext* codec, PacketBuffers* buffers);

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
    // A packet written into a lent buffer is not copied: `*token` (when given) names the buffer
    // and its hold passes to the caller; without `token` it is copied as any other.
    Take NextInto(const Target& target, size_t* size, MediaPacket* facts, void** token = nullptr);

private:
    // A buffer of the caller's that holds a packet, alive while FFmpeg references it.
    struct Lent {
        EncodedPackets* owner;
        void* token;
        bool handedOver = false; // the caller took the hold: not dropped when freed
    };
    struct Ready {
        Packet packet; // FFmpeg's reference to the encoded bytes
        int64_t start = kNoTime, stop = kNoTime;
        bool keyFrame = false;
        Lent* lent = nullptr; // the caller's buffer holding the bytes, or null
    };
    static int GetBuffer(AVCodecContext* codec, AVPacket* packet, int flags);
    static void FreeLent(void* opaque, uint8_t* data);
    Take Front(Ready** ready);
    void PopFront();

    std::deque<Ready> mReady;
    std::vector<Packet> mSpare; // emptied packets, reused so that no packet is allocated per frame
    bool mDrained = false;
    PacketBuffers* mBuffers = nullptr;       // borrowed; see LendBuffers
    const AVCodecContext* mLentTo = nullptr; // the one context that may borrow mBuffers
    std::set<Lent*> mLent;                   // the lent buffers FFmpeg still references
};

} // namespace av
