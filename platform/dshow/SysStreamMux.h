#pragma once
// CSysStreamMux: the base of the multiplexers over av::Muxer (AVI, DV, WAV, MP3, Ogg). It owns
// its input pins (the subclass decides how many and what they take) and one output pin. When
// the filter pauses it opens a muxer and adds a stream per connected input; the header goes
// out with the first packet (or at the end, for inputs that carried nothing), the trailer when
// every connected input has ended, then end of stream downstream. An input of pictures (video
// or interleaved) that carried none fails the run with EC_ERRORABORT before the end goes
// downstream: a conversion that delivered no picture is no success. The muxer's bytes leave in
// one of two ways: as a byte stream (MEDIATYPE_Stream), each sample's start time the offset to
// write it at, so that headers can be patched later; or framed, one sample per whole frame of
// the container (DV), timed in media time, written one after the other. IMediaSeeking reports
// the furthest time written (progress) and the longest upstream duration; IPassTime the
// same position in seconds. Inputs may receive on different threads: the muxer is guarded by
// mMuxLock, the pin list by the filter lock.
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

class CSysStreamMux;

class CSysStreamMuxInputPin : public CBaseInputPin {
public:
    CSysStreamMuxInputPin(CSysStreamMux* filter, CCritSec* lock, HRESULT* result, LPCWSTR name);
    virtual ~CSysStreamMuxInputPin();
    // Asks the filter (CheckInputType, GetInputType).
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

    int muxStream = -1;    // the muxer's stream while streaming (mMuxLock)
    bool ended = false;    // end of stream seen in this run (mMuxLock)
    bool pictures = false; // the input carries pictures (video or interleaved) (mMuxLock)
    int64_t samples = 0;   // samples written in this run (mMuxLock)

private:
    CSysStreamMux* mMux; // borrowed: the owner
};

class CSysStreamMuxOutputPin final : public CBaseOutputPin {
public:
    CSysStreamMuxOutputPin(CSysStreamMux* filter, CCritSec* lock, HRESULT* result, LPCWSTR name);
    virtual ~CSysStreamMuxOutputPin();
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

private:
    CSysStreamMux* mMux; // borrowed: the owner
};

class CSysStreamMux : public CBaseFilter, public CSysPositionSeeking, public IPassTime {
public:
    // What a multiplexer is: its object name, class, container and output.
    struct Setup {
        const char* objectName;
        const CLSID* clsid;
        av::MuxFormat format;
        const char16_t* outputName;
        const GUID* outputSubtype; // MEDIATYPE_Stream of this subtype, or the framed type's
        bool framed;               // one sample per container frame (DV) instead of a byte stream
    };

    CSysStreamMux(const Setup& setup, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysStreamMux();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;
    HRESULT Pause() override;
    HRESULT Stop() override;

    // IPassTime: the furthest time written, in seconds.
    HRESULT GetPassTime(double* seconds) override;
    LONGLONG SeekingPosition() override { return mPosition.load(); }
    bool SeekingDuration(LONGLONG* duration) override;

    // Required: whether an input takes a type (S_OK, or S_FALSE).
    virtual HRESULT CheckInputType(CSysStreamMuxInputPin* pin, const CMediaType* type) = 0;
    // Optional: the types an input offers (default none).
    virtual HRESULT GetInputType(CSysStreamMuxInputPin* pin, int position, CMediaType* type);
    // Optional: the stream an input's connected type describes (default SysMediaTypeToStream).
    virtual bool DescribeInput(CSysStreamMuxInputPin* pin, av::StreamInfo* stream);
    // Optional: an input has connected (the AVI multiplexer adds a free one).
    virtual void InputConnected() {}
    // Optional: the output's one type. Default: MEDIATYPE_Stream of the setup's subtype; a
    // framed multiplexer must give its own.
    virtual HRESULT GetOutputType(CMediaType* type);
    // Required of framed multiplexers: the bytes of one frame and the frame rate for the
    // streams now connected; false when they cannot be known yet (default false).
    virtual bool GetFrameLayout(size_t* bytes, int* rateNumerator, int* rateDenominator);

    const Setup& GetSetup() const { return mSetup; }
    CSysStreamMuxOutputPin* Output() { return mOutput.get(); }

    // Pins call these (streaming threads).
    HRESULT WritePacket(CSysStreamMuxInputPin* pin, IMediaSample* sample);
    HRESULT InputEnded(CSysStreamMuxInputPin* pin);
    // The muxer's bytes at an offset, delivered downstream (mMuxLock held).
    bool DeliverBytesLocked(int64_t offset, const uint8_t* data, size_t size);

protected:
    // Adds an input pin named `name` (filter lock taken here).
    CSysStreamMuxInputPin* AddInput(const char16_t* name);
    // The inputs (filter lock held by the caller).
    const std::vector<std::unique_ptr<CSysStreamMuxInputPin>>& InputsLocked() const
    {
        return mInputs;
    }

    CCritSec mLock; // the filter lock; guards the pin list

private:
    class Sink;
    HRESULT BeginLocked();
    HRESULT FinishLocked();
    HRESULT FailLocked();
    bool DeliverSampleLocked(const uint8_t* data, size_t size, REFERENCE_TIME start,
                             REFERENCE_TIME stop);
    // Whether a delivery step succeeded; notes a downstream pin that has stopped.
    bool DeliveredLocked(HRESULT hr);

    const Setup mSetup;
    std::vector<std::unique_ptr<CSysStreamMuxInputPin>> mInputs; // mLock
    std::unique_ptr<CSysStreamMuxOutputPin> mOutput;
    std::mutex mMuxLock; // guards everything below and the pins' muxStream/ended
    std::unique_ptr<Sink> mSink;
    std::unique_ptr<av::Muxer> mMuxer;
    bool mBegun = false;
    bool mFinished = false;
    bool mFailed = false;
    bool mDownstreamStopped = false; // the writer refused for being stopped: no error to raise
    std::vector<uint8_t> mFrame;     // framed output: the bytes of the frame being gathered
    size_t mFrameBytes = 0;          // framed output: the size of one frame
    int mRateNumerator = 0;          // framed output: frames per second
    int mRateDenominator = 0;
    LONGLONG mFramesOut = 0; // framed output: frames delivered in this run
    std::atomic<LONGLONG> mPosition{0};
};

// Whether a container can hold a stream, asked of the muxer itself so that the filters keep no
// second list of what each container stores.
bool SysMuxerHolds(av::MuxFormat format, const av::StreamInfo& stream);

// CSysAudioMux: an audio-only multiplexer (WAV, MP3, Ogg): one input "Audio In" taking any
// sound the container can hold as it comes (WAV: PCM and the tags it stores; MP3: MPEG audio;
// Ogg: Vorbis), one output "Output" carrying the file as a byte stream.
class CSysAudioMux final : public CSysStreamMux {
public:
    template <const CLSID* Clsid>
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysAudioMux(const Setup& setup, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysAudioMux();
    HRESULT CheckInputType(CSysStreamMuxInputPin* pin, const CMediaType* type) override;
};

// The WAV, MP3 and Ogg multiplexers' setups, by class; null for any other class.
const CSysStreamMux::Setup* SysAudioMuxSetup(REFCLSID clsid);

template <const CLSID* Clsid>
CUnknown* CSysAudioMux::CreateInstance(LPUNKNOWN outer, HRESULT* result)
{
    const CSysStreamMux::Setup* setup = SysAudioMuxSetup(*Clsid);
    if (!setup) {
        *result = E_UNEXPECTED;
        return nullptr;
    }
    return new CSysAudioMux(*setup, outer, result);
}
