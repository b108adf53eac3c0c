// The colour space converter and the null renderers in running graphs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/av/Demuxer.h"
#include "platform/av/MediaFacts.h"
#include "platform/av/TestClips.h"
#include "platform/com/ComRuntime.h"
#include "platform/dshow/CompressionInterfaces.h"
#include "platform/dshow/DShowResults.h"
#include "platform/dshow/FilterGraph.h"
#include "platform/dshow/SysFilters.h"
#include "testsupport/TestFilters.h"
#include "testsupport/SysTestGraph.h"
#include "testsupport/TempHome.h"

using kttest::Ref;

namespace {

// Each char becomes one char16_t with no UTF-8 decoding, so the text has to be ASCII, as the clip
// names here are.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

using Graph = kttest::SysTestGraph;

// Finds the standard clip with this name and writes it into the folder under the same name. Since
// the function returns a value it can't use the ASSERT macros: a failed write is recorded but the
// path is still returned, and an unknown name records a failure and returns an empty string.
std::string WriteNamedClip(const std::string& folder, const std::string& name)
{
    for (const auto& clip : av::testing::StandardClips())
        if (clip.name == name) {
            const std::string path = folder + "/" + name;
            EXPECT_TRUE(av::testing::WriteClip(clip.recipe, path));
            return path;
        }
    ADD_FAILURE() << "no clip " << name;
    return {};
}

} // namespace

// The same file is read twice, once straight through the demuxer for the expected pictures and
// once through the graph for the converted ones, and the two are compared byte by byte.
TEST(SysColourConverter, Rgb24PicturesBecomeRgb32WithTheSamePixels)
{
    const std::string path =
        WriteNamedClip(kttest::MakeTempDir("syscolour"), "uncompressed-silent.avi");
    auto direct = av::Demuxer::OpenFile(path, av::Container::Avi);
    ASSERT_NE(nullptr, direct);
    const av::StreamInfo* video = direct->FirstStream(av::MediaKind::Video);
    ASSERT_NE(nullptr, video);
    // The row size and the three-byte pixel steps below hold only for this format, so any other
    // stops the test here.
    ASSERT_EQ(av::RawVideo::Rgb24, video->rawVideo) << "the clip's raw pictures are 24-bit RGB";
    std::vector<std::vector<uint8_t>> frames;
    av::MediaPacket packet;
    // Packets aren't filtered by stream, so each one counts as a picture. The comparison of frame
    // counts below therefore needs a clip with nothing but video in it.
    while (direct->ReadPacket(&packet) == av::Demuxer::Read::Packet)
        frames.push_back(packet.data);

    Graph graph;
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, graph.builder->AddSourceFilter(Wide(path).c_str(), u"File", source.out()));
    IBaseFilter* splitter = graph.Add(CLSID_AviSplitter, u"Splitter");
    IBaseFilter* converter = graph.Add(CLSID_Colour, u"Color Space Converter");
    // The raw pointer stays in use for reading the received samples, while the Ref below holds the
    // filter for the rest of the test.
    auto* sink = new kttest::TestSink(); // takes RGB32 only
    Ref<IBaseFilter> sinkFilter(kttest::Make(sink));
    graph.builder->AddFilter(sinkFilter.get(), u"Sink");
    ASSERT_EQ(S_OK, graph.Connect(source.get(), u"Output", splitter, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Stream 00", converter, u"XForm In"));
    ASSERT_EQ(S_OK, graph.Connect(converter, u"XForm Out", sinkFilter.get(), u"In"));
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    graph.control->Stop();

    const int width = video->width, height = video->height;
    // Rows of 24-bit pixels are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of
    // pixels and a stride of 16. The 32-bit rows need no padding, so the output is indexed by
    // width alone.
    const size_t inStride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // The sink's lock protects its list of samples and is held until the test ends, which is why
    // it is taken only after the graph has stopped.
    std::lock_guard<std::mutex> guard(sink->lock);
    ASSERT_FALSE(frames.empty());
    ASSERT_EQ(frames.size(), sink->received.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        const auto& out = sink->received[k].bytes;
        ASSERT_EQ(static_cast<size_t>(width) * height * 4, out.size());
        // The input may be longer than the rows need but not shorter, since the loops below index
        // it without further checks.
        ASSERT_GE(frames[k].size(), inStride * height);
        // Differing bytes are counted so that a bad frame gives one failure with a total instead
        // of one failure per byte.
        size_t wrong = 0;
        // Both are bottom-up rows of B, G, R (and a fourth byte out).
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    wrong += frames[k][y * inStride + x * 3 + c] !=
                             out[(static_cast<size_t>(y) * width + x) * 4 + c];
        EXPECT_EQ(0u, wrong) << "frame " << k;
    }
}

// Sound and picture each end in their own renderer, and one completion event is awaited for the
// whole graph. Both renderers are then held to the length read from the file itself.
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
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    // The expected length comes from reading the file outside the graph, so an error in the
    // graph's own timing can't hide in both sides of the comparison.
    const auto facts = av::ReadMediaFacts(path);
    // Each renderer is queried separately, so a wrong answer from one branch isn't masked by a
    // right one from the other.
    for (IBaseFilter* renderer : {videoRenderer, audioRenderer}) {
        Ref<IMediaSeeking> seeking;
        ASSERT_EQ(S_OK, renderer->QueryInterface(IID_IMediaSeeking, seeking.outVoid()));
        LONGLONG position = 0, duration = 0;
        EXPECT_EQ(S_OK, seeking->GetCurrentPosition(&position));
        // With 1e7 units to the second, a 3 s clip should give about 30,000,000; the margin of
        // 1,500,000 is 0.15 s.
        EXPECT_NEAR(facts->durationSeconds * 1e7, static_cast<double>(position), 0.15e7);
        EXPECT_EQ(S_OK, seeking->GetDuration(&duration));
        EXPECT_NEAR(facts->durationSeconds * 1e7, static_cast<double>(duration), 0.15e7);
    }
    graph.control->Stop();
}

// The wrapper's output types are listed, one that differs from the source is picked, and a sink is
// connected with exactly that type. The samples that arrive are checked for whole frames, unbroken
// times and total length.
TEST(SysAcmWrapper, DecodesAndResamplesToTheChosenPcm)
{
    const std::string path = WriteNamedClip(kttest::MakeTempDir("sysacm"), "mpeg1.mpg");
    const auto facts = av::ReadMediaFacts(path);
    ASSERT_TRUE(facts);
    Graph graph;
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, graph.builder->AddSourceFilter(Wide(path).c_str(), u"File", source.out()));
    IBaseFilter* splitter = graph.Add(CLSID_MPEG1Splitter, u"Splitter");
    IBaseFilter* acm = graph.Add(CLSID_ACMWrapper, u"ACM Converter");
    ASSERT_EQ(S_OK, graph.Connect(source.get(), u"Output", splitter, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Audio", acm, u"XForm In"));
    // The native format first, then the others; pick 22050 Hz mono 16-bit.
    Ref<IPin> out(kttest::PinOf(acm, u"XForm Out"));
    Ref<IEnumMediaTypes> types;
    ASSERT_EQ(S_OK, out->EnumMediaTypes(types.out()));
    AM_MEDIA_TYPE* type = nullptr;
    std::vector<CMediaType> offered;
    // Next hands over a type that the caller must free. It is copied into the vector first, so the
    // copies stay usable after DeleteMediaType has released the original and its format block.
    while (types->Next(1, &type, nullptr) == S_OK) {
        offered.emplace_back(*type);
        DeleteMediaType(type);
    }
    // This also guards the use of the first element just below.
    ASSERT_GT(offered.size(), 10u);
    const auto* native = reinterpret_cast<const WAVEFORMATEX*>(offered[0].pbFormat);
    EXPECT_EQ(static_cast<DWORD>(facts->sampleRate), native->nSamplesPerSec);
    EXPECT_EQ(facts->channels, native->nChannels);
    EXPECT_EQ(16, native->wBitsPerSample);
    const CMediaType* chosen = nullptr;
    // The loop doesn't stop at a match, so the last one would win. The pointer refers to an
    // element of the vector, which must not grow while it is in use.
    for (const CMediaType& one : offered) {
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(one.pbFormat);
        if (wave->nSamplesPerSec == 22050 && wave->nChannels == 1 && wave->wBitsPerSample == 16)
            chosen = &one;
    }
    ASSERT_NE(nullptr, chosen);
    // The sink is built with the chosen type, so the connection can't settle on another rate or
    // channel count.
    auto* sink = new kttest::TestSink({}, {*chosen});
    Ref<IBaseFilter> sinkFilter(kttest::Make(sink));
    graph.builder->AddFilter(sinkFilter.get(), u"Sink");
    Ref<IPin> in(kttest::PinOf(sinkFilter.get(), u"In"));
    // ConnectDirect joins the two pins without putting other filters between them, so any
    // resampling has to happen in the wrapper.
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), chosen));
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    graph.control->Stop();
    std::lock_guard<std::mutex> guard(sink->lock);
    size_t bytes = 0;
    // The first sample's own start is the base, so a stream that doesn't begin at 0 isn't taken
    // for a gap. With no samples the loop is skipped and the byte total below is what fails.
    REFERENCE_TIME expectedStart = sink->received.empty() ? 0 : sink->received.front().start;
    for (const auto& sample : sink->received) {
        EXPECT_EQ(0u, sample.bytes.size() % 2) << "whole 16-bit mono frames";
        // Each start must meet the previous stop within 2 units of 100 ns, which leaves room for
        // rounding: 1152 samples at 22050 Hz last about 522,448.98 units, which is no whole
        // number.
        EXPECT_NEAR(static_cast<double>(expectedStart), static_cast<double>(sample.start), 2.0)
            << "no gaps";
        expectedStart = sample.stop;
        bytes += sample.bytes.size();
    }
    // The whole clip's sound at the new rate, within one coded frame.
    EXPECT_NEAR(facts->durationSeconds * 22050 * 2, static_cast<double>(bytes),
                1152.0 * 2 + 22050 * 2 * 0.05);
}

// Two groups of classes are checked. The first must be created and report its own identity; the
// second must also be created, but as filters without pins that a graph can still hold and run.
TEST(SysFilters, EveryClassTheEngineCreatesExists)
{
    const CLSID* working[] = {&CLSID_AsyncReader,
                              &CLSID_AviSplitter,
                              &CLSID_MPEG1Splitter,
                              &CLSID_MMSPLITTER,
                              &CLSID_MPEG2Demultiplexer,
                              &CLSID_WAVEParser,
                              &CLSID_OggSplitter,
                              &CLSID_Ac3Parser,
                              &CLSID_WMAsfReader,
                              &CLSID_WindowsMediaSource,
                              &CLSID_AVIDec,
                              &CLSID_DVVideoCodec,
                              &CLSID_MjpegDec,
                              &CLSID_CMpegVideoCodec,
                              &CLSID_CMpegAudioCodec,
                              &CLSID_Mp3Decoder,
                              &CLSID_SpeechDecoder,
                              &CLSID_DMOWrapperFilter,
                              &CLSID_ACMWrapper,
                              &CLSID_Colour,
                              &CLSID_DSoundRender,
                              &CLSID_VideoRendererDefault,
                              &CLSID_VideoRenderer,
                              &CLSID_AviDest,
                              &CLSID_FileWriter,
                              &CLSID_InfTee,
                              &CLSID_DVSplitter,
                              &CLSID_DVMux,
                              &CLSID_OggMux,
                              &CLSID_WavMux,
                              &CLSID_Mp3Mux,
                              &CLSID_SinkWriter,
                              &CLSID_SmartTee,
                              &CLSID_AsfAcmHandler,
                              &CLSID_AsfIcmHandler,
                              &CLSID_WMAsfWriter};
    // These classes must still be creatable: the absence of support shows as a lack of pins, not
    // as a failure of CoCreateInstance.
    const CLSID* unavailable[] = {&CLSID_WMVideoDecoder, &CLSID_WMVideoDecoder2,
                                  &CLSID_WMAudioDecoder, &CLSID_QuickTimeParser};
    for (const CLSID* clsid : working) {
        // The trace adds the class identifier to any failure in this pass; without it, a failure
        // in the loop wouldn't say which class was meant.
        SCOPED_TRACE(GuidToString(*clsid));
        Ref<IBaseFilter> filter;
        ASSERT_EQ(S_OK, CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         filter.outVoid()));
        CLSID reported{};
        EXPECT_EQ(S_OK, filter->GetClassID(&reported));
        // Comparing the reported identifier with the requested one catches a class that is
        // registered under another's identifier, which creation alone would not show.
        EXPECT_EQ(*clsid, reported);
    }
    for (const CLSID* clsid : unavailable) {
        SCOPED_TRACE(GuidToString(*clsid));
        // Each class gets a fresh graph, so a filter from an earlier pass can't affect the result
        // of Run.
        Graph graph;
        Ref<IBaseFilter> filter;
        ASSERT_EQ(S_OK, CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                         filter.outVoid()));
        EXPECT_TRUE(SUCCEEDED(graph.builder->AddFilter(filter.get(), u"Unavailable")));
        Ref<IEnumPins> pins;
        ASSERT_EQ(S_OK, filter->EnumPins(pins.out()));
        IPin* pin = nullptr;
        // One pin is asked for and S_FALSE means that fewer were delivered, here none, so there is
        // no pin to release.
        EXPECT_EQ(S_FALSE, pins->Next(1, &pin, nullptr)) << "no pin to connect";
        Ref<IPin> none;
        EXPECT_EQ(VFW_E_NOT_FOUND, filter->FindPin(u"Input", none.out()));
        // A filter with nothing to connect must not keep the graph from starting.
        EXPECT_TRUE(SUCCEEDED(graph.control->Run()));
        graph.control->Stop();
    }
}

// One stream is split to two sinks, and what they received is compared sample by sample. The sinks
// are compared with each other, not with the file.
TEST(SysInfTee, EveryOutputGetsEverySample)
{
    const std::string path =
        WriteNamedClip(kttest::MakeTempDir("systee"), "uncompressed-silent.avi");
    Graph graph;
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, graph.builder->AddSourceFilter(Wide(path).c_str(), u"File", source.out()));
    IBaseFilter* splitter = graph.Add(CLSID_AviSplitter, u"Splitter");
    IBaseFilter* converter = graph.Add(CLSID_Colour, u"Color Space Converter");
    IBaseFilter* tee = graph.Add(CLSID_InfTee, u"Tee");
    ASSERT_EQ(S_OK, graph.Connect(source.get(), u"Output", splitter, u"Input"));
    ASSERT_EQ(S_OK, graph.Connect(splitter, u"Stream 00", converter, u"XForm In"));
    // The converter sits before the tee because the default sinks take RGB32 only, while this
    // clip's pictures are 24-bit.
    ASSERT_EQ(S_OK, graph.Connect(converter, u"XForm Out", tee, u"Input"));
    std::vector<kttest::TestSink*> sinks;
    // The references keep the sink filters held after each pass of the loop, while the raw
    // pointers give access to what they recorded.
    std::vector<Ref<IBaseFilter>> sinkFilters;
    // The order matters: the tee offers a free output after the connected ones, so Output2 may not
    // exist until Output1 has been connected.
    for (const char16_t* output : {u"Output1", u"Output2"}) {
        auto* sink = new kttest::TestSink();
        sinks.push_back(sink);
        sinkFilters.emplace_back(kttest::Make(sink));
        graph.builder->AddFilter(sinkFilters.back().get(), u"Sink");
        ASSERT_EQ(S_OK, graph.Connect(tee, output, sinkFilters.back().get(), u"In"));
    }
    // This output is only looked up and then left open, so the run below also shows that an
    // unconnected output doesn't hold up the others.
    Ref<IPin> third(kttest::PinOf(tee, u"Output3"));
    EXPECT_NE(nullptr, third.get()) << "a free output follows the connected ones";
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    graph.control->Stop();
    std::lock_guard<std::mutex> one(sinks[0]->lock);
    std::lock_guard<std::mutex> two(sinks[1]->lock);
    ASSERT_FALSE(sinks[0]->received.empty());
    // Equal counts are required before the loop, because one index is used for both lists.
    ASSERT_EQ(sinks[0]->received.size(), sinks[1]->received.size());
    for (size_t k = 0; k < sinks[0]->received.size(); ++k) {
        EXPECT_EQ(sinks[0]->received[k].bytes, sinks[1]->received[k].bytes);
        EXPECT_EQ(sinks[0]->received[k].start, sinks[1]->received[k].start);
    }
    // Each branch must get the end of the stream exactly once; a tee that passed it to one output
    // only, or twice to the same one, would fail here.
    EXPECT_EQ(1, sinks[0]->endOfStreams);
    EXPECT_EQ(1, sinks[1]->endOfStreams);
}

// The class is created, revoked and found missing, then created again after initialization has
// been repeated.
TEST(SysFilters, InitializeRestoresAClassThatWasRevoked)
{
    // Creating it first proves that the class was registered, so the failure below can only come
    // from the revocation.
    Ref<IBaseFilter> before;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, before.outVoid()));
    // This changes the registration outside the test's own objects, so later tests in the same
    // process that use the AVI splitter depend on its being restored below.
    ASSERT_TRUE(ComRevokeClass(CLSID_AviSplitter));
    Ref<IBaseFilter> gone;
    EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IBaseFilter, gone.outVoid())));
    // Only one class was revoked, so this call has to work while other filter classes may still be
    // registered.
    SysFiltersInitialize();
    Ref<IBaseFilter> after;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_AviSplitter, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IBaseFilter, after.outVoid()));
}
