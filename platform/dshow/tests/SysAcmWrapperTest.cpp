// The ACM wrapper: decoding and resampling to the PCM chosen on its output.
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

// Sends the sound of an MPEG-1 clip through the splitter and the ACM wrapper into a test sink,
// then judges the result by the sink's samples: whole frames, no gaps, and the total length
// expected from the clip's own facts.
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
    while (types->Next(1, &type, nullptr) == S_OK) {
        // The copy has its own format block, so the enumerated type can be deleted at once and
        // pbFormat stays readable below.
        offered.emplace_back(*type);
        DeleteMediaType(type);
    }
    ASSERT_GT(offered.size(), 10u);
    // The size check above also guarantees that offered[0] exists.
    const auto* native = reinterpret_cast<const WAVEFORMATEX*>(offered[0].pbFormat);
    EXPECT_EQ(static_cast<DWORD>(facts->sampleRate), native->nSamplesPerSec);
    EXPECT_EQ(facts->channels, native->nChannels);
    EXPECT_EQ(16, native->wBitsPerSample);
    // Points into offered, which must not grow from here on; if several types match, the last one
    // wins.
    const CMediaType* chosen = nullptr;
    for (const CMediaType& one : offered) {
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(one.pbFormat);
        if (wave->nSamplesPerSec == 22050 && wave->nChannels == 1 && wave->wBitsPerSample == 16)
            chosen = &one;
    }
    ASSERT_NE(nullptr, chosen);
    auto* sink = new kttest::TestSink({}, {*chosen});
    Ref<IBaseFilter> sinkFilter(kttest::Make(sink));
    graph.builder->AddFilter(sinkFilter.get(), u"Sink");
    Ref<IPin> in(kttest::PinOf(sinkFilter.get(), u"In"));
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(out.get(), in.get(), chosen));
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    graph.control->Stop();
    std::lock_guard<std::mutex> guard(sink->lock);
    // A second at 22050 Hz, mono, 16-bit is 44100 bytes. The tolerance below is 2304 + 2205 = 4509
    // bytes, so about a tenth of a second may be missing or extra.
    size_t bytes = 0;
    // Begins at the first sample's own start, so the stream need not start at zero; after that
    // each start must meet the previous stop within 2 units of 100 ns.
    REFERENCE_TIME expectedStart = sink->received.empty() ? 0 : sink->received.front().start;
    for (const auto& sample : sink->received) {
        EXPECT_EQ(0u, sample.bytes.size() % 2) << "whole 16-bit mono frames";
        EXPECT_NEAR(static_cast<double>(expectedStart), static_cast<double>(sample.start), 2.0)
            << "no gaps";
        expectedStart = sample.stop;
        bytes += sample.bytes.size();
    }
    // The whole clip's sound at the new rate, within one coded frame.
    EXPECT_NEAR(facts->durationSeconds * 22050 * 2, static_cast<double>(bytes),
                1152.0 * 2 + 22050 * 2 * 0.05);
}

} // namespace
