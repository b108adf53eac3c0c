#pragma once
// CSysDecoding: what a decoder filter does with its media, apart from the filter itself, so
// one filter class serves every decoder CLSID and the DMO wrapper (which learns whether it
// decodes video or audio only at IDMOWrapperFilter::Init). A decoding works through its host
// transform's pins; the host calls it under its locks: connection calls under the filter lock,
// Open/Close/Receive/Drain under the receive lock.
#include "platform/dshow/CTransformFilter.h"

class CSysDecoding {
public:
    virtual ~CSysDecoding() = default;
    virtual HRESULT CheckInputType(const CMediaType* input) = 0;
    virtual HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) = 0;
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
    virtual HRESULT GetMediaType(int position, CMediaType* type) = 0;
    // Makes a fresh decoder for the connected types (streaming starts, or a flush ended).
    virtual HRESULT Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // One input sample: whatever it decodes to is delivered; an error stops the stream.
    virtual HRESULT Receive(IMediaSample* sample) = 0;
    // End of stream: what the decoder still holds goes out.
    virtual void Drain() = 0;
};
