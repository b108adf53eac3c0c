// Splitter wrappers: each is created by its class id with the right creation message, and the
// AVI splitter finds its stream pin by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graph/base/CDirectShowGraph.h"
#include "graph/wrappers/CSplitterWrappers.h"
#include "graph/base/UWideText.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace graphtest {
namespace {

std::string PinName(CFilterPin* pin)
{
    IPin* live = pin->GetPin();
    if (live == nullptr)
        return "";
    PIN_INFO info{};
    live->QueryPinInfo(&info);
    if (info.pFilter != nullptr)
        info.pFilter->Release();
    return UWideText::ToMultiByte(info.achName);
}

TEST(SplitterWrapperTest, EachWrapperHasItsClassAndItsKindOfMessage)
{
    StCom com;
    struct SCase {
        const char* what;
        std::unique_ptr<CSplitterFilter> wrapper;
        CLSID clsid;
        bool system;
    };
    SCase cases[] = {
        {"avi", std::make_unique<CAviSplitter>(nullptr, "Splitter"), CLSID_AviSplitter, true},
        {"mpeg1", std::make_unique<CMpeg1Splitter>(nullptr, "Splitter"), CLSID_MPEG1Splitter, true},
        {"mpeg2", std::make_unique<CMpeg2Splitter>(nullptr, "Splitter"), CLSID_MMSPLITTER, true},
        {"wav", std::make_unique<CWavParser>(nullptr, "Splitter"), CLSID_WAVEParser, true},
        {"dv", std::make_unique<CDvLiveSplitter>(nullptr, "Splitter"), CLSID_DVSplitter, true},
        {"demux", std::make_unique<CMpeg2Demuxer>(nullptr, "Splitter"), CLSID_MPEG2Demultiplexer,
         true},
        {"ogg", std::make_unique<COggVorbisSplitter>(nullptr, "Splitter"), CLSID_OggSplitter,
         false},
        {"ac3", std::make_unique<CAc3ParserSplitter>(nullptr, "Splitter"), CLSID_Ac3Parser, false},
        {"quicktime", std::make_unique<CQuickTimeSplitter>(nullptr, "Splitter"),
         kClsidQuickTimeSplitter, true},
    };
    for (SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The class id is what the wrapper creates: a stand-in under it must be the one made.
        StStandIn standIn(c.clsid, {{{u"In", GUID_NULL, true}, {u"Marker", MEDIATYPE_Text}}});
        if (standIn.Registered()) {
            ASSERT_TRUE(c.wrapper->Create());
            IPin* marker =
                CFilterPin::FindPinByName(c.wrapper->GetFilter(), PINDIR_OUTPUT, "Marker");
            EXPECT_NE(marker, nullptr);
            if (marker != nullptr)
                marker->Release();
            c.wrapper->Release();
        }
        // The system parsers name DirectX as the cause; the separately installed ones stay silent.
        EXPECT_EQ(!c.wrapper->GetCreateErrorButton().empty(), c.system);
        EXPECT_EQ(!c.wrapper->GetCreateErrorText().empty(), c.system);
    }
}

TEST(SplitterWrapperTest, TheAviStreamPinIsTheFirstOutputNamedStreamEvenWhenItCarriesVideo)
{
    StCom com;
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    StStandIn standIn(CLSID_AviSplitter, {{{u"input pin", GUID_NULL, true},
                                           {u"Stream 00", MEDIATYPE_Video},
                                           {u"Stream 01", MEDIATYPE_Audio}}});
    if (!standIn.Registered())
        GTEST_SKIP() << "the platform registers its own AVI splitter";
    CAviSplitter splitter(&graph, "Splitter");
    ASSERT_TRUE(splitter.Create());
    EXPECT_EQ(PinName(splitter.GetStreamOutPin()), "Stream 00");
    EXPECT_EQ(PinName(splitter.GetVideoOutPin()), "Stream 00");
    EXPECT_EQ(PinName(splitter.GetAudioOutPin()), "Stream 01");
    EXPECT_EQ(PinName(splitter.GetInputPin()), "input pin");

    // Another splitter keeps the stream pin by type: none of these outputs is a stream.
    StStandIn wav(CLSID_WAVEParser,
                  {{{u"input pin", GUID_NULL, true}, {u"Stream 00", MEDIATYPE_Audio}}});
    if (wav.Registered()) {
        CWavParser parser(&graph, "Splitter 2");
        ASSERT_TRUE(parser.Create());
        EXPECT_EQ(parser.GetStreamOutPin()->GetPin(), nullptr);
        EXPECT_EQ(PinName(parser.GetAudioOutPin()), "Stream 00");
    }
}

} // namespace
} // namespace graphtest
