/*
 * Builds, runs and tears down one graph through virtual steps, so a subclass can replace a step
 * while Create and Release keep the order. Create hands the input chain's pins to the output
 * chain, and a failed step leads back to Release. The graph's events come in through
 * ListenToMessage, which passes them on to this object's own listeners. mRelayDepth and
 * mDisposePending tie that relay to Dispose: the object must stay alive while a relay is on the
 * stack, and the outermost one deletes it.
 */
#include "graph/admin/CDirectShowAdministrator.h"

#include "graph/base/CDirectShowGraph.h"
#include "graph/input/CInputFilters.h"
#include "graph/output/COutputFilters.h"

CDirectShowAdministrator::CDirectShowAdministrator() = default;

// Inside this destructor virtual calls no longer reach a subclass, so one whose overrides matter
// during release has to release in its own destructor.
CDirectShowAdministrator::~CDirectShowAdministrator() { CDirectShowAdministrator::Release(); }

void CDirectShowAdministrator::Dispose(CDirectShowAdministrator* administrator)
{
    if (administrator == nullptr)
        return;
    if (administrator->mRelayDepth > 0) {
        administrator->Release();
        administrator->mDisposePending = true;
        return;
    }
    delete administrator;
}

bool CDirectShowAdministrator::Create()
{
    Release();
    // The chain stops at the first false: when CreateInputFilters fails, no output chain is built
    // and the Release below takes down what exists so far.
    if (CreateGraph() && CreateInputFilters() && CreateOutputFilters() && ConnectFilters()) {
        // The chains are in place: the seeker now reaches their filters.
        mGraph->ReconnectSeeker();
        mGraph->SetVideoWindow(mVideoWindow);
        return true;
    }
    Release();
    return false;
}

void CDirectShowAdministrator::Release()
{
    // The result is ignored, since Stop is false for a graph already stopped; the later steps
    // check their own pointers, so a half-built or empty object passes through.
    Stop();
    DisconnectFilters();
    ReleaseOutputFilters();
    ReleaseInputFilters();
    ReleaseGraph();
}

bool CDirectShowAdministrator::CreateGraph()
{
    if (mGraph == nullptr)
        mGraph = new CDirectShowGraph;
    if (!mGraph->Create()) {
        delete mGraph;
        mGraph = nullptr;
        return false;
    }
    // Added only after Create succeeded, so the failure path above can delete the wrapper
    // outright.
    mGraph->AddListener(this);
    return true;
}

bool CDirectShowAdministrator::CreateInputFilters() { return false; }

bool CDirectShowAdministrator::CreateOutputFilters() { return false; }

bool CDirectShowAdministrator::ConnectFilters()
{
    if (mInputFilters == nullptr || mOutputFilters == nullptr) {
        DisconnectFilters();
        return false;
    }
    if (!mOutputFilters->Connect(mInputFilters->GetVideoOutPin(),
                                 mInputFilters->GetAudioOutPin())) {
        PromptConnectFailure();
        DisconnectFilters();
        return false;
    }
    return true;
}

void CDirectShowAdministrator::DisconnectFilters()
{
    if (mOutputFilters != nullptr)
        mOutputFilters->Disconnect();
    if (mInputFilters != nullptr)
        mInputFilters->Disconnect();
}

void CDirectShowAdministrator::ReleaseOutputFilters()
{
    if (mOutputFilters == nullptr)
        return;
    mOutputFilters->Release();
    delete mOutputFilters;
    mOutputFilters = nullptr;
}

void CDirectShowAdministrator::ReleaseInputFilters()
{
    if (mInputFilters == nullptr)
        return;
    mInputFilters->Release();
    delete mInputFilters;
    mInputFilters = nullptr;
}

void CDirectShowAdministrator::ReleaseGraph()
{
    if (mGraph == nullptr)
        return;
    // The field is cleared first, so calls arriving during the teardown see no graph: IsStopped
    // gives true and Play false.
    CDirectShowGraph* graph = mGraph;
    mGraph = nullptr;
    // Heard no more: the graph may outlive this object until its running broadcast returns.
    graph->RemoveListener(this);
    graph->Release();
    CDirectShowGraph::Dispose(graph);
}

bool CDirectShowAdministrator::Play()
{
    if (mGraph == nullptr)
        return false;
    if (!mGraph->Play()) {
        PromptPlayFailure();
        return false;
    }
    return true;
}

bool CDirectShowAdministrator::Stop()
{
    if (mGraph == nullptr || !mGraph->Stop())
        return false;
    mGraph->ResetPosition();
    return true;
}

bool CDirectShowAdministrator::Pause() { return mGraph != nullptr && mGraph->Pause(); }

void CDirectShowAdministrator::PromptConnectFailure() {}

void CDirectShowAdministrator::PromptPlayFailure() {}

bool CDirectShowAdministrator::IsPlaying() const
{
    return mGraph != nullptr && mGraph->IsPlaying();
}

bool CDirectShowAdministrator::IsPaused() const { return mGraph != nullptr && mGraph->IsPaused(); }

bool CDirectShowAdministrator::IsStopped() const
{
    return mGraph == nullptr || mGraph->IsStopped();
}

void CDirectShowAdministrator::RelayGraphEnd(LONG message, const void* data1)
{
    // Read before Stop, because a listener of the stop may Release this object and clear mGraph;
    // data2 still names the graph that ended.
    CDirectShowGraph* graph = mGraph;
    ++mRelayDepth;
    Stop(); // virtual: a subclass's stop runs
    if (BOOL* handled = GraphEventHandledFlag(data1))
        *handled = TRUE;  // stopped here: the graph does not stop and rewind itself again
    if (!mDisposePending) // not when a listener of the stop's 1003 ended the administrator
        Broadcast(message, this, graph);
    --mRelayDepth;
}

bool CDirectShowAdministrator::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    switch (message) {
    case msgGraphComplete:
    case msgGraphError:
        RelayGraphEnd(message, data1);
        // The stop inside the relay can bring a nested 1003: the depth goes 1, 2, 1, so the nested
        // case does not delete, and deletion waits for 0. No member may be touched after it.
        if (mRelayDepth == 0 && mDisposePending)
            delete this; // a listener disposed of this administrator during the relay
        return true;
    case msgGraphStateChanged:
        ++mRelayDepth;
        Broadcast(msgGraphStateChanged, this, mGraph);
        --mRelayDepth;
        if (mRelayDepth == 0 && mDisposePending)
            delete this;
        return true;
    default:
        return CListener::ListenToMessage(message, data1, data2);
    }
}
