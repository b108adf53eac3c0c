/*
 * Chains work items: ProcessNext starts one and returns, and the end of that item's graph comes
 * back through ListenToMessage to EndItem, which calls ProcessNext again. One administrator serves
 * the items in turn: EndItem releases its graph and chains, and the next ProcessItem builds on the
 * same object.
 */
#include "graph/admin/CDirectShowLoop.h"

#include "graph/admin/CDirectShowAdministrator.h"
#include "graph/base/CDirectShowGraph.h"

CDirectShowLoop::CDirectShowLoop() = default;

CDirectShowLoop::~CDirectShowLoop()
{
    CDirectShowAdministrator* administrator = mAdministrator;
    mAdministrator = nullptr;
    if (administrator != nullptr) {
        // Unhooked before Dispose, whose release stops the graph and could otherwise send messages
        // to a loop being destroyed.
        administrator->RemoveListener(this);
        CDirectShowAdministrator::Dispose(administrator);
    }
}

bool CDirectShowLoop::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgGraphComplete || message == msgGraphError) {
        // Only the relays of the loop's own administrator end an item.
        if (mAdministrator != nullptr && data1 == mAdministrator)
            EndItem(message == msgGraphError);
        return true;
    }
    return CListener::ListenToMessage(message, data1, data2);
}

void CDirectShowLoop::EndItem(bool failed)
{
    mAdministrator->Stop();
    mAdministrator->Release();
    if (failed)
        FailItem();
    ProcessNext();
}

CDirectShowAdministrator* CDirectShowLoop::CreateAdministrator() { return nullptr; }

bool CDirectShowLoop::Start()
{
    if (mAdministrator == nullptr) {
        mAdministrator = CreateAdministrator();
        if (mAdministrator != nullptr)
            mAdministrator->AddListener(this);
    }
    if (mAdministrator == nullptr)
        return false;
    mAdministrator->SetVideoWindow(mVideoWindow);
    return ProcessNext();
}

void CDirectShowLoop::Cancel()
{
    if (mAdministrator == nullptr)
        return;
    CDirectShowAdministrator* administrator = mAdministrator;
    // Cleared before the stop, so a graph event during it no longer matches an administrator in
    // ListenToMessage, and a repeated Cancel returns at once without a second broadcast.
    mAdministrator = nullptr;
    administrator->Stop();
    administrator->Release();
    administrator->RemoveListener(this);
    CDirectShowAdministrator::Dispose(administrator);
    Broadcast(msgLoopFinished, this, nullptr);
}

bool CDirectShowLoop::NextItem() { return false; }

bool CDirectShowLoop::ProcessItem() { return false; }

void CDirectShowLoop::FailItem() {}

void CDirectShowLoop::FinishLoop() {}

bool CDirectShowLoop::ProcessNext()
{
    // An item that cannot start is failed and passed over here: if the first of three fails and
    // the second starts, FailItem runs once and the third waits for EndItem.
    while (NextItem()) {
        if (ProcessItem()) {
            Broadcast(msgLoopItemStarted, this, nullptr);
            return true;
        }
        FailItem();
    }
    FinishLoop();
    Broadcast(msgLoopFinished, this, nullptr);
    return false;
}

void CDirectShowLoop::SetVideoWindow(CDirectShowWindow* window)
{
    mVideoWindow = window;
    if (mAdministrator != nullptr)
        mAdministrator->SetVideoWindow(window);
}
