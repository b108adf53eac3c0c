/*
 * Builds a small graph of test filters: source, in-place filter, sink. The administrator creates
 * the two chains on request, the input chain joins its own two filters, and the output chain joins
 * its sink to the video pin it is given.
 */
#include "graph/tests/AdminTestSupport.h"

#include "graph/base/CDirectShowGraph.h"

namespace graphtest {

CTestInputFilters::CTestInputFilters(CDirectShowGraph* graph)
    : CInputFilters(graph), mSource(graph, "Source"), mInPlace(graph, "In Place")
{}

CTestInputFilters::~CTestInputFilters() { CTestInputFilters::Release(); }

// Stops at the first step that fails; what was already made is left for Release.
bool CTestInputFilters::Create()
{
    return mSource.Create() && mInPlace.Create() &&
           mSource.GetOutputPin()->Connect(mInPlace.GetInputPin(), nullptr);
}

void CTestInputFilters::Release()
{
    mInPlace.Release();
    mSource.Release();
}

void CTestInputFilters::Disconnect() { mInPlace.GetInputPin()->Disconnect(); }

CFilterPin* CTestInputFilters::GetVideoOutPin() { return mInPlace.GetOutputPin(); }

CTestOutputFilters::CTestOutputFilters(CDirectShowGraph* graph) : COutputFilters(graph) {}

CTestOutputFilters::~CTestOutputFilters()
{
    CTestOutputFilters::Release();
    delete mSink;
}

// Must run before CreateFilters and Connect, which use mSink without a check. A second call keeps
// the existing sink.
bool CTestOutputFilters::AllocateFilters()
{
    if (mSink == nullptr)
        mSink = new CTestSinkFilter(mGraph, "Sink");
    return true;
}

bool CTestOutputFilters::CreateFilters() { return mSink->Create(); }

// Releases the filter but keeps the object, so the chain can be created again; the destructor
// deletes it.
void CTestOutputFilters::Release()
{
    if (mSink != nullptr)
        mSink->Release();
}

bool CTestOutputFilters::Connect(CFilterPin* videoPin, CFilterPin* audioPin)
{
    (void)audioPin;
    return videoPin != nullptr && mSink->GetInputPin()->Connect(videoPin, nullptr);
}

void CTestOutputFilters::Disconnect()
{
    if (mSink != nullptr)
        mSink->GetInputPin()->Disconnect();
}

bool CTestAdministrator::CreateInputFilters()
{
    if (!makeInput)
        return false;
    mInputFilters = new CTestInputFilters(mGraph);
    return mInputFilters->Create();
}

bool CTestAdministrator::CreateOutputFilters()
{
    if (!makeOutput)
        return false;
    mOutputFilters = new CTestOutputFilters(mGraph);
    return mOutputFilters->Create();
}

bool CTestAdministrator::Play()
{
    // Must come before the base class starts the graph, so that the run is unpaced from its first
    // frame.
    if (mGraph != nullptr)
        mGraph->TurnOffReferenceClock();
    return CDirectShowAdministrator::Play();
}

} // namespace graphtest
