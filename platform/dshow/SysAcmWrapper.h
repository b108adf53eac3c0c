#pragma once
// CSysAcmWrapper: the ACM wrapper (CLSID_ACMWrapper): any audio FFmpeg can decode in, PCM out.
// Once the input connects, the output lists its native PCM first (the input itself when it is
// PCM, else 16-bit at its rate and channels), then 16- and 8-bit PCM, stereo and mono, at the
// common rates. Coded input is decoded (av::AudioDecoder), then changed in rate, channels or
// width where the output asks (av::SampleConverter). Streaming runs under m_csReceive.
#include <memory>
#include <vector>

#include "platform/av/AudioDecoder.h"
#include "platform/av/SampleConverter.h"
#include "platform/dshow/CTransformFilter.h"

class CSysAcmWrapper final : public CTransformFilter {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysAcmWrapper(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysAcmWrapper();

    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT StartStreaming() override;
    HRESULT StopStreaming() override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

private:
    // The output formats for the connected input, native first.
    std::vector<av::PcmFormat> OutputFormats() const;
    // Converts a block of the decoded (or input) PCM and delivers it.
    HRESULT Pass(const uint8_t* data, size_t size, int64_t start);

    std::unique_ptr<av::AudioDecoder> mDecoder;      // coded input only; m_csReceive
    std::unique_ptr<av::SampleConverter> mConverter; // when the output differs; m_csReceive
    av::PcmFormat mOutput;                           // m_csReceive
    std::vector<uint8_t> mBlock, mConverted;         // m_csReceive
    int64_t mNextTime = av::kNoTime;                 // the start of the next output; m_csReceive
    bool mFirst = true;
};
