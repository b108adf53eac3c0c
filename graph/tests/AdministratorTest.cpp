// The administrator base over graphs of test filters: the order of building and releasing, play,
// stop and pause, and the relay of the graph's end (completion or error) after it has stopped.
#include <gtest/gtest.h>

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CDirectShowWindow.h"
#include "graph/tests/AdminTestSupport.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

// An upper limit for waiting, not a delay: the wait ends as soon as its condition holds.
constexpr int kTimeoutMs = 20000;

class AdministratorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The settings are shared by all tests and read when a chain is created, so values left by
        // an earlier test are wiped first.
        Settings() = SGraphTestSettings{};
        ASSERT_TRUE(window.CreateEventWindow());
        administrator.SetVideoWindow(&window);
        administrator.AddListener(&recorder);
    }
    // Waits until the recorder holds at least count messages of that code, and answers false when
    // the time runs out. It pumps messages while waiting, because the relay arrives through the
    // window's message handling.
    bool PumpUntilCount(LONG code, int count)
    {
        return PumpUntil([&] { return recorder.Count(code) >= count; }, kTimeoutMs,
                         window.GetSafeHwnd());
    }

    // Declared first, so it is constructed before the window and the administrator and destroyed
    // after them.
    StCom com;
    CDirectShowWindow window;
    CTestAdministrator administrator;
    CRecorder recorder;
};

TEST_F(AdministratorTest, AnEmptyAdministratorIsStoppedAndRefusesToRun)
{
    EXPECT_EQ(nullptr, administrator.GetGraph());
    EXPECT_TRUE(administrator.IsStopped());
    EXPECT_FALSE(administrator.IsPlaying());
    EXPECT_FALSE(administrator.IsPaused());
    EXPECT_FALSE(administrator.Play());
    EXPECT_FALSE(administrator.Stop());
    EXPECT_FALSE(administrator.Pause());
    // Refusing to play without a graph is not a play failure the user is told about.
    EXPECT_EQ(0, administrator.playPrompts);
    administrator.Release(); // harmless
}

TEST_F(AdministratorTest, AMissingChainFailsCreateAndLeavesNoGraph)
{
    // The first round has no input chain; the second has one but lacks the output chain, so what
    // was already built must be taken down again.
    for (bool input : {false, true}) {
        SCOPED_TRACE(input);
        administrator.makeInput = input;
        administrator.makeOutput = false;
        EXPECT_FALSE(administrator.Create());
        EXPECT_EQ(nullptr, administrator.GetGraph());
        EXPECT_EQ(nullptr, window.GetGraph());
    }
    // Both rounds fail before there are two chains to join, so the connect prompt has no cause to
    // appear.
    EXPECT_EQ(0, administrator.connectPrompts);
}

TEST_F(AdministratorTest, CreateBuildsAFreshGraphEachTimeAndHandsItTheWindowThen)
{
    ASSERT_TRUE(administrator.Create());
    CDirectShowGraph* first = administrator.GetGraph();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, window.GetGraph());
    EXPECT_TRUE(first->SeekerConnected());

    // A window set now waits for the next Create.
    CDirectShowWindow other;
    ASSERT_TRUE(other.CreateEventWindow());
    // Only stores the window: the running graph stays with the old one, which the next two checks
    // confirm.
    administrator.SetVideoWindow(&other);
    EXPECT_EQ(first, window.GetGraph());
    EXPECT_EQ(nullptr, other.GetGraph());

    ASSERT_TRUE(administrator.Create());
    EXPECT_EQ(administrator.GetGraph(), other.GetGraph());
    EXPECT_EQ(nullptr, window.GetGraph()) << "the first graph was released";
    administrator.Release();
    EXPECT_EQ(nullptr, other.GetGraph());
}

TEST_F(AdministratorTest, PlayOnARunningGraphPromptsAndStopRewindsOnlyOnce)
{
    // With no last frame the graph cannot complete by itself between the calls below, so each
    // state seen comes from the call before it.
    Settings().frameCount = -1; // endless
    ASSERT_TRUE(administrator.Create());
    ASSERT_TRUE(administrator.Play());
    EXPECT_TRUE(administrator.IsPlaying());
    // The refused second Play raises the one prompt counted below and leaves the graph running, so
    // the Pause that follows still works.
    EXPECT_FALSE(administrator.Play());
    EXPECT_EQ(1, administrator.playPrompts);
    ASSERT_TRUE(administrator.Pause());
    EXPECT_TRUE(administrator.IsPaused());
    ASSERT_TRUE(administrator.Stop());
    EXPECT_TRUE(administrator.IsStopped());
    // Starts at a value no rewound graph reports, so the 0.0 below must have been written by
    // GetPosition.
    double position = -1;
    ASSERT_TRUE(administrator.GetGraph()->GetPosition(position));
    EXPECT_EQ(0.0, position);
    EXPECT_FALSE(administrator.Stop()) << "stopped already";
    // Play, Pause and Stop each change the state once. The check is a lower bound because a
    // transition may be reported in more than one message.
    EXPECT_GE(recorder.Count(msgGraphStateChanged), 3);
    for (const CRecorder::SMessage& m : recorder.messages) {
        EXPECT_EQ(&administrator, m.data1);
        EXPECT_EQ(administrator.GetGraph(), m.data2);
    }
}

TEST_F(AdministratorTest, TheEndOfTheStreamsIsRelayedOnceAfterTheStop)
{
    Settings().frameCount = 10;
    bool stoppedWhenHeard = false;
    double positionWhenHeard = -1;
    // State and position are captured inside the callback, since checking them after the wait
    // could not show whether the stop and rewind came before the message.
    recorder.onMessage = [&](LONG code, const void*, const void*) {
        if (code != msgGraphComplete)
            return;
        stoppedWhenHeard = administrator.IsStopped();
        administrator.GetGraph()->GetPosition(positionWhenHeard);
    };
    ASSERT_TRUE(administrator.Create());
    ASSERT_TRUE(administrator.Play());
    ASSERT_TRUE(PumpUntilCount(msgGraphComplete, 1));
    // Keeps pumping for a moment so that a second completion message, if one were posted, would be
    // counted by the next check.
    PumpFor(100, window.GetSafeHwnd());
    EXPECT_EQ(1, recorder.Count(msgGraphComplete));
    EXPECT_EQ(0, recorder.Count(msgGraphError));
    EXPECT_TRUE(stoppedWhenHeard);
    EXPECT_EQ(0.0, positionWhenHeard);
    EXPECT_EQ(10, SinkCounters().samples.load());
}

TEST_F(AdministratorTest, AnErrorIsRelayedAsAnErrorAfterTheStop)
{
    Settings().frameCount = 25;
    // The failure falls at 5 of 25 frames, well before the end, so a completion message could not
    // come from the stream simply running out.
    Settings().failAt = 5;
    Settings().failHr = E_FAIL;
    bool stoppedWhenHeard = false;
    recorder.onMessage = [&](LONG code, const void* data1, const void* data2) {
        if (code != msgGraphError)
            return;
        stoppedWhenHeard = administrator.IsStopped();
        EXPECT_EQ(&administrator, data1);
        EXPECT_EQ(administrator.GetGraph(), data2);
    };
    ASSERT_TRUE(administrator.Create());
    ASSERT_TRUE(administrator.Play());
    ASSERT_TRUE(PumpUntilCount(msgGraphError, 1));
    PumpFor(100, window.GetSafeHwnd());
    EXPECT_EQ(1, recorder.Count(msgGraphError));
    EXPECT_EQ(0, recorder.Count(msgGraphComplete));
    EXPECT_TRUE(stoppedWhenHeard);
}

TEST_F(AdministratorTest, AListenerMayReleaseOrDisposeOfItInsideTheRelay)
{
    // Run under the sanitizers: neither the graph nor the administrator is freed under its own
    // broadcast.
    Settings().frameCount = 5;
    ASSERT_TRUE(administrator.Create());
    // Replaces the graph's owner state from within the graph's own notification: when Release
    // returns, the broadcast still has to unwind through both objects.
    recorder.onMessage = [&](LONG code, const void*, const void*) {
        if (code == msgGraphComplete)
            administrator.Release();
    };
    ASSERT_TRUE(administrator.Play());
    ASSERT_TRUE(PumpUntilCount(msgGraphComplete, 1));
    EXPECT_EQ(nullptr, administrator.GetGraph());
    EXPECT_EQ(nullptr, window.GetGraph());

    // On the heap because the listener disposes of it. After that the test must not touch owned
    // again, so it is never deleted here.
    auto* owned = new CTestAdministrator;
    owned->SetVideoWindow(&window);
    // A recorder of its own, because the fixture's recorder still carries the callback that
    // releases the other administrator.
    CRecorder disposer;
    int heard = 0;
    disposer.onMessage = [&](LONG code, const void* data1, const void*) {
        if (code != msgGraphComplete)
            return;
        ++heard;
        CDirectShowAdministrator::Dispose(
            static_cast<CDirectShowAdministrator*>(const_cast<void*>(data1)));
    };
    owned->AddListener(&disposer);
    ASSERT_TRUE(owned->Create());
    ASSERT_TRUE(owned->Play());
    // Waits on a local counter and not on the administrator's state, since the administrator may
    // be gone as soon as heard changes.
    ASSERT_TRUE(PumpUntil([&] { return heard > 0; }, kTimeoutMs, window.GetSafeHwnd()));
    PumpFor(100, window.GetSafeHwnd());
    EXPECT_EQ(1, heard);
    // Disposing of the administrator must also detach its graph from the window, which outlives
    // both.
    EXPECT_EQ(nullptr, window.GetGraph());
}

} // namespace
} // namespace graphtest
