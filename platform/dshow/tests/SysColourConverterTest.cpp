// The colour space converter in a running graph.
#include <gtest/gtest.h>

#include "platform/av/Demuxer.h"
#include "platform/av/TestClips.h"
#include "platform/dshow/DShowResults.h"
#include "testsupport/SysTestGraph.h"
#include "testsupport/TempHome.h"
#include "testsupport/TestFilters.h"

using kttest::Ref;
using kttest::Wide;
using kttest::WriteNamedClip;
using Graph = kttest::SysTestGraph;

namespace {

// The same clip is read twice, once directly through the demuxer for the reference pictures and
// once through the running graph. The two sets are then compared frame by frame, so a failure
// points at what the graph did to the pixels.
TEST(SysColourConverter, Rgb24PicturesBecomeRgb32WithTheSamePixels)
{
    const std::string path =
        WriteNamedClip(kttest::MakeTempDir("syscolour"), "uncompressed-silent.avi");
    auto direct = av::Demuxer::OpenFile(path, av::Container::Avi);
    ASSERT_NE(nullptr, direct);
    const av::StreamInfo* video = direct->FirstStream(av::MediaKind::Video);
    ASSERT_NE(nullptr, video);
    ASSERT_EQ(av::RawVideo::Rgb24, video->rawVideo) << "the clip's raw pictures are 24-bit RGB";
    std::vector<std::vector<uint8_t>> frames;
    av::MediaPacket packet;
    // Packets are kept without looking at their stream, so the clip must hold video alone for
    // frames to line up with the sink's samples.
    while (direct->ReadPacket(&packet) == av::Demuxer::Read::Packet)
        frames.push_back(packet.data);

    Graph graph;
    Ref<IBaseFilter> source;
    ASSERT_EQ(S_OK, graph.builder->AddSourceFilter(Wide(path).c_str(), u"File", source.out()));
    IBaseFilter* splitter = graph.Add(CLSID_AviSplitter, u"Splitter");
    IBaseFilter* converter = graph.Add(CLSID_Colour, u"Color Space Converter");
    // The raw pointer is used again after the run to read the samples, so sinkFilter has to live
    // until the last check.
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
    // Rows of 24-bit pictures are padded to a multiple of four bytes: a width of 5 gives 15 bytes,
    // rounded up to 16. The 32-bit output needs no padding, since each pixel is already four
    // bytes.
    const size_t inStride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::lock_guard<std::mutex> guard(sink->lock);
    ASSERT_FALSE(frames.empty());
    // The counts must match before the loop, which uses one index for both lists.
    ASSERT_EQ(frames.size(), sink->received.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        const auto& out = sink->received[k].bytes;
        ASSERT_EQ(static_cast<size_t>(width) * height * 4, out.size());
        ASSERT_GE(frames[k].size(), inStride * height);
        // Mismatches are counted so that a bad frame gives one failure with a total instead of one
        // failure per byte.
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

} // namespace
