// The audio renderer with and without a device to play on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/WaveOut.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/SysAudioRenderer.h"
#include "platform/dshow/SysTestSources.h"
#include "platform/dshow/tests/RenderTestGraph.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;
using kttest::RenderGraph;
using kttest::SteadyClock;

namespace {

// The renderer behind a filter interface of the platform's own.
CSysAudioRenderer* AudioRendererOf(IBaseFilter* filter)
{
    return dynamic_cast<CSysAudioRenderer*>(filter);
}

} // namespace

TEST(SysAudioRenderer, PlaysOnlyInAPacedGraphWithADevice)
{
    // The null device asked for stands in as the device, consuming twenty times faster.
    WaveOutUseNullDevice(true);
    WaveOutSetNullDeviceSpeed(20);
    struct Case {
        bool paced;
        bool plays;
    };
    for (const Case& one : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(one.paced);
        IReferenceClock* clock = one.paced ? new SteadyClock : nullptr;
        Ref<IBaseFilter> source;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AudioTestSource, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IBaseFilter, source.outVoid()));
        RenderGraph graph(source.p, CLSID_DSoundRender, clock);
        source.p = nullptr;
        if (clock)
            clock->Release();
        ASSERT_EQ(S_OK, graph.Connect());
        CSysAudioRenderer* renderer = AudioRendererOf(graph.renderer.get());
        ASSERT_NE(nullptr, renderer);
        ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
        EXPECT_EQ(one.plays, renderer->IsPlaying());
        ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd(false));
        // Played or dropped, the whole signal has passed when the graph completes.
        EXPECT_EQ(kSysTestSignalLength, graph.Position());
        EXPECT_EQ(one.plays, renderer->IsPlaying());
        graph.control->Stop();
        EXPECT_FALSE(renderer->IsPlaying());
    }
    WaveOutSetNullDeviceSpeed(1);
    WaveOutUseNullDevice(false);
}

TEST(SysAudioRenderer, StopFreesAStreamWaitingForTheDevice)
{
    // At real speed the queue is full within moments, so the stream waits in the renderer.
    WaveOutUseNullDevice(true);
    WaveOutSetNullDeviceSpeed(1);
    auto* clock = new SteadyClock;
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AudioTestSource, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, source.outVoid()));
    RenderGraph graph(source.p, CLSID_DSoundRender, clock);
    source.p = nullptr;
    clock->Release();
    ASSERT_EQ(S_OK, graph.Connect());
    CSysAudioRenderer* renderer = AudioRendererOf(graph.renderer.get());
    ASSERT_NE(nullptr, renderer);
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    EXPECT_TRUE(renderer->IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(SUCCEEDED(graph.control->Stop()));
    EXPECT_FALSE(renderer->IsPlaying());
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    bool completed = false;
    while (graph.events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
        graph.events->FreeEventParams(code, p1, p2);
        completed |= code == EC_COMPLETE;
    }
    EXPECT_FALSE(completed) << "stopped before the sound had played out";
    WaveOutUseNullDevice(false);
}

TEST(SysAudioRenderer, RunsToCompletionWhateverDeviceThereIs)
{
    // No device on a build machine: the null device standing in for it is not played on.
    WaveOutUseNullDevice(false);
    IReferenceClock* clock = new SteadyClock;
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AudioTestSource, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, source.outVoid()));
    RenderGraph graph(source.p, CLSID_DSoundRender, clock);
    source.p = nullptr;
    clock->Release();
    ASSERT_EQ(S_OK, graph.Connect());
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd(false));
    EXPECT_EQ(kSysTestSignalLength, graph.Position());
}
