#pragma once
// CSysVideoDecoder: the video decoders (the AVI decompressor, DV, MJPEG and MPEG-1 video
// decoders and the decoder DMOs) as one transform over av::VideoDecoder. Input: compressed
// video FFmpeg can decode at a picture size every stage can carry (checked on connection, so
// nothing too large ever reaches a frame). Output: the uncompressed layouts listed by
// GetMediaType, the first fully filled. Each input sample may give no picture or several;
// a picture that cannot go on whole (a buffer shorter than its layout) stops the stream with
// EC_ERRORABORT. Streaming calls arrive on the upstream thread under m_csReceive.
#include <memory>
#include <vector>

#include "platform/av/VideoDecoder.h"
#include "platform/dshow/CTransformFilter.h"

class CSysVideoDecoder final : public CTransformFilter {
public:
    template <const CLSID* Clsid>
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result)
    {
        return new CSysVideoDecoder(*Clsid, outer, result);
    }
    CSysVideoDecoder(REFCLSID clsid, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysVideoDecoder();

    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT StartStreaming() override;
    HRESULT StopStreaming() override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT EndFlush() override;

    // The layouts offered, in order.
    static const std::vector<av::RawVideo>& OutputLayouts();

private:
    HRESULT OpenDecoder();
    // Delivers every picture the decoder has ready; an error stops the stream.
    HRESULT DeliverPictures();

    std::unique_ptr<av::VideoDecoder> mDecoder;  // while streaming; m_csReceive
    bool mFirst = true;                          // the next picture follows a break
};
