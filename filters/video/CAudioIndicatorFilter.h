#pragma once
// CAudioIndicatorFilter: turns PCM audio into a video stream of level bars. Each audio buffer
// that reaches the input pin is measured and queued (upstream streaming thread); the output
// pin's worker thread takes the oldest level, draws its bar (256 rows, a red-to-green gradient)
// and delivers it with the audio buffer's times. mReceiveLock (the input pin's lock) guards the
// level image, its queue and the end flag on both threads; the worker never holds it while it
// waits, and its wait also ends on a stop request. Owns the level image and both pins.
#include "filters/video/VideoFilterInterfaces.h"
#include "frames/CAudioIndicatorImage.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CSource.h"

class CAudioIndicatorFilter;

class CAudioIndicatorInputPin : public CBaseInputPin {
public:
    CAudioIndicatorInputPin(CAudioIndicatorFilter* filter, HRESULT* result);
    virtual ~CAudioIndicatorInputPin();

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

private:
    CAudioIndicatorFilter* mIndicator; // borrowed: the owner
};

class CAudioIndicatorOutputPin : public CSourceStream {
public:
    CAudioIndicatorOutputPin(CAudioIndicatorFilter* filter, HRESULT* result);
    virtual ~CAudioIndicatorOutputPin();

    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT OnThreadCreate() override;
    // Draws the oldest level into the sample; S_FALSE when none is queued.
    HRESULT FillBuffer(IMediaSample* sample) override;
    // The delivery loop: waits for a level, the end of the input or a command, answering run
    // and pause while it waits.
    HRESULT DoBufferProcessingLoop() override;
    HRESULT Notify(IBaseFilter* self, Quality quality) override;

protected:
    void OnRequestSent() override;

private:
    CAudioIndicatorFilter* mIndicator; // borrowed: the owner
};

class CAudioIndicatorFilter : public CSource {
public:
    explicit CAudioIndicatorFilter(LPUNKNOWN outer, HRESULT* result = nullptr);
    virtual ~CAudioIndicatorFilter();
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;

    // The upstream thread's side: a measured buffer, the end of the input.
    void AddLevel(const BYTE* data, ULONG length, REFERENCE_TIME start, REFERENCE_TIME stop);
    void SetEnded(bool ended);
    // The worker's side: whether a level is queued (ended: whether the input has ended).
    bool HasLevel(bool& ended);
    // The oldest level drawn into buffer (capacity bytes) with its times;
    // false when none is queued, ended then telling whether the input has ended.
    bool TryTakeLevel(BYTE* buffer, LONG capacity, REFERENCE_TIME& start, REFERENCE_TIME& stop,
                      LONG& length, bool& ended);
    void WakeWorker() { mLevelQueued.Set(); }
    void WaitForLevel(DWORD milliseconds) { mLevelQueued.Wait(milliseconds); }

    // The level image, used under mReceiveLock.
    CAudioIndicatorImage& Image() { return mImage; }
    CCritSec* ReceiveLock() { return &mReceiveLock; }

private:
    friend class CAudioIndicatorOutputPin;
    CCritSec mReceiveLock;
    CAudioIndicatorImage mImage;                 // guarded by mReceiveLock
    bool mEnded = false;                         // guarded by mReceiveLock
    CAMEvent mLevelQueued;                       // a level, the end or a stop request came
    CAudioIndicatorInputPin* mInput = nullptr;   // owned, made on first demand
    CAudioIndicatorOutputPin* mOutput = nullptr; // registered with CSource, which deletes it
};
