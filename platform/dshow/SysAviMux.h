#pragma once
// CSysAviMux: the AVI multiplexer (CLSID_AviDest) over av::Muxer. Input pins "Input 01",
// "Input 02"... appear as each one connects (one free pin always exists); each takes any video
// or audio type a stream can be described by. The output "AVI Out" delivers the file's bytes
// to a file writer, each sample's start time the byte offset to write at (headers are patched
// by writing again at their offset). The header goes out when the first sample arrives (or at
// the end, for inputs that carry nothing); the trailer when every connected input has ended,
// then end of stream. Answers IMediaSeeking with the furthest time written (progress) and
// Inputs may receive on different threads: the
// muxer is guarded by mMuxLock.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/av/Muxer.h"
#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CBaseOutputPin.h"
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/SysPositionSeeking.h"

class CSysAviMux;

class CSysAviMuxInputPin final : public CBaseInputPin {
public:
    CSysAviMuxInputPin(CSysAviMux* filter, CCritSec* lock, HRESULT* result, LPCWSTR name);
    virtual ~CSysAviMuxInputPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

    int muxStream = -1;     // the muxer's stream while streaming (mMuxLock)
    bool ended = false;     // end of stream seen in this run (mMuxLock)

private:
    CSysAviMux* mMux;  // borrowed: the owner
};

class CSysAviMuxOutputPin final : public CBaseOutputPin {
public:
    CSysAviMuxOutputPin(CSysAviMux* filter, CCritSec* lock, HRESULT* result);
    virtual ~CSysAviMuxOutputPin();
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

private:
    CSysAviMux* mMux;  // borrowed: the owner
};

class CSysAviMux final : public CBaseFilter, public CSysPositionSeeking, public IConfigInterleaving {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysAviMux(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysAviMux();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;
    HRESULT Pause() override;
    HRESULT Stop() override;

    // IConfigInterleaving
    HRESULT put_Mode(InterleavingMode mode) override;
    HRESULT get_Mode(InterleavingMode* mode) override;
    HRESULT put_Interleaving(const REFERENCE_TIME* interleave, const REFERENCE_TIME* preroll) override;
    HRESULT get_Interleaving(REFERENCE_TIME* interleave, REFERENCE_TIME* preroll) override;

    LONGLONG SeekingPosition() override { return mPosition.load(); }
    bool SeekingDuration(LONGLONG* duration) override;

    // Pins call these (streaming threads).
    void InputConnected();
    HRESULT WritePacket(CSysAviMuxInputPin* pin, IMediaSample* sample);
    HRESULT InputEnded(CSysAviMuxInputPin* pin);
    // The output's byte delivery, chunked to the output buffers (mMuxLock held).
    bool DeliverBytes(int64_t offset, const uint8_t* data, size_t size);

private:
    class Sink;
    HRESULT BeginLocked();
    HRESULT FinishLocked();

    CCritSec mLock;  // the filter lock; guards the pin list
    std::vector<std::unique_ptr<CSysAviMuxInputPin>> mInputs;
    std::unique_ptr<CSysAviMuxOutputPin> mOutput;
    std::mutex mMuxLock;  // guards everything below and the pins' muxStream/ended
    std::unique_ptr<Sink> mSink;
    std::unique_ptr<av::Muxer> mMuxer;
    bool mBegun = false;
    bool mFinished = false;
    bool mFailed = false;
    std::atomic<LONGLONG> mPosition{0};
    InterleavingMode mMode = INTERLEAVE_NONE;   // mLock
    REFERENCE_TIME mInterleave = 10000000;      // mLock
    REFERENCE_TIME mPreroll = 0;                // mLock
};
