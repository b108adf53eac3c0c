#include "sysutil/CDoubleBufferThread.h"

#include "platform/win32/Handles.h"
#include "platform/win32/Sleep.h"
#include "sysutil/CThreadBufferController.h"

bool CDoubleBufferThread::Execute()
{
    mEnd = false;
    DWORD id = 0;
    HANDLE thread =
        CreateThread(nullptr, 0, &CDoubleBufferThread::StartRoutine, this, CREATE_SUSPENDED, &id);
    if (!thread)
        return false;
    mThread = thread;
    ResumeThread(thread);
    return true;
}

DWORD CDoubleBufferThread::StartRoutine(LPVOID self)
{
    auto* thread = static_cast<CDoubleBufferThread*>(self);
    thread->ExecuteSelf();
    thread->Finish(); // the object may be gone once the handle is cleared: nothing after it
    return 0;
}

void CDoubleBufferThread::ExecuteSelf()
{
    if (!mController)
        return;
    for (;;) {
        if (mController->WriteInThread())
            continue;
        // Only an empty pair of buffers ends the thread, so what was handed over is written.
        if (mEnd)
            return;
        Sleep(20);
    }
}

void CDoubleBufferThread::Finish()
{
    HANDLE thread = mThread.load();
    if (thread)
        CloseHandle(thread);
    mThread = nullptr;
}
