#pragma once
// CSysTee: the base of the tees: input "Input" takes any type; each sample is copied to every
// connected output with its times and flags; end of stream, flushes and new segments go to
// every output. Outputs offer and take only the input's type once it is connected. Receive
// runs on the upstream streaming thread; the output list is guarded by the filter lock.
// CSysInfTee: the infinite pin tee (CLSID_InfTee): outputs "Output1", "Output2"..., one free
// output always exists.
#include <memory>
#include <vector>

#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseInputPin.h"
#include "platform/dshow/CBaseOutputPin.h"

class CSysTee;

class CSysTeeInputPin final : public CBaseInputPin {
public:
    CSysTeeInputPin(CSysTee* filter, CCritSec* lock, HRESULT* result);
    virtual ~CSysTeeInputPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

private:
    CSysTee* mTee; // borrowed: the owner
};

class CSysTeeOutputPin : public CBaseOutputPin {
public:
    CSysTeeOutputPin(CSysTee* filter, CCritSec* lock, HRESULT* result, LPCWSTR name);
    virtual ~CSysTeeOutputPin();
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT CompleteConnect(IPin* receivePin) override;

private:
    CSysTee* mTee; // borrowed: the owner
};

class CSysTee : public CBaseFilter {
public:
    CSysTee(const char* objectName, REFCLSID clsid, LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysTee();

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;

    CSysTeeInputPin* Input() { return mInput.get(); }
    // Optional: an output has connected (default nothing).
    virtual void OutputConnected() {}
    // Streaming: the connected outputs as they are now (borrowed; pins live as long as the tee).
    std::vector<CSysTeeOutputPin*> ConnectedOutputs();

protected:
    // Adds an output (takes ownership; filter lock taken here).
    void AddOutput(std::unique_ptr<CSysTeeOutputPin> pin);
    // Whether every output is connected (filter lock taken here); the count of outputs.
    bool AllOutputsConnected(size_t* count);

    CCritSec mLock; // the filter lock; guards mOutputs

private:
    std::unique_ptr<CSysTeeInputPin> mInput;
    std::vector<std::unique_ptr<CSysTeeOutputPin>> mOutputs;
};

class CSysInfTee final : public CSysTee {
public:
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);
    CSysInfTee(LPUNKNOWN outer, HRESULT* result);
    virtual ~CSysInfTee();
    // Adds a free output when none is left.
    void OutputConnected() override;
};
