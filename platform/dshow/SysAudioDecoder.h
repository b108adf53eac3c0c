#pragma once
// CSysAudioDecoding: the audio decoding (MP3, MPEG audio, the speech decoder and the decoder
// DMOs, Vorbis, AC-3) over av::AudioDecoder. Input: audio of the codecs its class stands for
// (SysDecoderCodecs.h) that FFmpeg can decode. Output:
// 16-bit PCM at the stream's own rate and channels (the one type offered). Decoded blocks
// larger than an output buffer go out over several samples with their times split.
#include <memory>
#include <vector>

#include "platform/av/AudioDecoder.h"
#include "platform/dshow/SysDecoding.h"

class CSysAudioDecoding final : public CSysDecoding {
public:
    // host: borrowed; owns this decoding. codecClass: the decoder class (filter or DMO class id)
    // whose codecs it takes (SysDecoderCodecs.h).
    CSysAudioDecoding(CTransformFilter* host, REFCLSID codecClass);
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
    const CLSID mCodecClass;                    // which codecs it takes
    std::unique_ptr<av::AudioDecoder> mDecoder; // while streaming
    std::vector<uint8_t> mBlock;                // the block being delivered
    bool mFirst = true;
};
