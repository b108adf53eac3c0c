#pragma once
// CSysColourConverter: the colour space converter (CLSID_Colour) over av::PictureConverter:
// uncompressed YUV or RGB in, RGB (32, 24, 565, 555 bits) out at the same size. A buffer shorter
// than its layout needs stops the stream with EC_ERRORABORT instead of being overrun.
// Transform runs on the upstream streaming thread under m_csReceive.
#include <memory>

#include "platform/av/PictureConverter.h"
#include "platform/dshow/CTransformFilter.h"

class CSysColourConverter final : public CTransformFilter {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysColourConverter(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysColourConverter();

    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT StartStreaming() override;
    HRESULT StopStreaming() override;
    HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

private:
    std::unique_ptr<av::PictureConverter> mConverter; // while streaming; m_csReceive
};
