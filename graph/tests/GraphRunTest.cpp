// Graphs of test filters built with the wrappers and run unpaced through the video window.
#include <gtest/gtest.h>

#include <cmath>

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

constexpr int kTimeoutMs = 20000; // generous: the runs take milliseconds

class GraphRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateEventWindow());
        hwnd = window.GetSafeHwnd();
    }

    // Builds the chain in graph, attached to the window, unpaced and listened to.
    void Build(CDirectShowGraph& graph, SChain& chain)
    {
        ASSERT_TRUE(graph.Create());
        graph.SetVideoWindow(&window);
        ASSERT_TRUE(chain.Build());
        graph.ConnectSeeker(); // connecting pins dropped it
        ASSERT_TRUE(graph.SeekerConnected());
        graph.TurnOffReferenceClock();
        graph.AddListener(&recorder);
    }

    StCom com;
    CDirectShowWindow window;
    HWND hwnd = nullptr;
    CRecorder recorder;
    int notifications = 0;
};

TEST_F(GraphRunTest, RunsToOneCompletionThenSeeksAndRunsFromThere)
{
    Settings().frameCount = 25;
    CDirectShowGraph graph;
    SChain chain(&graph);
    Build(graph, chain);
    EXPECT_EQ(window.GetGraph(), &graph);
    EXPECT_EQ(graph.GetVideoWindow(), &window);

    double duration = 0;
    ASSERT_TRUE(graph.GetDuration(duration));
    EXPECT_NEAR(duration, 25 * kFrameTime * 1e-7, 1e-9);

    ASSERT_TRUE(graph.Play());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(msgGraphComplete) > 0; }, kTimeoutMs, hwnd,
                          &notifications));
    PumpFor(100, hwnd, &notifications); // anything queued behind it
    EXPECT_EQ(recorder.Count(msgGraphComplete), 1);
    EXPECT_EQ(recorder.Count(msgGraphError), 0);
    EXPECT_GE(notifications, 1);
    EXPECT_EQ(SinkCounters().samples.load(), 25);
    EXPECT_EQ(SinkCounters().endOfStreams.load(), 1);
    // Nobody handled the completion: the graph stopped and rewound itself.
    EXPECT_TRUE(graph.IsStopped());
    double position = -1;
    ASSERT_TRUE(graph.GetPosition(position));
    EXPECT_NEAR(position, 0.0, 1e-9);

    // Seek to 0.6 s and run from there: only the frames from that time on arrive.
    const double seek = 0.6;
    const LONG firstFrame = static_cast<LONG>(std::llround(seek * 1e7 / kFrameTime));
    graph.SetPosition(seek);
    ASSERT_TRUE(graph.GetPosition(position));
    EXPECT_NEAR(position, firstFrame * kFrameTime * 1e-7, 1e-9);
    SinkCounters().samples = 0;
    SinkCounters().firstStart = -1;
    ASSERT_TRUE(graph.Play());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(msgGraphComplete) > 1; }, kTimeoutMs, hwnd,
                          &notifications));
    EXPECT_EQ(SinkCounters().samples.load(), 25 - firstFrame);
    EXPECT_EQ(SinkCounters().firstStart.load(), firstFrame * kFrameTime);

    chain.Release();
    graph.SetVideoWindow(nullptr);
    EXPECT_EQ(window.GetGraph(), nullptr);
}

TEST_F(GraphRunTest, HandledCompletionLeavesTheGraphAloneAndStopEndsIt)
{
    Settings().frameCount = 10;
    CDirectShowGraph graph;
    SChain chain(&graph);
    Build(graph, chain);
    recorder.onMessage = [](LONG code, const void* data1, const void*) {
        if (code == msgGraphComplete)
            *GraphEventHandledFlag(data1) = TRUE;
    };
    ASSERT_TRUE(graph.Play());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(msgGraphComplete) > 0; }, kTimeoutMs, hwnd));
    EXPECT_TRUE(graph.IsPlaying());
    double position = 0;
    ASSERT_TRUE(graph.GetPosition(position));
    EXPECT_GT(position, 0.0); // not rewound

    const int changes = recorder.Count(msgGraphStateChanged);
    EXPECT_TRUE(graph.Stop());
    EXPECT_EQ(recorder.Count(msgGraphStateChanged), changes + 1);
    EXPECT_TRUE(graph.IsStopped());
    EXPECT_FALSE(graph.Stop()); // already stopped: no broadcast
    EXPECT_EQ(recorder.Count(msgGraphStateChanged), changes + 1);
    chain.Release();
}

TEST_F(GraphRunTest, StopsARunningGraph)
{
    Settings().frameCount = 1000000; // far longer than the test
    CDirectShowGraph graph;
    SChain chain(&graph);
    Build(graph, chain);
    ASSERT_TRUE(graph.Play());
    EXPECT_FALSE(graph.Play()); // already playing
    ASSERT_TRUE(PumpUntil([] { return SinkCounters().samples.load() > 5; }, kTimeoutMs, hwnd));
    EXPECT_TRUE(graph.Stop());
    EXPECT_TRUE(graph.IsStopped());
    PumpFor(50, hwnd);
    EXPECT_EQ(recorder.Count(msgGraphComplete), 0);
    chain.Release();
}

TEST_F(GraphRunTest, AnErrorOfTheSourceReachesTheListenersInsteadOfCompletion)
{
    const HRESULT failure = static_cast<HRESULT>(0x8004F00D);
    Settings().frameCount = 25;
    Settings().failAt = 3;
    Settings().failHr = failure;
    CDirectShowGraph graph;
    SChain chain(&graph);
    Build(graph, chain);
    HRESULT reported = S_OK;
    recorder.onMessage = [&](LONG code, const void*, const void* data2) {
        if (code == msgGraphError)
            reported = *static_cast<const HRESULT*>(data2);
    };
    ASSERT_TRUE(graph.Play());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(msgGraphError) > 0; }, kTimeoutMs, hwnd));
    PumpFor(200, hwnd); // the streams' completion comes behind the error
    EXPECT_EQ(recorder.Count(msgGraphError), 1);
    EXPECT_EQ(recorder.Count(msgGraphComplete), 0);
    EXPECT_EQ(reported, failure);
    EXPECT_EQ(SinkCounters().samples.load(), 3);
    EXPECT_TRUE(graph.IsStopped()); // nobody handled it: the graph stopped itself
    chain.Release();
}

TEST_F(GraphRunTest, AGraphReleasedInsideItsOwnCompletionOutlivesTheBroadcast)
{
    Settings().frameCount = 5;
    auto* graph = new CDirectShowGraph();
    auto* chain = new SChain(graph);
    Build(*graph, *chain);
    // As an owner does when its item is done: handle it, release the chain, end the graph.
    CRecorder later; // added first, so it is called after the releasing listener
    graph->AddListener(&later);
    graph->RemoveListener(&recorder);
    graph->AddListener(&recorder);
    recorder.onMessage = [&](LONG code, const void* data1, const void*) {
        if (code != msgGraphComplete)
            return;
        *GraphEventHandledFlag(data1) = TRUE;
        chain->Release();
        delete chain;
        chain = nullptr;
        CDirectShowGraph::Dispose(graph);
        graph = nullptr;
    };
    ASSERT_TRUE(graph->Play());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(msgGraphComplete) > 0; }, kTimeoutMs, hwnd));
    EXPECT_EQ(graph, nullptr);
    // The broadcast went on to the other listener, and the graph is gone now: it let go of it.
    EXPECT_EQ(later.Count(msgGraphComplete), 1);
    EXPECT_EQ(later.GetBroadcasterCount(), 0);
    EXPECT_EQ(window.GetGraph(), nullptr);
    PumpFor(50, hwnd); // events still posted for the gone graph find no graph
}

TEST_F(GraphRunTest, AGraphEndedByTheStopOfAnUnhandledCompletionOutlivesIt)
{
    Settings().frameCount = 5;
    auto* graph = new CDirectShowGraph();
    auto* chain = new SChain(graph);
    Build(*graph, *chain);
    bool ended = false;
    // Nobody handles the completion; the graph stops itself, and a listener of that state
    // change ends the graph.
    recorder.onMessage = [&](LONG code, const void*, const void*) {
        if (code != msgGraphStateChanged || recorder.Count(msgGraphComplete) == 0 || ended)
            return;
        ended = true;
        chain->Release();
        delete chain;
        CDirectShowGraph::Dispose(graph);
    };
    ASSERT_TRUE(graph->Play());
    ASSERT_TRUE(PumpUntil([&] { return ended; }, kTimeoutMs, hwnd));
    EXPECT_EQ(recorder.GetBroadcasterCount(), 0); // the graph is gone
    PumpFor(50, hwnd);
}

TEST_F(GraphRunTest, AGraphReleasedAndRebuiltInsideItsCompletionRunsTheNextItem)
{
    Settings().frameCount = 5;
    CDirectShowGraph graph;
    auto* chain = new SChain(&graph);
    Build(graph, *chain);
    int items = 0;
    recorder.onMessage = [&](LONG code, const void*, const void*) {
        if (code != msgGraphComplete || ++items > 1)
            return;
        // Releasing counts as handling it; the graph must not stop or rewind the new run.
        chain->Release();
        delete chain;
        graph.Release();
        ASSERT_TRUE(graph.Create());
        graph.SetVideoWindow(nullptr);
        graph.SetVideoWindow(&window);
        chain = new SChain(&graph);
        ASSERT_TRUE(chain->Build());
        graph.ConnectSeeker();
        graph.TurnOffReferenceClock();
        ASSERT_TRUE(graph.Play());
    };
    ASSERT_TRUE(graph.Play());
    ASSERT_TRUE(PumpUntil([&] { return items >= 2; }, kTimeoutMs, hwnd));
    EXPECT_EQ(SinkCounters().samples.load(), 5);
    chain->Release();
    delete chain;
}

} // namespace
} // namespace graphtest
