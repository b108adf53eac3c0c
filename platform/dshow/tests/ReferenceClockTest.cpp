// The graph manager's reference clock: the default it takes for a run (the audio renderer's, else
// the system clock), an unpaced graph when the caller sets none, pictures held until their time,
// and the audio renderer's clock following the sound it plays. No sound device is needed: the
// null device stands in where a test asks for it.
#include <gtest/gtest.h>

#include "platform/audio/WaveOut.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/DShowGuids.h"
#include "platform/dshow/ReferenceClock.h"
#include "platform/dshow/SysTestSources.h"
#include "testsupport/TestFilters.h"

namespace {

using kttest::Ref;

class ReferenceClockTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};

// A source and a renderer of the system's, connected; the caller decides the clock.
struct PlayGraph {
    Ref<IGraphBuilder> builder;
    Ref<IMediaControl> control;
    Ref<IMediaEventEx> events;
    Ref<IMediaFilter> media;
    Ref<IMediaSeeking> seeking;
    Ref<IBaseFilter> source;
    Ref<IBaseFilter> renderer;

    PlayGraph(REFCLSID sourceClsid, REFCLSID rendererClsid)
    {
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IGraphBuilder, builder.outVoid()));
        builder->QueryInterface(IID_IMediaControl, control.outVoid());
        builder->QueryInterface(IID_IMediaEventEx, events.outVoid());
        builder->QueryInterface(IID_IMediaFilter, media.outVoid());
        builder->QueryInterface(IID_IMediaSeeking, seeking.outVoid());
        EXPECT_EQ(S_OK, CoCreateInstance(sourceClsid, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IBaseFilter, source.outVoid()));
        EXPECT_EQ(S_OK, CoCreateInstance(rendererClsid, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IBaseFilter, renderer.outVoid()));
        builder->AddFilter(source.get(), u"Source");
        builder->AddFilter(renderer.get(), u"Renderer");
        Ref<IPin> out(kttest::PinOf(source.get(), u"Output"));
        Ref<IPin> in(kttest::PinOf(renderer.get(), u"In"));
        EXPECT_EQ(S_OK, builder->ConnectDirect(out.get(), in.get(), nullptr));
    }
    ~PlayGraph()
    {
        if (control.get())
            control->Stop();
    }
    // The graph's clock now (null: unpaced); referenced.
    IReferenceClock* Clock()
    {
        IReferenceClock* clock = nullptr;
        media->GetSyncSource(&clock);
        return clock;
    }
    // The first event within the time, or 0.
    LONG NextEvent(LONG milliseconds)
    {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        if (events->GetEvent(&code, &p1, &p2, milliseconds) != S_OK)
            return 0;
        events->FreeEventParams(code, p1, p2);
        return code;
    }
};

TEST_F(ReferenceClockTest, ARunTakesTheAudioRenderersClockElseTheSystemClockUnlessOneWasSet)
{
    WaveOutUseNullDevice(true);
    {
        PlayGraph audio(CLSID_AudioTestSource, CLSID_DSoundRender);
        ASSERT_EQ(nullptr, Ref<IReferenceClock>(audio.Clock()).get()) << "no clock before a run";
        ASSERT_EQ(S_OK, audio.control->Pause());
        Ref<IReferenceClock> clock(audio.Clock());
        Ref<IReferenceClock> renderers;
        ASSERT_EQ(S_OK, audio.renderer->QueryInterface(IID_IReferenceClock, renderers.outVoid()));
        EXPECT_EQ(renderers.get(), clock.get());
        // Every member runs by it.
        Ref<IReferenceClock> sourceClock;
        audio.source->GetSyncSource(sourceClock.out());
        EXPECT_EQ(clock.get(), sourceClock.get());
    }
    {
        PlayGraph video(CLSID_VideoTestSource, CLSID_VideoRendererDefault);
        ASSERT_EQ(S_OK, video.control->Pause());
        Ref<IReferenceClock> clock(video.Clock());
        ASSERT_NE(nullptr, clock.get());
        Ref<IReferenceClock> renderers;
        EXPECT_NE(S_OK, video.renderer->QueryInterface(IID_IReferenceClock, renderers.outVoid()));
        REFERENCE_TIME first = 0, second = 0;
        ASSERT_EQ(S_OK, clock->GetTime(&first));
        ASSERT_EQ(S_OK, clock->GetTime(&second));
        EXPECT_LE(first, second);
    }
    {
        // A conversion sets none: it stays unpaced through every run.
        PlayGraph unpaced(CLSID_VideoTestSource, CLSID_VideoRendererDefault);
        ASSERT_EQ(S_OK, unpaced.media->SetSyncSource(nullptr));
        ASSERT_EQ(S_OK, unpaced.control->Run());
        EXPECT_EQ(nullptr, Ref<IReferenceClock>(unpaced.Clock()).get());
        Ref<IReferenceClock> rendererClock;
        unpaced.renderer->GetSyncSource(rendererClock.out());
        EXPECT_EQ(nullptr, rendererClock.get());
        EXPECT_EQ(EC_COMPLETE, unpaced.NextEvent(10000));
    }
    WaveOutUseNullDevice(false);
}

TEST_F(ReferenceClockTest, APacedRunShowsNoPictureBeforeItsTime)
{
    PlayGraph graph(CLSID_VideoTestSource, CLSID_VideoRendererDefault);
    ASSERT_EQ(S_OK, graph.control->Pause());
    Ref<IReferenceClock> clock(graph.Clock());
    ASSERT_NE(nullptr, clock.get());
    REFERENCE_TIME before = 0;
    ASSERT_EQ(S_OK, clock->GetTime(&before));
    ASSERT_EQ(S_OK, graph.control->Run());
    // A picture is rendered once the clock has passed its start; its end is the position. So the
    // position never runs further ahead of the clock than one picture.
    const REFERENCE_TIME slack = 2 * 400000;
    LONG code = 0;
    int looks = 0;
    while (code == 0 && looks < 2000) {
        LONGLONG position = 0;
        ASSERT_EQ(S_OK, graph.seeking->GetCurrentPosition(&position));
        REFERENCE_TIME now = 0;
        ASSERT_EQ(S_OK, clock->GetTime(&now));
        EXPECT_LE(position, now - before + slack);
        ++looks;
        code = graph.NextEvent(20);
    }
    EXPECT_EQ(EC_COMPLETE, code);
    LONGLONG position = 0;
    graph.seeking->GetCurrentPosition(&position);
    EXPECT_EQ(kSysTestSignalLength, position);
}

TEST_F(ReferenceClockTest, ThePausedStreamResumesWhereItStood)
{
    PlayGraph graph(CLSID_VideoTestSource, CLSID_VideoRendererDefault);
    ASSERT_EQ(S_OK, graph.control->Run());
    ASSERT_EQ(S_OK, graph.control->Pause());
    LONGLONG paused = 0;
    ASSERT_EQ(S_OK, graph.seeking->GetCurrentPosition(&paused));
    ASSERT_EQ(S_OK, graph.control->Run());
    Ref<IReferenceClock> clock(graph.Clock());
    REFERENCE_TIME resumed = 0;
    ASSERT_EQ(S_OK, clock->GetTime(&resumed));
    // Right after the resume only pictures due by the stream time it stood at (plus what the clock
    // has moved since) can have been shown: not the rest of the second.
    LONGLONG position = 0;
    ASSERT_EQ(S_OK, graph.seeking->GetCurrentPosition(&position));
    REFERENCE_TIME now = 0;
    ASSERT_EQ(S_OK, clock->GetTime(&now));
    EXPECT_LE(position, paused + (now - resumed) + 3 * 400000);
    EXPECT_EQ(EC_COMPLETE, graph.NextEvent(10000));
}

TEST_F(ReferenceClockTest, TheAudioRenderersClockFollowsThePlayedSound)
{
    // The null device plays twenty times faster than real time, so the clock that follows it runs
    // ahead of the system time by what it has played.
    WaveOutUseNullDevice(true);
    WaveOutSetNullDeviceSpeed(20);
    {
        PlayGraph graph(CLSID_AudioTestSource, CLSID_DSoundRender);
        ASSERT_EQ(S_OK, graph.control->Pause());
        Ref<IReferenceClock> clock(graph.Clock());
        ASSERT_NE(nullptr, clock.get());
        REFERENCE_TIME clockBefore = 0;
        ASSERT_EQ(S_OK, clock->GetTime(&clockBefore));
        const REFERENCE_TIME systemBefore = SystemReferenceTime();
        ASSERT_EQ(S_OK, graph.control->Run());
        ASSERT_EQ(EC_COMPLETE, graph.NextEvent(20000));
        REFERENCE_TIME clockAfter = 0;
        ASSERT_EQ(S_OK, clock->GetTime(&clockAfter));
        const REFERENCE_TIME systemAfter = SystemReferenceTime();
        // The whole signal has played by the clock.
        EXPECT_GE(clockAfter - clockBefore, kSysTestSignalLength);
        if (systemAfter - systemBefore < kSysTestSignalLength / 2) {
            EXPECT_GT(clockAfter - clockBefore, systemAfter - systemBefore);
        }
        // Stopped, it goes on with the system time from there, never back.
        graph.control->Stop();
        REFERENCE_TIME stopped = 0;
        ASSERT_EQ(S_OK, clock->GetTime(&stopped));
        EXPECT_GE(stopped, clockAfter);
    }
    WaveOutSetNullDeviceSpeed(1);
    WaveOutUseNullDevice(false);
}

} // namespace
