#pragma once
// CSource: a source filter whose output pins (CSourceStream) each push samples from a worker
// thread of their own. A stream registers itself with its filter when made and leaves when
// destroyed; the filter deletes the streams still registered when it goes.
// CSourceStream: Active starts the worker thread (CMD_INIT, then CMD_PAUSE), Run sends CMD_RUN,
// Inactive decommits the allocator (freeing a blocked GetDeliveryBuffer) and stops and joins the
// thread. The worker loops in DoBufferProcessingLoop: FillBuffer (required) S_OK delivers the
// sample, S_FALSE ends the stream, an error ends the stream and raises EC_ERRORABORT. A worker
// waiting for a free buffer still answers commands (a sink that holds every buffer while paused
// never blocks Run).
// m_cStateLock guards the filter's state and pin list.
#include <vector>

#include "platform/dshow/CBaseFilter.h"
#include "platform/dshow/CBaseOutputPin.h"

class CSourceStream;

class CSource : public CBaseFilter {
public:
    CSource(LPCTSTR name, LPUNKNOWN outer, CLSID clsid, HRESULT* result = nullptr);
    virtual ~CSource();

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;
    // The position of a pin, or -1.
    int FindPinNumber(IPin* pin);

    // Called by CSourceStream's constructor and destructor; stream is borrowed.
    HRESULT AddPin(CSourceStream* stream);
    HRESULT RemovePin(CSourceStream* stream);

    CCritSec* pStateLock() { return &m_cStateLock; }

protected:
    CCritSec m_cStateLock;
    std::vector<CSourceStream*> m_paStreams; // guarded by m_cStateLock; owned while registered
};

class CSourceStream : public CAMThread, public CBaseOutputPin {
public:
    // Registers with filter (borrowed: the owner).
    CSourceStream(LPCTSTR objectName, HRESULT* result, CSource* filter, LPCWSTR name);
    virtual ~CSourceStream();

    enum Command { CMD_INIT, CMD_PAUSE, CMD_RUN, CMD_STOP, CMD_EXIT };
    HRESULT Init() { return static_cast<HRESULT>(CallWorker(CMD_INIT)); }
    HRESULT Exit() { return static_cast<HRESULT>(CallWorker(CMD_EXIT)); }
    HRESULT Run() { return static_cast<HRESULT>(CallWorker(CMD_RUN)); }
    HRESULT Pause() { return static_cast<HRESULT>(CallWorker(CMD_PAUSE)); }
    HRESULT Stop() { return static_cast<HRESULT>(CallWorker(CMD_STOP)); }

    HRESULT Active() override;
    HRESULT Inactive() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    HRESULT QueryId(LPWSTR* id) override;

    // Required: fills the sample; S_FALSE at the end of the stream.
    virtual HRESULT FillBuffer(IMediaSample* sample) = 0;
    // Optional: the single type of a pin that offers one (base: E_UNEXPECTED).
    virtual HRESULT GetMediaType(CMediaType* type);
    // Optional hooks of the worker thread.
    virtual HRESULT OnThreadCreate() { return S_OK; }
    virtual HRESULT OnThreadDestroy() { return S_OK; }
    virtual HRESULT OnThreadStartPlay() { return S_OK; }
    // Optional: the delivery loop described above; returns when a CMD_STOP is pending or the
    // stream ended.
    virtual HRESULT DoBufferProcessingLoop();

protected:
    DWORD ThreadProc() override;
    // Wakes the worker if it waits for a buffer, so that it sees the command.
    void OnRequestSent() override;
    // A buffer for FillBuffer, or VFW_E_TIMEOUT when a command came while none was free.
    HRESULT GetBufferOrCommand(IMediaSample** sample);
    Command GetRequest() { return static_cast<Command>(CAMThread::GetRequest()); }
    BOOL CheckRequest(Command* command);

    CSource* m_pFilter; // borrowed: the owner
};
