#pragma once
// CSysInfTee: the infinite pin tee (CLSID_InfTee). Input "Input" takes any type; outputs
// "Output1", "Output2"... (one free output always exists) offer and take only the input's type
// once it is connected. Each sample is copied to every connected output with its times and
// flags; end of stream, flushes and new segments go to every output. Receive runs on the
// upstream streaming thread; the output list is guarded by the filter lock.
#include <memory>
#include <vector>

#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CBaseOutputPin.h"

class CSysInfTee;

class CSysInfTeeInputPin final : public CBaseInputPin {
public:
    CSysInfTeeInputPin(CSysInfTee* filter, CCritSec* lock, HRESULT* result);
    virtual ~CSysInfTeeInputPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

private:
    CSysInfTee* mTee;  // borrowed: the owner
};

class CSysInfTeeOutputPin final : public CBaseOutputPin {
public:
    CSysInfTeeOutputPin(CSysInfTee* filter, CCritSec* lock, HRESULT* result, LPCWSTR name);
    virtual ~CSysInfTeeOutputPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT CompleteConnect(IPin* receivePin) override;

private:
    CSysInfTee* mTee;  // borrowed: the owner
};

class CSysInfTee final : public CBaseFilter {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysInfTee(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysInfTee();

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;

    CSysInfTeeInputPin* Input() { return mInput.get(); }
    void OutputConnected();
    // Streaming: the connected outputs as they are now (borrowed; pins live as long as the tee).
    std::vector<CSysInfTeeOutputPin*> ConnectedOutputs();

private:
    CCritSec mLock;  // the filter lock; guards mOutputs
    std::unique_ptr<CSysInfTeeInputPin> mInput;
    std::vector<std::unique_ptr<CSysInfTeeOutputPin>> mOutputs;
};
