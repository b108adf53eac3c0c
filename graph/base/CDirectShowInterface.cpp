/*
 * Keeps a control in step with one graph. Attaching registers the object as the graph's listener;
 * from then on graph messages switch a timer on and off, and ticks and state changes end in the
 * hooks ReflectSeeker and ReflectState. The timer callback gets only a timer id, so a static map
 * leads from the id back to the object. Map entry and timer are made and removed together in
 * EnableSeeker.
 */
#include "graph/base/CDirectShowInterface.h"

#include <map>

#include "graph/base/CDirectShowGraph.h"
#include "platform/user/MessageFunctions.h"

namespace {

// The interfaces by their running timer; touched on the user-interface thread only.
std::map<UINT_PTR, CDirectShowInterface*>& RunningTimers()
{
    static std::map<UINT_PTR, CDirectShowInterface*> timers;
    return timers;
}

constexpr UINT kRefreshMs = 10;

} // namespace

CDirectShowInterface::CDirectShowInterface() = default;

CDirectShowInterface::~CDirectShowInterface()
{
    // Virtual calls made from here reach this class's versions, so a subclass's hooks no longer
    // run.
    SetGraph(nullptr);
    CDirectShowInterface::EnableSeeker(false);
}

void CDirectShowInterface::SetGraph(CDirectShowGraph* graph)
{
    if (graph == mGraph)
        return;
    if (mGraph != nullptr)
        mGraph->RemoveListener(this);
    mGraph = graph;
    if (mGraph != nullptr)
        mGraph->AddListener(this);
    EnableSeeker(mGraph != nullptr && mGraph->SeekerConnected());
    ReflectState();
}

void CDirectShowInterface::EnableSeeker(bool on)
{
    if (on && mTimerId == 0) {
        // Without a window the system ignores the id passed in and returns a new one; 0 means
        // failure, and a later call tries again.
        mTimerId = SetTimer(nullptr, 0, kRefreshMs, &CDirectShowInterface::TimerProc);
        if (mTimerId != 0)
            RunningTimers()[mTimerId] = this;
    } else if (!on && mTimerId != 0) {
        KillTimer(nullptr, mTimerId);
        RunningTimers().erase(mTimerId);
        mTimerId = 0;
    }
}

void CDirectShowInterface::TimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // A tick already queued when KillTimer ran can still arrive; its id is no longer in the map,
    // so it is dropped.
    auto it = RunningTimers().find(id);
    if (it != RunningTimers().end())
        it->second->ListenToMessage(msgTimerTick, nullptr, nullptr);
}

bool CDirectShowInterface::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    switch (message) {
    case msgSeekerConnected:
        EnableSeeker(true);
        return true;
    case msgSeekerDisconnected:
        EnableSeeker(false);
        return true;
    case msgGraphComplete:
        return true; // the handled flag is left alone
    case msgGraphStateChanged:
        ReflectState();
        return true;
    case msgTimerTick:
        ReflectSeeker();
        return true;
    case msgBroadcasterDestroyed:
        if (data1 == mGraph) {
            mGraph = nullptr;
            EnableSeeker(false);
        }
        break;
    default:
        break;
    }
    return CListener::ListenToMessage(message, data1, data2);
}
