#pragma once
// CSysEncoder: a compressor of the catalogue (av::EncoderCatalogue) as a transform filter over
// av::VideoEncoder or av::AudioEncoder; the system device enumerator's compressor categories
// bind their monikers to it (SysCompressors.cpp). Input: uncompressed video in a layout the
// encoder reads, or PCM. Output: what the encoder writes (its FourCC or format tag), typed on
// connection from an encoder opened for the connected input. Gives IAMVfwCompressDialogs
// (no dialogs here: every query answers "none"), IAMVideoCompression on the video output pin,
// and for DV IDVEnc: the encoder writes NTSC or PAL after the input's real frame rate, and
// get_IFormatResolution reports that choice. Streaming runs under m_csReceive.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/av/AudioEncoder.h"
#include "platform/av/EncoderCatalogue.h"
#include "platform/av/VideoEncoder.h"
#include "platform/dshow/CTransformFilter.h"
#include "platform/dshow/CompressionInterfaces.h"

class CSysEncoder;

class CSysEncoderOutputPin final : public CTransformOutputPin, public IAMVideoCompression {
public:
    CSysEncoderOutputPin(CSysEncoder* filter, HRESULT* result);
    virtual ~CSysEncoderOutputPin();
    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT put_KeyFrameRate(LONG rate) override;
    HRESULT get_KeyFrameRate(LONG* rate) override;
    HRESULT put_PFramesPerKeyFrame(LONG frames) override;
    HRESULT get_PFramesPerKeyFrame(LONG* frames) override;
    HRESULT put_Quality(double quality) override;
    HRESULT get_Quality(double* quality) override;
    HRESULT put_WindowSize(DWORDLONG size) override;
    HRESULT get_WindowSize(DWORDLONG* size) override;
    HRESULT GetInfo(LPWSTR version, int* versionSize, LPWSTR description, int* descriptionSize,
                    LONG* defaultKeyFrameRate, LONG* defaultPFrames, double* defaultQuality,
                    LONG* capabilities) override;
    HRESULT OverrideKeyFrame(LONG frame) override;
    HRESULT OverrideFrameSize(LONG frame, LONG size) override;

private:
    CSysEncoder* mEncoder; // borrowed: the owner
};

// The encoder filter's delivery samples as buffers its video encoder writes packets into; a
// token is an IMediaSample* holding one reference. Streaming thread only.
class CSysEncoderSamples final : public av::PacketBuffers {
public:
    explicit CSysEncoderSamples(CBaseOutputPin* pin) : mPin(pin) {}
    virtual ~CSysEncoderSamples();
    uint8_t* Acquire(size_t size, void** token) override;
    void Drop(void* token) override;

private:
    CBaseOutputPin* mPin; // borrowed: the filter's output pin, which outlives the encoder
};

class CSysEncoder final : public CTransformFilter, public IAMVfwCompressDialogs, public IDVEnc {
public:
    // entry: borrowed from the catalogue (lives for the process); clsid: the moniker's class.
    CSysEncoder(const av::EncoderEntry& entry, REFCLSID clsid, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysEncoder();

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    CBasePin* GetPin(int index) override;
    HRESULT CheckInputType(const CMediaType* input) override;
    HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT StartStreaming() override;
    HRESULT StopStreaming() override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BreakConnect(PIN_DIRECTION direction) override;

    // IAMVfwCompressDialogs: nothing to show or keep.
    HRESULT ShowDialog(int dialog, HWND parent) override;
    HRESULT GetState(void* state, int* size) override;
    HRESULT SetState(void* state, int size) override;
    HRESULT SendDriverMessage(int message, LONG param1, LONG param2) override;
    // IDVEnc (DV only)
    HRESULT get_IFormatResolution(int* videoFormat, int* dvFormat, int* resolution, BYTE withDvInfo,
                                  DVINFO* dvInfo) override;
    HRESULT put_IFormatResolution(int videoFormat, int dvFormat, int resolution, BYTE withDvInfo,
                                  DVINFO* dvInfo) override;

    const av::EncoderEntry& Entry() const { return mEntry; }
    bool IsVideo() const { return mEntry.kind == av::MediaKind::Video; }
    bool IsDv() const;
    std::atomic<double> quality{-1.0}; // 0..1; negative: the encoder's default
    std::atomic<LONG> keyFrameRate{0}; // 0: the encoder's default

private:
    // What the encoder writes for the connected input (an encoder opened to find out); false
    // when it refuses the input. m_csFilter.
    bool ProbeOutput(av::StreamInfo* output, LONG* bufferSize);
    HRESULT DeliverPackets();

    const av::EncoderEntry& mEntry;
    std::unique_ptr<CSysEncoderSamples> mSamples; // lent to mVideo; outlives it; m_csReceive
    std::unique_ptr<av::VideoEncoder> mVideo;     // while streaming; m_csReceive
    std::unique_ptr<av::AudioEncoder> mAudio;     // while streaming; m_csReceive
    bool mProbed = false;                         // m_csFilter: mOutput is for the connected input
    av::StreamInfo mOutput;
    LONG mBufferSize = 0;
};

// The class of the n-th catalogue entry, and the entry of a class (null: none).
CLSID SysEncoderClsid(size_t index);
const av::EncoderEntry* SysEncoderEntry(REFCLSID clsid);
// Publishes the catalogue in the compressor categories (a device provider).
void SysPublishCompressors();
