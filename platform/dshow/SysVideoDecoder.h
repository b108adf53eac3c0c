#pragma once
// CSysVideoDecoding: the video decoding (the AVI decompressor, DV, MJPEG and MPEG-1 video
// decoders and the decoder DMOs) over av::VideoDecoder. Input: compressed
// video of the codecs its class stands for (SysDecoderCodecs.h) that FFmpeg can decode, at a
// picture size every stage can carry (checked on connection, so
// nothing too large ever reaches a frame). Output: the uncompressed layouts listed by
// GetMediaType (OutputLayoutsFor), the first fully filled. Each input sample may give no
// picture or several; a picture that cannot go on whole (a buffer shorter than its layout)
// stops the stream with EC_ERRORABORT.
#include <memory>
#include <vector>

#include "platform/av/VideoDecoder.h"
#include "platform/dshow/SysDecoding.h"

class CSysVideoDecoding final : public CSysDecoding {
public:
    // host: borrowed; owns this decoding. codecClass: the decoder class (filter or DMO class id)
    // whose codecs it takes (SysDecoderCodecs.h).
    CSysVideoDecoding(CTransformFilter* host, REFCLSID codecClass);
    virtual ~CSysVideoDecoding();

    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT Open() override;
    void Close() override;
    bool IsOpen() const override { return mDecoder != nullptr; }
    HRESULT Receive(IMediaSample* sample) override;
    void Drain() override;

    // The layouts offered, in order: for most streams YUY2 first; for a stream coded in 4:2:0,
    // the planar 4:2:0 layouts (IYUV, YV12) first and then the others in the same order.
    static const std::vector<av::RawVideo>& OutputLayouts();
    static const std::vector<av::RawVideo>& OutputLayoutsFor(const av::StreamInfo& stream);

private:
    HRESULT OpenDecoder();
    // Delivers every picture the decoder has ready; an error stops the stream.
    HRESULT DeliverPictures();

    CTransformFilter* mHost;                    // borrowed: the filter this decodes for
    const CLSID mCodecClass;                    // which codecs it takes
    std::unique_ptr<av::VideoDecoder> mDecoder; // while streaming
    bool mFirst = true;                         // the next picture follows a break
};
