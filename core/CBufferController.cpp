/*
 * Alternates a producer between two buffers and tracks started writes in mStarted, oldest first.
 * WriteData fills mNextFill and either starts it or leaves it waiting. A finished write comes back
 * through ReachEnd and EndWrite to FinishLocked, which frees the buffer and, in single mode, picks
 * a waiting one for Start. Decisions are made and recorded under mMutex, and the device is called
 * only after it is unlocked.
 */
#include "core/CBufferController.h"

#include <chrono>

#include "platform/win32/Sleep.h"

namespace {
// How often a waiting producer looks again even without a wake-up (a derived class may release
// a buffer directly).
constexpr auto kPoll = std::chrono::milliseconds(20);
} // namespace

CBufferController::CBufferController() = default;

// Virtual calls made from a base destructor no longer reach derived overrides, so a derived device
// cannot be closed from here.
CBufferController::~CBufferController() { Release(); }

bool CBufferController::Create() { return false; }

void CBufferController::SetBuffers(CDataBuffer* a, CDataBuffer* b)
{
    std::lock_guard<std::mutex> lock(mMutex);
    delete mBufferA;
    delete mBufferB;
    mBufferA = a;
    mBufferB = b;
    mNextFill = a;
    mStartedCount = 0;
    mWriteFailed = false;
}

void CBufferController::Release()
{
    // Drained before Close, since pending buffers still need the open device; after the timeout
    // they are deleted regardless.
    if (mBufferA || mBufferB)
        Flush(mDrainTimeoutMs);
    Close();
    std::lock_guard<std::mutex> lock(mMutex);
    delete mBufferA;
    delete mBufferB;
    mBufferA = mBufferB = mNextFill = nullptr;
    mStartedCount = 0;
}

bool CBufferController::Open() { return IsOpen() ? true : OpenSelf(); }

void CBufferController::Close()
{
    if (IsOpen())
        CloseSelf();
}

bool CBufferController::IsOpen() { return false; }
bool CBufferController::OpenSelf() { return true; }
void CBufferController::CloseSelf() {}

CDataBuffer* CBufferController::GetOtherBuffer(CDataBuffer* buffer) const
{
    return buffer == mBufferA ? mBufferB : mBufferA;
}

CDataBuffer* CBufferController::GetInFlightBuffer()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mStartedCount ? mStarted[mStartedCount - 1] : nullptr;
}

bool CBufferController::WriteData(const unsigned char* data, ULONG n)
{
    std::unique_lock<std::mutex> lock(mMutex);
    CDataBuffer* target = mNextFill;
    // Alternation needs both buffers, so a single one is refused as well.
    if (!target || !GetOtherBuffer(target))
        return false;
    // Buffers are filled in turn, so the one to fill next is the one written longest ago.
    while (!target->IsAvailable())
        mChanged.wait_for(lock, kPoll);
    // On failure mNextFill stays put, so the next call tries the same buffer again.
    if (!target->SetData(data, n))
        return false;
    mNextFill = GetOtherBuffer(target);
    // Single mode starts only when nothing is in flight; a buffer filled meanwhile is started
    // by the end of the write before it.
    const bool start = mQueued || mStartedCount == 0;
    // Single mode with A in flight: B is filled but not recorded, and true is returned;
    // FinishLocked starts B when A ends.
    if (start)
        mStarted[mStartedCount++] = target;
    // ReallyWriteData may call ReachEnd on this same thread, and mMutex is not recursive, so
    // holding it would deadlock.
    lock.unlock();
    return start ? Start(target) : true;
}

bool CBufferController::ReallyWriteData(CDataBuffer*) { return true; }

void CBufferController::ReachEnd()
{
    CDataBuffer* finished;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStartedCount == 0)
            return; // nothing was in flight
        // The buffer started first ends first; taking it out here keeps two ends apart.
        finished = mStarted[0];
        mStarted[0] = mStarted[1];
        mStarted[1] = nullptr;
        --mStartedCount;
    }
    EndWrite(finished);
}

void CBufferController::EndWrite(CDataBuffer* buffer)
{
    CDataBuffer* next;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        next = FinishLocked(buffer, false);
    }
    if (next)
        Start(next);
}

CDataBuffer* CBufferController::FinishLocked(CDataBuffer* buffer, bool failed)
{
    if (!buffer)
        return nullptr;
    // After ReachEnd the entry is already gone and nothing matches; a refused start or a direct
    // EndWrite still finds it here.
    for (int i = 0; i < mStartedCount; ++i) {
        if (mStarted[i] != buffer)
            continue;
        for (int j = i; j + 1 < mStartedCount; ++j)
            mStarted[j] = mStarted[j + 1];
        mStarted[--mStartedCount] = nullptr;
        break;
    }
    buffer->ReleaseData();
    if (failed)
        mWriteFailed = true;
    CDataBuffer* next = nullptr;
    CDataBuffer* other = GetOtherBuffer(buffer);
    // An unavailable other buffer with nothing started is one that was filled and left waiting.
    // The count matters because WriteData may have started it between ReachEnd and this point, and
    // it must not be started twice.
    if (!mQueued && other && !other->IsAvailable() && mStartedCount == 0) {
        next = other;
        // Recorded under the same lock as the choice, so WriteData already sees a write in flight.
        mStarted[mStartedCount++] = other;
    }
    mChanged.notify_all();
    return next;
}

bool CBufferController::Start(CDataBuffer* buffer)
{
    bool first = true;
    bool firstOk = true;
    while (buffer) {
        const bool ok = ReallyWriteData(buffer);
        // The caller learns only about its own buffer: if A is refused and the waiting B then
        // starts, the result is still false.
        if (first)
            firstOk = ok;
        first = false;
        if (ok)
            break;
        std::lock_guard<std::mutex> lock(mMutex);
        buffer = FinishLocked(buffer, true); // dropped: the next one may still go
    }
    return firstOk;
}

bool CBufferController::DrainedLocked() const
{
    // The count alone is not enough: a waiting buffer is not counted, and ReachEnd uncounts a
    // buffer before it is released.
    return mStartedCount == 0 && (!mBufferA || mBufferA->IsAvailable()) &&
           (!mBufferB || mBufferB->IsAvailable());
}

bool CBufferController::Flush(DWORD timeoutMs)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!DrainedLocked()) {
        // Checked only while something is pending, so a timeout of 0 simply tests the present
        // state.
        if (timeoutMs != INFINITE && std::chrono::steady_clock::now() >= deadline)
            return false;
        mChanged.wait_for(lock, kPoll);
    }
    // A failure stays recorded until SetBuffers installs new buffers, so later flushes report it
    // too.
    return !mWriteFailed;
}

bool CBufferController::HasWriteFailed()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mWriteFailed;
}
