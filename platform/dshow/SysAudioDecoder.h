#pragma once
// CSysAudioDecoding: the audio decoding (MP3, MPEG audio, the speech decoder and the decoder
// DMOs) over av::AudioDecoder. Input: any audio FFmpeg can decode. Output:
// 16-bit PCM at the stream's own rate and channels (the one type offered). Decoded blocks
// larger than an output buffer go out over several samples with their times split.
#include <memory>
#include <vector>

#include "platform/av/AudioDecoder.h"
#include "platform/dshow/SysDecoding.h"

class CSysAudioDecoding final : public CSysDecoding {
public:
    // host: borrowed; owns this decoding.
    explicit CSysAudioDecoding(CTransformFilter* host);
    virtual ~CSysAudioDecoding();

    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT Open() override;
    void Close() override;
    bool IsOpen() const override { return mDecoder != nullptr; }
    HRESULT Receive(IMediaSample* sample) override;
    void Drain() override;

private:
    HRESULT OpenDecoder();
    HRESULT DeliverSamples();
    // The PCM the input decodes to (16-bit, the stream's rate and channels).
    bool OutputFormat(av::PcmFormat* format) const;

    CTransformFilter* mHost;                    // borrowed: the filter this decodes for
    std::unique_ptr<av::AudioDecoder> mDecoder; // while streaming
    std::vector<uint8_t> mBlock;                // the block being delivered
    bool mFirst = true;
};
