#pragma once
// CBufferController: hands a producer's data to a slow consumer through two alternating
// buffers, so that the producer fills one while the consumer works on the other and waits only
// when both are busy. Derived classes create the buffers (Create), open and close the device,
// start the real write of a filled buffer (ReallyWriteData) and call ReachEnd when a write ends.
//
// Single mode writes one buffer at a time, queued mode hands each filled buffer to the device at
// once. Either way buffers are written in the order they were filled, a buffer filled while the
// other is written is always started when that write ends, and a write whose data is dropped
// reports false (a later failure of a started write shows in HasWriteFailed and Flush).
//
// Threads: WriteData and Flush on the one producer thread; ReachEnd (and EndWrite) on whatever
// thread learns that a write ended, even from inside ReallyWriteData. The state is guarded by
// one lock that is never held while ReallyWriteData or EndWrite run. Owns both buffers.
#include <condition_variable>
#include <mutex>

#include "core/CDataBuffer.h"
#include "platform/win32/WinTypes.h"

class CBufferController {
public:
    CBufferController();
    CBufferController(const CBufferController&) = delete;
    CBufferController& operator=(const CBufferController&) = delete;
    // Release. A derived class that opens a device calls Release in its own destructor.
    virtual ~CBufferController();

    // Makes the two buffers; base makes none and answers false.
    virtual bool Create();
    // Waits (at most the drain timeout) for the filled buffers to be written, Close, then
    // deletes both buffers.
    virtual void Release();
    // True when open, else OpenSelf.
    virtual bool Open();
    virtual void Close();
    virtual bool IsOpen();
    virtual bool OpenSelf();
    virtual void CloseSelf();
    // Copies the data into the next buffer, waiting while it is busy, and starts it when the
    // mode allows. False when there are no buffers or the data was dropped.
    virtual bool WriteData(const unsigned char* data, ULONG n);
    // Starts writing a filled buffer (borrowed); the controller has recorded it as in flight
    // before the call. Base answers true; derived classes start the device, and answer false
    // when it refuses the data.
    virtual bool ReallyWriteData(CDataBuffer* buffer);
    // A write has finished: picks the buffer started first and calls EndWrite with it.
    virtual void ReachEnd();
    // Releases the buffer; in single mode starts the other one when it holds data.
    virtual void EndWrite(CDataBuffer* buffer);

    // B when given A, else A (borrowed).
    CDataBuffer* GetOtherBuffer(CDataBuffer* buffer) const;
    CDataBuffer* GetBufferA() const { return mBufferA; }
    CDataBuffer* GetBufferB() const { return mBufferB; }
    // The buffer started most recently and not yet finished; null when none.
    CDataBuffer* GetInFlightBuffer();
    void SetQueuedMode(bool queued) { mQueued = queued; }
    bool IsQueuedMode() const { return mQueued; }
    // Waits until every filled buffer has been written, at most timeoutMs (INFINITE: no
    // limit). True when all was written and no write failed.
    bool Flush(DWORD timeoutMs);
    bool HasWriteFailed();
    void SetDrainTimeout(DWORD timeoutMs) { mDrainTimeoutMs = timeoutMs; }

protected:
    // Takes ownership of the two buffers (called by a derived Create).
    void SetBuffers(CDataBuffer* a, CDataBuffer* b);

private:
    // Ends a buffer's write (failed or not) and, in single mode, picks the next one to start.
    CDataBuffer* FinishLocked(CDataBuffer* buffer, bool failed);
    // Starts buffer outside the lock; a refused start is finished as failed, and so on.
    bool Start(CDataBuffer* buffer);
    bool DrainedLocked() const;

    CDataBuffer* mBufferA = nullptr; // owned
    CDataBuffer* mBufferB = nullptr; // owned
    bool mQueued = false;
    DWORD mDrainTimeoutMs = 5000;

    std::mutex mMutex;
    std::condition_variable mChanged; // a buffer was released or a write finished
    CDataBuffer* mStarted[2] = {};    // with mMutex: in-flight buffers, oldest first
    int mStartedCount = 0;            // with mMutex
    CDataBuffer* mNextFill = nullptr; // with mMutex: buffers are filled in turn
    bool mWriteFailed = false;        // with mMutex
};
