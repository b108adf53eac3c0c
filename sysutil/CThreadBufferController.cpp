#include "sysutil/CThreadBufferController.h"

#include "platform/win32/Sleep.h"
#include "platform/win32/Time.h"

CThreadBufferController::CThreadBufferController()
{
    mThread.SetController(this);
    // Close drains through the thread; the base's drain before it would only wait.
    SetDrainTimeout(0);
}

CThreadBufferController::~CThreadBufferController()
{
    // The thread ends before the members it uses go. A subclass that consumes the buffers
    // closes in its own destructor, while its WriteBufferInThread still exists.
    Release();
}

bool CThreadBufferController::IsOpen() { return mThread.IsRunning(); }

bool CThreadBufferController::OpenSelf()
{
    if (mThread.IsRunning())
        return false;
    return mThread.Execute();
}

void CThreadBufferController::CloseSelf()
{
    mThread.End();
    while (mThread.IsRunning())
        Sleep(40);
}

bool CThreadBufferController::WriteData(const unsigned char* data, ULONG length)
{
    CDataBuffer* a = GetBufferA();
    CDataBuffer* b = GetBufferB();
    if (!a || !b)
        return false;
    const DWORD start = GetTickCount();
    // The free flags are atomic, so the wait needs no section: the consumer keeps it while it
    // drains a buffer and can always finish.
    while (!a->IsAvailable() && !b->IsAvailable()) {
        // Nobody frees a buffer when the consumer thread has gone, and a consumer that stopped
        // taking data must not hold the producer for ever.
        if (!mThread.IsRunning() || GetTickCount() - start >= mWaitTimeoutMs)
            return false;
        Sleep(20);
    }
    // Buffers are filled in turn and freed in the same order, so the free one is the next.
    CKtSingleLock lock(mSection);
    return CBufferController::WriteData(data, length);
}

void CThreadBufferController::EndWrite(CDataBuffer* buffer)
{
    CKtSingleLock lock(mSection);
    CBufferController::EndWrite(buffer);
}

bool CThreadBufferController::WriteInThread()
{
    CKtSingleLock lock(mSection);
    CDataBuffer* buffer = GetInFlightBuffer();
    if (!buffer)
        return false;
    WriteBufferInThread(buffer);
    EndWrite(buffer);
    return true;
}

void CThreadBufferController::WriteBufferInThread(CDataBuffer*) {}
