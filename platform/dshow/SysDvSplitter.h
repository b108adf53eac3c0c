#pragma once
// CSysDvSplitter: the DV splitter (CLSID_DVSplitter). Input "Input" takes interleaved DV
// (MEDIATYPE_Interleaved, dvsd, FORMAT_DvInfo: what the DV multiplexer delivers and a type-1 DV
// AVI carries), whole frames per sample. Outputs "Video" (each DV frame as dvsd video) and, when
// the format block says the frames carry sound, "Audio" (16-bit stereo PCM taken out of each
// frame by FFmpeg's DV demuxer); both are typed once the input is connected. Samples are timed
// from the input's times, or by frame count when it has none. Receive runs on the upstream
// streaming thread and delivers on it.
#include <memory>
#include <vector>

#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CBaseOutputPin.h"
#include "platform/dshow/SysDvMux.h"

class CSysDvSplitter;

class CSysDvSplitterInputPin final : public CBaseInputPin {
public:
    CSysDvSplitterInputPin(CSysDvSplitter* filter, CCritSec* lock, HRESULT* result);
    virtual ~CSysDvSplitterInputPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

private:
    CSysDvSplitter* mSplitter; // borrowed: the owner
};

class CSysDvSplitterOutputPin final : public CBaseOutputPin {
public:
    CSysDvSplitterOutputPin(CSysDvSplitter* filter, CCritSec* lock, HRESULT* result, LPCWSTR name,
                            bool video);
    virtual ~CSysDvSplitterOutputPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    // Streaming: one sample of `size` bytes with its times; S_OK when taken.
    HRESULT DeliverData(const uint8_t* data, size_t size, REFERENCE_TIME start,
                        REFERENCE_TIME stop);

private:
    CSysDvSplitter* mSplitter; // borrowed: the owner
    bool mVideo;
};

class CSysDvSplitter final : public CBaseFilter {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysDvSplitter(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysDvSplitter();

    int GetPinCount() override { return 3; }
    CBasePin* GetPin(int index) override;
    HRESULT Pause() override;

    // The connected input's layout; false while it is not connected.
    bool InputLayout(SysDvLayout* layout);
    // Streaming: splits one sample of whole frames.
    HRESULT SplitSample(IMediaSample* sample);
    // The connected outputs (borrowed; pins live as long as the filter).
    std::vector<CSysDvSplitterOutputPin*> ConnectedOutputs();

private:
    HRESULT SplitFrame(const uint8_t* frame, const SysDvLayout& layout, REFERENCE_TIME start,
                       REFERENCE_TIME stop);

    CCritSec mLock; // the filter lock
    std::unique_ptr<CSysDvSplitterInputPin> mInput;
    std::unique_ptr<CSysDvSplitterOutputPin> mVideo;
    std::unique_ptr<CSysDvSplitterOutputPin> mAudio;
    // Streaming state (the input's receive lock; one streaming thread at a time).
    LONGLONG mFrames = 0;       // frames split in this run
    LONGLONG mAudioSamples = 0; // sound samples delivered in this run
};
