// The playback base: it follows one graph, runs its refresh timer exactly while the graph
// holds a seeker, and turns the graph's broadcasts into its hooks.
#include <gtest/gtest.h>

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowInterface.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

class CCountingInterface : public CDirectShowInterface {
public:
    ~CCountingInterface() override { SetGraph(nullptr); }
    void ReflectState() override { ++states; }
    void ReflectSeeker() override { ++seeks; }
    int states = 0;
    int seeks = 0;
};

TEST(CDirectShowInterfaceTest, TheTimerRunsWhileTheGraphHoldsASeeker)
{
    StCom com;
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    graph.DisconnectSeeker();
    CCountingInterface controls;
    controls.SetGraph(&graph);
    EXPECT_EQ(controls.states, 1);
    EXPECT_FALSE(controls.IsTimerRunning());
    controls.SetGraph(&graph); // the same graph: nothing
    EXPECT_EQ(controls.states, 1);

    graph.ConnectSeeker();
    EXPECT_TRUE(controls.IsTimerRunning());
    ASSERT_TRUE(PumpUntil([&] { return controls.seeks >= 3; }, 10000));

    ASSERT_TRUE(graph.Play());
    EXPECT_EQ(controls.states, 2);
    graph.DisconnectSeeker();
    EXPECT_FALSE(controls.IsTimerRunning());
    const int seeks = controls.seeks;
    PumpFor(60);
    EXPECT_EQ(controls.seeks, seeks);

    // Attaching to a graph with a seeker starts the timer at once; detaching stops it.
    CDirectShowGraph other;
    ASSERT_TRUE(other.Create());
    controls.SetGraph(&other);
    EXPECT_TRUE(controls.IsTimerRunning());
    EXPECT_EQ(controls.GetGraph(), &other);
    controls.SetGraph(nullptr);
    EXPECT_FALSE(controls.IsTimerRunning());
}

TEST(CDirectShowInterfaceTest, CompletionIsLeftToOthersAndAGoneGraphIsForgotten)
{
    StCom com;
    CCountingInterface controls;
    auto* graph = new CDirectShowGraph();
    ASSERT_TRUE(graph->Create());
    controls.SetGraph(graph);
    BOOL handled = FALSE;
    EXPECT_TRUE(controls.ListenToMessage(msgGraphComplete, &handled, nullptr));
    EXPECT_EQ(handled, FALSE);
    EXPECT_TRUE(controls.IsTimerRunning());
    delete graph; // the graph goes first: the interface lets go of it and of its timer
    EXPECT_EQ(controls.GetGraph(), nullptr);
    EXPECT_FALSE(controls.IsTimerRunning());
}

} // namespace
} // namespace graphtest
