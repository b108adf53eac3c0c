// The infinite pin tee in a running graph.
#include <gtest/gtest.h>

#include "platform/dshow/DShowResults.h"
#include "testsupport/SysTestGraph.h"
#include "testsupport/TempHome.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;
using kttest::Wide;
using kttest::WriteNamedClip;
using Graph = kttest::SysTestGraph;

namespace {

// Feeds one video stream through the tee into two sinks and compares what each received. The
// outputs are connected one after the other, because the tee offers a new free output once the
// last one is taken. The records are read after the graph has stopped, under each sink's lock.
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
    ASSERT_EQ(S_OK, graph.Connect(converter, u"XForm Out", tee, u"Input"));
    // Raw pointers for reading the records; the sinks are kept alive by the references in
    // sinkFilters.
    std::vector<kttest::TestSink*> sinks;
    std::vector<Ref<IBaseFilter>> sinkFilters;
    for (const char16_t* output : {u"Output1", u"Output2"}) {
        auto* sink = new kttest::TestSink();
        sinks.push_back(sink);
        sinkFilters.emplace_back(kttest::Make(sink));
        graph.builder->AddFilter(sinkFilters.back().get(), u"Sink");
        ASSERT_EQ(S_OK, graph.Connect(tee, output, sinkFilters.back().get(), u"In"));
    }
    Ref<IPin> third(kttest::PinOf(tee, u"Output3"));
    EXPECT_NE(nullptr, third.get()) << "a free output follows the connected ones";
    ASSERT_TRUE(SUCCEEDED(graph.control->Run()));
    ASSERT_EQ(EC_COMPLETE, graph.WaitForEnd());
    graph.control->Stop();
    std::lock_guard<std::mutex> one(sinks[0]->lock);
    std::lock_guard<std::mutex> two(sinks[1]->lock);
    ASSERT_FALSE(sinks[0]->received.empty());
    // Asserted, not just expected, since the loop below indexes both lists by the first one's
    // length.
    ASSERT_EQ(sinks[0]->received.size(), sinks[1]->received.size());
    for (size_t k = 0; k < sinks[0]->received.size(); ++k) {
        EXPECT_EQ(sinks[0]->received[k].bytes, sinks[1]->received[k].bytes);
        EXPECT_EQ(sinks[0]->received[k].start, sinks[1]->received[k].start);
    }
    // One end of stream for each sink: a second would mean the tee passed it on twice.
    EXPECT_EQ(1, sinks[0]->endOfStreams);
    EXPECT_EQ(1, sinks[1]->endOfStreams);
}

} // namespace
