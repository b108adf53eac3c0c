#pragma once
// CSysDecoder: the decoder filters. One transform class serves the video decoder CLSIDs, the
// audio decoder CLSIDs and the DMO wrapper (CLSID_DMOWrapperFilter); a decoder CLSID knows its
// kind at once, the wrapper at IDMOWrapperFilter::Init from the DMO category (video or audio
// decoder). Until then, or for another category, it accepts no input. The decoding itself is
// a CSysDecoding (SysVideoDecoder.h, SysAudioDecoder.h); it takes the codecs that the class id
// (or the wrapper's DMO) stands for (SysDecoderCodecs.h).
#include <memory>

#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/SysDecoding.h"

class CSysDecoder final : public CTransformFilter, public IDMOWrapperFilter {
public:
    enum class Kind { None, Video, Audio };
    template <const CLSID* Clsid, Kind K>
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result)
    {
        return new CSysDecoder(*Clsid, K, outer, result);
    }
    CSysDecoder(REFCLSID clsid, Kind kind, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysDecoder();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IDMOWrapperFilter (the wrapper only; once, before any connection).
    HRESULT Init(REFCLSID dmo, REFCLSID category) override;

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
    void MakeDecoding(Kind kind, REFCLSID codecClass);

    bool mWrapper;                           // made as the DMO wrapper
    std::unique_ptr<CSysDecoding> mDecoding; // null until the kind is known; m_csFilter
};
