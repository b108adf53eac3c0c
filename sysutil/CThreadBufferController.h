#pragma once
// CThreadBufferController: a two-buffer hand-off whose consumer runs on a thread of its own
// (CDoubleBufferThread). A subclass makes the buffers (Create), consumes them in
// WriteBufferInThread and closes in its own destructor. The producer calls WriteData; the thread
// calls WriteInThread, which passes the buffer in flight to WriteBufferInThread with the section
// held. One CKtCriticalSection guards the buffers and the in-flight pointer; it is never held
// while the producer waits for a free buffer.
//
// A producer waits for a free buffer only while the consumer thread runs, and at most the
// wait time-out; Close lets the thread write every buffer still filled before it ends.
#include "core/CBufferController.h"
#include "sysutil/CDoubleBufferThread.h"
#include "sysutil/CKtCriticalSection.h"

class CThreadBufferController : public CBufferController {
public:
    static constexpr DWORD kDefaultWaitTimeoutMs = 10000;

    CThreadBufferController();
    ~CThreadBufferController() override;

    // True while the consumer thread runs.
    bool IsOpen() override;
    // Starts the thread; false when it already runs (no second one) or cannot be made.
    bool OpenSelf() override;
    // Asks the thread to end after the buffers still filled are written, then polls every
    // 40 ms until it has ended.
    void CloseSelf() override;
    // Copies the block into a free buffer under the section, waiting (20 ms steps, section
    // not held) while both are busy. False when the thread does not run, the wait time-out
    // passes or the data cannot be taken.
    bool WriteData(const unsigned char* data, ULONG length) override;
    // The base EndWrite under the section.
    void EndWrite(CDataBuffer* buffer) override;

    // Runs on the consumer thread: consumes the buffer in flight; false when there is none.
    virtual bool WriteInThread();
    // Consumes one buffer (borrowed for the call); empty here.
    virtual void WriteBufferInThread(CDataBuffer* buffer);

    void SetWaitTimeout(DWORD timeoutMs) { mWaitTimeoutMs = timeoutMs; }

private:
    CKtCriticalSection mSection; // guards the buffers and the in-flight pointer
    CDoubleBufferThread mThread;
    DWORD mWaitTimeoutMs = kDefaultWaitTimeoutMs;
};
