// The graph's own vocabulary: events drained into broadcasts (raised straight into the
// manager's event sink), the handled flag, the seeker broadcasts, state changes, play
// durations, and the two-way attachment to the video window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "appkit/CDropFileList.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "platform/shell/Shell.h"
#include "platform/user/MessageFunctions.h"
#include "testsupport/TempHome.h"

namespace graphtest {
namespace {

class GraphTest : public testing::Test {
protected:
    void SetUp() override
    {
        graph.AddListener(&recorder);
        ASSERT_TRUE(graph.Create());
        void* object = nullptr;
        ASSERT_TRUE(SUCCEEDED(graph.GetGraph()->QueryInterface(IID_IMediaEventSink, &object)));
        sink = static_cast<IMediaEventSink*>(object);
        // Completion passes straight through, so that the tests can raise it themselves.
        IMediaEvent* events = nullptr;
        ASSERT_TRUE(SUCCEEDED(
            graph.GetGraph()->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events))));
        events->CancelDefaultHandling(EC_COMPLETE);
        events->Release();
    }
    void TearDown() override
    {
        if (sink != nullptr)
            sink->Release();
    }
    void Raise(LONG code, LONG_PTR param1 = 0) { sink->Notify(code, param1, 0); }

    StCom com;
    CRecorder recorder;
    CDirectShowGraph graph;
    IMediaEventSink* sink = nullptr;
};

TEST_F(GraphTest, CreateConnectsTheSeekerAndReleaseDropsIt)
{
    EXPECT_EQ(recorder.Count(msgSeekerConnected), 1);
    EXPECT_EQ(recorder.messages.front().data1, &graph);
    EXPECT_TRUE(graph.SeekerConnected());
    EXPECT_FALSE(graph.Create()); // one manager at a time
    graph.ReconnectSeeker();
    EXPECT_EQ(recorder.Count(msgSeekerDisconnected), 1);
    EXPECT_EQ(recorder.Count(msgSeekerConnected), 2);
    sink->Release();
    sink = nullptr;
    graph.Release();
    EXPECT_EQ(recorder.Count(msgSeekerDisconnected), 2);
    EXPECT_FALSE(graph.SeekerConnected());
    EXPECT_EQ(graph.GetGraph(), nullptr);
    graph.Release(); // repeatable, nothing more broadcast
    EXPECT_EQ(recorder.Count(msgSeekerDisconnected), 2);
    EXPECT_FALSE(graph.Play());
    EXPECT_FALSE(graph.IsStopped());
}

TEST_F(GraphTest, DisconnectingAPinDropsTheSeeker)
{
    CTestSourceFilter source(&graph, "Source");
    CTestSinkFilter target(&graph, "Sink");
    ASSERT_TRUE(source.Create());
    ASSERT_TRUE(target.Create());
    ASSERT_TRUE(source.GetOutputPin()->Connect(target.GetInputPin(), nullptr));
    graph.ConnectSeeker();
    ASSERT_TRUE(graph.SeekerConnected());
    const int before = recorder.Count(msgSeekerDisconnected);
    graph.DisconnectPin(target.GetInputPin());
    EXPECT_EQ(recorder.Count(msgSeekerDisconnected), before + 1);
    EXPECT_FALSE(graph.SeekerConnected());
    // The seeker can also come from a pin.
    graph.ReconnectSeeker(source.GetOutputPin());
    EXPECT_TRUE(graph.SeekerConnected());
    double duration = 0;
    ASSERT_TRUE(graph.GetDuration(duration));
    EXPECT_NEAR(duration, Settings().frameCount * kFrameTime * 1e-7, 1e-9);
}

TEST_F(GraphTest, OneMessageDrainsUpToTheCompletionOnly)
{
    Raise(EC_PAUSED);
    Raise(EC_COMPLETE);
    Raise(EC_USERABORT);
    graph.HandleEvent(0, 0);
    EXPECT_EQ(recorder.Count(msgGraphComplete), 1);
    EXPECT_EQ(recorder.Count(msgGraphError), 0);
    // The user abort waited for the next message and is dropped there.
    graph.HandleEvent(0, 0);
    EXPECT_EQ(recorder.Count(msgGraphComplete), 1);
    EXPECT_EQ(recorder.messages.size(), 2u); // 1000 at Create and the one 1002
    graph.HandleEvent(0, 0);                 // an empty queue broadcasts nothing
    EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST_F(GraphTest, UnhandledCompletionStopsTheGraphAndHandledLeavesItRunning)
{
    ASSERT_TRUE(graph.Play());
    EXPECT_EQ(recorder.Count(msgGraphStateChanged), 1);
    EXPECT_FALSE(graph.Play()); // already playing: no broadcast
    EXPECT_EQ(recorder.Count(msgGraphStateChanged), 1);

    recorder.onMessage = [](LONG code, const void* data1, const void*) {
        if (code == msgGraphComplete) {
            // The flag is a BOOL, FALSE on entry.
            EXPECT_EQ(*static_cast<const BOOL*>(data1), FALSE);
            *GraphEventHandledFlag(data1) = TRUE;
        }
    };
    Raise(EC_COMPLETE);
    graph.HandleEvent(0, 0);
    EXPECT_TRUE(graph.IsPlaying());
    EXPECT_EQ(recorder.Count(msgGraphStateChanged), 1);

    recorder.onMessage = nullptr;
    Raise(EC_COMPLETE);
    graph.HandleEvent(0, 0);
    EXPECT_EQ(recorder.Count(msgGraphComplete), 2);
    EXPECT_TRUE(graph.IsStopped());
    EXPECT_EQ(recorder.Count(msgGraphStateChanged), 2);
    EXPECT_FALSE(graph.Stop()); // stopped already: no broadcast
    EXPECT_EQ(recorder.Count(msgGraphStateChanged), 2);
}

TEST_F(GraphTest, ErrorsAreBroadcastApartFromCompletion)
{
    const HRESULT failure = static_cast<HRESULT>(0x80040217);
    const HRESULT* reported = nullptr;
    HRESULT value = S_OK;
    recorder.onMessage = [&](LONG code, const void* data1, const void* data2) {
        if (code == msgGraphError) {
            reported = static_cast<const HRESULT*>(data2);
            value = *reported;
            EXPECT_EQ(*static_cast<const BOOL*>(data1), FALSE);
        }
    };
    ASSERT_TRUE(graph.Play());
    // Completion queued ahead of the error that ended the streams: the error wins.
    Raise(EC_COMPLETE);
    Raise(EC_ERRORABORT, failure);
    graph.HandleEvent(0, 0);
    EXPECT_EQ(recorder.Count(msgGraphError), 1);
    EXPECT_EQ(recorder.Count(msgGraphComplete), 0);
    EXPECT_EQ(value, failure);
    EXPECT_TRUE(graph.IsStopped()); // unhandled: stopped
    // Later completion and errors of the failed run are dropped.
    Raise(EC_COMPLETE);
    Raise(EC_ERRORABORT, E_FAIL);
    graph.HandleEvent(0, 0);
    graph.HandleEvent(0, 0);
    EXPECT_EQ(recorder.Count(msgGraphError), 1);
    EXPECT_EQ(recorder.Count(msgGraphComplete), 0);
    // A new run reports again, errors and completion alike.
    ASSERT_TRUE(graph.Play());
    for (LONG code : {EC_STREAM_ERROR_STOPPED, EC_ERRORABORTEX}) {
        Raise(code, E_OUTOFMEMORY);
        graph.HandleEvent(0, 0);
        ASSERT_TRUE(graph.Play());
    }
    EXPECT_EQ(recorder.Count(msgGraphError), 3);
    EXPECT_EQ(value, E_OUTOFMEMORY);
    Raise(EC_COMPLETE);
    graph.HandleEvent(0, 0);
    EXPECT_EQ(recorder.Count(msgGraphComplete), 1);
}

TEST_F(GraphTest, ReleasedInsideTheBroadcastTheOldInterfacesLiveUntilItReturns)
{
    // A listener that releases the graph and creates a fresh one in its place.
    recorder.onMessage = [&](LONG code, const void*, const void*) {
        if (code != msgGraphComplete)
            return;
        sink->Release();
        sink = nullptr;
        graph.Release();
        EXPECT_EQ(graph.GetGraph(), nullptr);
        ASSERT_TRUE(graph.Create());
    };
    ASSERT_TRUE(graph.Play());
    Raise(EC_COMPLETE);
    const int changes = recorder.Count(msgGraphStateChanged);
    graph.HandleEvent(0, 0);
    // Releasing counted as handling: the new manager was neither stopped nor rewound.
    EXPECT_EQ(recorder.Count(msgGraphStateChanged), changes);
    ASSERT_NE(graph.GetGraph(), nullptr);
    EXPECT_TRUE(graph.IsStopped());
    EXPECT_TRUE(graph.SeekerConnected());
}

TEST_F(GraphTest, DisposeOutsideABroadcastDeletesAtOnce)
{
    CRecorder watcher;
    auto* other = new CDirectShowGraph();
    other->AddListener(&watcher);
    ASSERT_TRUE(other->Create());
    CDirectShowGraph::Dispose(other);
    EXPECT_EQ(watcher.GetBroadcasterCount(), 0); // gone: it left its listeners
    EXPECT_EQ(watcher.Count(msgSeekerDisconnected), 1);
    CDirectShowGraph::Dispose(nullptr);
}

TEST_F(GraphTest, PlayDurationLimitsTheStop)
{
    sink->Release();
    sink = nullptr;
    Settings().frameCount = static_cast<LONG>(60 * 1e7 / kFrameTime); // a 60 s source
    CTestSourceFilter source(&graph, "Source");
    CTestSinkFilter target(&graph, "Sink");
    ASSERT_TRUE(source.Create());
    ASSERT_TRUE(target.Create());
    ASSERT_TRUE(source.GetOutputPin()->Connect(target.GetInputPin(), nullptr));
    graph.ConnectSeeker();

    graph.SetPosition(5);
    graph.SetPlayDuration(10);
    double played = 0;
    ASSERT_TRUE(graph.GetPlayDuration(played));
    EXPECT_NEAR(played, 10.0, 1e-6); // from 5 s to 15 s

    graph.SetPosition(55); // 55 + 10 passes the end: the stop stays at 15 s
    graph.SetPlayDuration(10);
    ASSERT_TRUE(graph.GetPlayDuration(played));
    EXPECT_NEAR(played, 15.0 - 55.0, 1e-6);
}

TEST_F(GraphTest, WindowAndGraphAttachBothWays)
{
    CDirectShowWindow window;
    ASSERT_TRUE(window.CreateEventWindow());
    EXPECT_FALSE(window.CreateEventWindow());
    // An event message while no graph is attached does nothing.
    EXPECT_EQ(SendMessageA(window.GetSafeHwnd(), kWmGraphNotify, 0, 0), 0);

    window.SetGraph(&graph);
    EXPECT_EQ(graph.GetVideoWindow(), &window);
    CDirectShowGraph second;
    ASSERT_TRUE(second.Create());
    second.SetVideoWindow(&window); // the window moves to the other graph
    EXPECT_EQ(window.GetGraph(), &second);
    EXPECT_EQ(graph.GetVideoWindow(), nullptr);

    // The window's message hands the events to its graph.
    CRecorder other;
    second.AddListener(&other);
    IMediaEvent* events = nullptr;
    ASSERT_TRUE(SUCCEEDED(
        second.GetGraph()->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events))));
    events->CancelDefaultHandling(EC_COMPLETE);
    events->Release();
    IMediaEventSink* otherSink = nullptr;
    ASSERT_TRUE(SUCCEEDED(second.GetGraph()->QueryInterface(IID_IMediaEventSink,
                                                            reinterpret_cast<void**>(&otherSink))));
    otherSink->Notify(EC_COMPLETE, 0, 0);
    otherSink->Release();
    int notifications = 0;
    ASSERT_TRUE(PumpUntil([&] { return other.Count(msgGraphComplete) == 1; }, 10000,
                          window.GetSafeHwnd(), &notifications));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(recorder.Count(msgGraphComplete), 0);

    window.SetGraph(nullptr);
    EXPECT_EQ(second.GetVideoWindow(), nullptr);
    window.SetGraph(&second);
    EXPECT_EQ(second.GetVideoWindow(), &window);
    // A window destroyed first leaves its graph detached.
    {
        CDirectShowWindow shortLived;
        ASSERT_TRUE(shortLived.CreateEventWindow());
        graph.SetVideoWindow(&shortLived);
        EXPECT_EQ(shortLived.GetGraph(), &graph);
    }
    EXPECT_EQ(graph.GetVideoWindow(), nullptr);
}

TEST_F(GraphTest, AWindowAttachedToAnExistingWindowTakesItsEvents)
{
    // As a dialog's control is taken over: the window exists before the object.
    CWnd maker;
    ASSERT_TRUE(maker.CreateEx(0, nullptr, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
    const HWND existing = maker.Detach();
    CDirectShowWindow window;
    ASSERT_TRUE(window.SubclassWindow(existing));
    window.SetGraph(&graph);
    EXPECT_TRUE(graph.SetNotificationWindow(&window));
    Raise(EC_COMPLETE);
    int notifications = 0;
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(msgGraphComplete) == 1; }, 10000, existing,
                          &notifications));
    EXPECT_EQ(notifications, 1);
    window.SetGraph(nullptr);
}

TEST_F(GraphTest, DroppedPathsAreOfferedUntilOneIsTaken)
{
    const std::string dir = kttest::MakeTempDir();
    for (const char* name : {"a.avi", "b.avi", "c.avi"})
        fclose(fopen((dir + "/" + name).c_str(), "w"));
    const std::string loose = kttest::MakeTempDir() + "/after.avi";
    fclose(fopen(loose.c_str(), "w"));

    CDirectShowWindow window;
    CRecorder taker;
    window.AddListener(&taker);
    std::vector<std::string> offered;
    taker.onMessage = [&](LONG code, const void* data1, const void* data2) {
        if (code != msgPathDropped)
            return;
        EXPECT_EQ(*static_cast<const bool*>(data2), false);
        offered.push_back(static_cast<const char*>(data1));
        if (offered.size() == 2) // the second file inside the folder is taken
            *static_cast<bool*>(const_cast<void*>(data2)) = true;
    };
    // Dropped on the window: a folder and a file after it.
    ASSERT_TRUE(window.CreateEventWindow());
    HDROP drop = KtCreateDropHandle({dir, loose});
    window.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    ASSERT_EQ(offered.size(), 2u); // neither the folder's third file nor the file after it
    for (const std::string& path : offered)
        EXPECT_EQ(path.rfind(dir, 0), 0u) << path;

    offered.clear();
    CFilePath file;
    file.SetFilePath(loose.c_str());
    EXPECT_FALSE(window.ImportPath(&file)); // offered, not taken
    EXPECT_EQ(offered, std::vector<std::string>{loose});
    EXPECT_FALSE(window.ImportPath(nullptr));
    kttest::RemoveTree(dir);
    kttest::RemoveTree(loose.substr(0, loose.rfind('/')));
}

} // namespace
} // namespace graphtest
