#pragma once
// CSysAudioDecoder: the audio decoders (MP3, MPEG audio, the speech decoder and the decoder
// DMOs) as one transform over av::AudioDecoder. Input: any audio FFmpeg can decode. Output:
// 16-bit PCM at the stream's own rate and channels (the one type offered). Decoded blocks
// larger than an output buffer go out over several samples with their times split.
// Streaming calls arrive on the upstream thread under m_csReceive.
#include <memory>
#include <vector>

#include "platform/av/AudioDecoder.h"
#include "platform/dshow/CTransformFilter.h"

class CSysAudioDecoder final : public CTransformFilter {
public:
    template <const CLSID* Clsid>
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result)
    {
        return new CSysAudioDecoder(*Clsid, outer, result);
    }
    CSysAudioDecoder(REFCLSID clsid, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysAudioDecoder();

    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT StartStreaming() override;
    HRESULT StopStreaming() override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT EndFlush() override;

private:
    HRESULT OpenDecoder();
    HRESULT DeliverSamples();
    // The PCM the input decodes to (16-bit, the stream's rate and channels).
    bool OutputFormat(av::PcmFormat* format) const;

    std::unique_ptr<av::AudioDecoder> mDecoder;  // while streaming; m_csReceive
    std::vector<uint8_t> mBlock;                 // the block being delivered; m_csReceive
    bool mFirst = true;
};
