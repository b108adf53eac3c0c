#pragma once
// CBitmapSourceStream: an output pin that streams RGB video frames on its own thread (the SDK's
// source stream) and keeps a bitmap feeder in step with the type it was connected with: the
// feeder's colour, width, height and row order follow the connection. The subclass names its
// feeder, proposes its types (indexed GetMediaType) and fills each sample (FillBuffer).
// Also the buffer-size rule that every source pin of the engine shares: one buffer of the
// sample size of the first type the pin proposes.
// Threads: FillBuffer on the pin's streaming thread; connection calls on the graph's thread.
// The base adds no lock of its own.
#include "platform/dshow/CSource.h"

class CBitmapFeeder;

// One buffer of the sample size of the pin's first proposed type (not the connection's): E_FAIL
// when the pin proposes none or the allocator grants less.
HRESULT DecideFirstTypeBufferSize(CSourceStream* pin, IMemAllocator* allocator,
                                  ALLOCATOR_PROPERTIES* request);

class CBitmapSourceStream : public CSourceStream {
public:
    // filter: borrowed, the owner (the stream registers with it).
    CBitmapSourceStream(LPCTSTR objectName, HRESULT* result, CSource* filter, LPCWSTR pinName);
    virtual ~CBitmapSourceStream();

    // The feeder that holds the pin's frame format; borrowed, owned by the subclass.
    virtual CBitmapFeeder* GetBitmapFeeder() = 0;

    // FORMAT_VideoInfo with a block, in RGB555, RGB565, RGB24, ARGB32 or RGB32.
    HRESULT CheckMediaType(const CMediaType* type) override;
    // The SDK's, then the feeder follows the type.
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    // Quality notices are ignored.
    HRESULT Notify(IBaseFilter* self, Quality quality) override;
    using CSourceStream::GetMediaType;
    HRESULT GetMediaType(CMediaType* type) override;

protected:
    // The feeder takes colour, width, absolute height and row order from a FORMAT_VideoInfo type.
    void ApplyTypeToFeeder(const AM_MEDIA_TYPE* type);
    // A type a sample carries (a dynamic change) reaches the feeder; the type is freed.
    void TakeSampleType(IMediaSample* sample);
};
