// The null renderers (video and audio) at the ends of a running graph.
#include <gtest/gtest.h>

#include "platform/av/MediaFacts.h"
#include "platform/dshow/DShowResults.h"
#include "testsupport/SysTestGraph.h"
#include "testsupport/TempHome.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;
using kttest::Wide;
using kttest::WriteNamedClip;
using Graph = kttest::SysTestGraph;

namespace {

// A source, a splitter and two decoder-renderer branches are wired by hand, pin by pin, and played
// to the end. The position and duration are then read from each renderer's own IMediaSeeking, not
// from the graph's, so both branches have to answer for themselves.
TEST(SysNullRenderer, RenderersEndTheGraphAndReportTheirPosition)
{
    const std::string path = WriteNamedClip(kttest::MakeTempDir("sysrender"), "mpeg2.mpg");
    Graph graph;
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, graph.builder->AddSourceFilter(Wide(path).c_str(), u"File", source.out()));
    IBaseFilter* splitter = graph.Add(CLSID_MMSPLITTER, u"Splitter");
    IBaseFilter* video = graph.Add(CLSID_CMpegVideoCodec, u"Video Decoder");
    IBaseFilter* audio = graph.Add(CLSID_CMpegAudioCodec, u"Audio Decoder");
    IBaseFilter* videoRenderer = graph.Add(CLSID_VideoRendererDefault, u"Video Renderer");
    IBaseFilter* audioRenderer = graph.Add(CLSID_DSoundRender, u"Audio");
    ASSERT_EQ(S_OK, graph.Connect(source.get(), u"Output", splitter, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Video", video, u"XForm In"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Audio", audio, u"XForm In"));
    EXPECT_NE(S_OK, graph.Connect(splitter, u"Video", audioRenderer, u"In"))
        << "the audio renderer takes PCM only";
    ASSERT_EQ(S_OK, graph.Connect(video, u"XForm Out", videoRenderer, u"In"));
    ASSERT_EQ(S_OK, graph.Connect(audio, u"XForm Out", audioRenderer, u"In"));
    // SUCCEEDED is used instead of S_OK because Run may return S_FALSE while the change of state
    // is still under way.
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    const auto facts = av::ReadMediaFacts(path);
    // The renderers are asked while the graph is still running after its completion event; Stop
    // comes only after the loop.
    for (IBaseFilter* renderer : {videoRenderer, audioRenderer}) {
        Ref<IMediaSeeking> seeking;
        ASSERT_EQ(S_OK, renderer->QueryInterface(IID_IMediaSeeking, seeking.outVoid()));
        LONGLONG position = 0, duration = 0;
        EXPECT_EQ(S_OK, seeking->GetCurrentPosition(&position));
        // Times are in units of 100 ns, so seconds are multiplied by 1e7 and the tolerance is 0.15
        // s. A clip of 2 s would have to report between 18,500,000 and 21,500,000.
        EXPECT_NEAR(facts->durationSeconds * 1e7, static_cast<double>(position), 0.15e7);
        EXPECT_EQ(S_OK, seeking->GetDuration(&duration));
        EXPECT_NEAR(facts->durationSeconds * 1e7, static_cast<double>(duration), 0.15e7);
    }
    graph.control->Stop();
}

// The clip is played twice: once from the start to measure where the position ends, then from the
// middle to check that it ends in the same place. Every seeking call goes through the graph's
// interface.
TEST(SysNullRenderer, ASeekOfTheGraphReachesTheSourceAndThePositionStartsThere)
{
    const std::string path = WriteNamedClip(kttest::MakeTempDir("sysrender"), "mpeg2.mpg");
    Graph graph;
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, graph.builder->AddSourceFilter(Wide(path).c_str(), u"File", source.out()));
    IBaseFilter* splitter = graph.Add(CLSID_MMSPLITTER, u"Splitter");
    IBaseFilter* video = graph.Add(CLSID_CMpegVideoCodec, u"Video Decoder");
    IBaseFilter* renderer = graph.Add(CLSID_VideoRendererDefault, u"Video Renderer");
    ASSERT_EQ(S_OK, graph.Connect(source.get(), u"Output", splitter, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Video", video, u"XForm In"));
    ASSERT_EQ(S_OK, graph.Connect(video, u"XForm Out", renderer, u"In"));
    Ref<IMediaSeeking> seeking;
    ASSERT_EQ(S_OK, graph.builder->QueryInterface(IID_IMediaSeeking, seeking.outVoid()));
    // Where the stream ends when it runs from the start: a run from a seek ends there too.
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    LONGLONG end = 0;
    EXPECT_EQ(S_OK, seeking->GetCurrentPosition(&end));
    graph.control->Stop();
    // The flags go in as the question and come back as the answer; S_OK means that everything
    // asked for is supported, while a partial match gives S_FALSE.
    DWORD capabilities = AM_SEEKING_CanSeekAbsolute;
    EXPECT_EQ(S_OK, seeking->CheckCapabilities(&capabilities)) << "the source's seeking shows";
    LONGLONG duration = 0;
    ASSERT_EQ(S_OK, seeking->GetDuration(&duration));
    LONGLONG half = duration / 2;
    // Only the start moves: the null stop pointer goes with NoPositioning, which leaves the stop
    // time as it was.
    ASSERT_EQ(S_OK, seeking->SetPositions(&half, AM_SEEKING_AbsolutePositioning, nullptr,
                                          AM_SEEKING_NoPositioning));
    // Pausing readies the graph without letting stream time advance, so the position can be
    // compared exactly with the seek target. After Run it would already have moved on.
    ASSERT_TRUE(SUCCEEDED(graph.control->Pause()));
    LONGLONG position = 0;
    EXPECT_EQ(S_OK, seeking->GetCurrentPosition(&position));
    EXPECT_EQ(half, position) << "a run from the seek starts there, not at 0";
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    EXPECT_EQ(S_OK, seeking->GetCurrentPosition(&position));
    // The position counts from the start of the clip, not from the seek. A 4 s clip sought to 2 s
    // must finish near 40,000,000, not 20,000,000, give or take 0.05 s.
    EXPECT_NEAR(static_cast<double>(end), static_cast<double>(position), 0.05e7);
    graph.control->Stop();
}

} // namespace
