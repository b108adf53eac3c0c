// Video and audio decoder wrappers: what each creates (a filter by class id or a DMO inside
// the DMO wrapper, with the decoder category of its family), the kind of its creation
// message, and the one decoder whose pins are found by name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "graph/wrappers/CAudioDecoders.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/wrappers/CVideoDecoders.h"
#include "graph/base/UWideText.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace graphtest {
namespace {

using TMake = std::function<CInlineFilter*(CDirectShowGraph*)>;

// One row of the table that the first test walks. When dmo is false, clsid is the class the
// decoder must create. When dmo is true, the decoder creates the DMO wrapper instead and clsid
// must appear in the wrapper's Init call. The system flag says whether the create-error button and
// text must be filled. The video flag picks the decoder category and the expected input pin name.
struct SDecoderCase {
    const char* what;
    TMake make;
    CLSID clsid;
    bool system;
    bool dmo;
    bool video;
};

// Turns a decoder type into a table value, so one loop can build them all. It needs a constructor
// taking a graph and a name. The pointer returned is owning, and the loop puts it straight into a
// unique_ptr.
template <typename T>
TMake Make()
{
    return [](CDirectShowGraph* graph) -> CInlineFilter* { return new T(graph, "Decoder"); };
}

// Each row is written from the decoder tables: the class id as text, so that a slip in a header's
// constant shows.
CLSID Id(const char* text)
{
    GUID guid{};
    // EXPECT rather than ASSERT, because gtest's fatal macros return without a value and do not
    // compile in a function that returns a CLSID. A malformed text is therefore reported with its
    // spelling, and the run goes on with whatever guid holds.
    EXPECT_TRUE(GuidFromString(text, &guid)) << text;
    return guid;
}

std::vector<SDecoderCase> Cases()
{
    // The three flags are system, dmo and video, in that order. System and dmo are separate facts:
    // "wm video" is a system filter without being a DMO, while the rows that are DMOs are all
    // system ones too.
    return {
        {"avi", Make<CAviDecoder>(), Id("{CF49D4E0-1115-11CE-B03A-0020AF0BA770}"), true, false,
         true},
        {"divx", Make<CDivxDecoder>(), Id("{78766964-0000-0010-8000-00AA00389B71}"), false, false,
         true},
        {"divx mpeg-4", Make<CDivxMpeg4Decoder>(), Id("{82CCD3E0-F71A-11D0-9FE5-00609778AAAA}"),
         false, false, true},
        {"dv", Make<CDvDecoder>(), Id("{B1B77C00-C3E4-11CF-AF79-00AA00B67A42}"), true, false, true},
        {"ffd", Make<CffdMpeg4Decoder>(), Id("{04FE9017-F873-410E-871E-AB91661A4EF7}"), false,
         false, true},
        {"indeo 32", Make<CIndeo32Decoder>(), Id("{31345649-0000-0010-8000-00AA00389B71}"), false,
         false, true},
        {"indeo 44", Make<CIndeo44Decoder>(), Id("{31345649-0000-0010-8000-00AA00389B71}"), false,
         false, true},
        {"indeo 51", Make<CIndeo51Decoder>(), Id("{30355649-0000-0010-8000-00AA00389B71}"), false,
         false, true},
        {"intervideo", Make<CInterVideoDecoder>(), Id("{0246CA20-776D-11D2-8010-00104B9B8592}"),
         false, false, true},
        {"mjpeg", Make<CMjpegDecoder>(), Id("{301056D0-6DFF-11D2-9EEB-006008039E37}"), true, false,
         true},
        {"mpeg-1", Make<CMpeg1Decoder>(), Id("{FEB50740-7BEF-11CE-9BD9-0000E202599C}"), true, false,
         true},
        {"mpeg-2", Make<CMpeg2Decoder>(), Id("{9BC1B781-85E3-11D2-98D0-0080C84E9C39}"), false,
         false, true},
        {"mpeg-4", Make<CMpeg4Decoder>(), Id("{82CCD3E0-F71A-11D0-9FE5-00609778EA66}"), false,
         false, true},
        {"mpeg-4 dmo", Make<CMpeg4DecoderDmo>(), Id("{F371728A-6052-4D47-827C-D039335DFE0A}"), true,
         true, true},
        {"mpeg-43 dmo", Make<CMpeg43DecoderDmo>(), Id("{CBA9E78B-49A3-49EA-93D4-6BCBA8C4DE07}"),
         true, true, true},
        {"mpeg-4s dmo", Make<CMpeg4sDecoderDmo>(), Id("{2A11BAE2-FE6E-4249-864B-9E9ED6E8DBC2}"),
         true, true, true},
        {"wm video", Make<CWMVideoDecoder>(), Id("{4FACBBA1-FFD8-4CD7-8228-61E2F65CB1AE}"), true,
         false, true},
        {"wm video 8", Make<CWMVideoDecoder8>(), Id("{521FB373-7654-49F2-BDB1-0C6E6660714F}"), true,
         false, true},
        {"wm video dmo", Make<CWMVideoDecoderDmo>(), Id("{82D353DF-90BD-4382-8BC2-3F6192B76E34}"),
         true, true, true},
        {"xvid", Make<CXvidMpeg4Decoder>(), Id("{64697678-0000-0010-8000-00AA00389B71}"), false,
         false, true},
        {"ac3", Make<CAc3AudioDecoder>(), Id("{A753A1EC-973E-4718-AF8E-A3F554D45C44}"), false,
         false, false},
        {"acelp", Make<CAceLpNetAudioDecoder>(), Id("{4009F700-AEBA-11D1-8344-00C04FB92EB7}"), true,
         false, false},
        {"acm", Make<CAcmAudioDecoder>(), Id("{6A08CF80-0E18-11CF-A24D-0020AFD79767}"), true, false,
         false},
        {"intervideo audio", Make<CInterVideoAudioDecoder>(),
         Id("{7E2E0DC1-31FD-11D2-9C21-00104B3801F6}"), false, false, false},
        {"mp3", Make<CMp3AudioDecoder>(), Id("{38BE3000-DBF4-11D0-860E-00A024CFEF6D}"), true, false,
         false},
        {"mpeg audio", Make<CMpegAudioDecoder>(), Id("{4A2286E0-7BEF-11CE-9BD9-0000E202599C}"),
         true, false, false},
        {"ogg vorbis", Make<COggVorbisDecoder>(), Id("{02391F44-2767-4E6A-A484-9B47B506F3A4}"),
         false, false, false},
        {"wm audio", Make<CWMAudioDecoder>(), Id("{22E24591-49D0-11D2-BB50-006008320064}"), true,
         false, false},
        {"wm audio dmo", Make<CWMAudioDecoderDmo>(), Id("{2EEB4ADF-4578-4D10-BCA7-BB955F56320A}"),
         true, true, false},
        {"wm speech dmo", Make<CWMSpeechDecoderDmo>(), Id("{874131CB-4ECC-443B-8948-746B89595D20}"),
         true, true, false},
    };
}

// Kept as text like the ids in the rows, so the expected category does not come from the headers
// that the decoders themselves use.
const char* kVideoCategory = "{4A69B442-28BE-4991-969C-B500ADF5D8A8}";
const char* kAudioCategory = "{57F2DB8B-E6BB-4513-9D43-DCD2A6593125}";
const char* kDmoWrapper = "{94297043-BD82-4DFD-B0DE-8177739C6D20}";

class DecoderWrapperTest : public testing::Test {
protected:
    // The call log is shared by all tests, so it is emptied before anything is created. If the
    // graph cannot be created, the fatal assertion makes gtest skip the test body.
    void SetUp() override
    {
        StandInCalls().clear();
        ASSERT_TRUE(graph.Create());
    }
    // Declared before the graph, so it is constructed first and destroyed last, and covers the
    // graph's whole life.
    StCom com;
    CDirectShowGraph graph;
};

TEST_F(DecoderWrapperTest, EachDecoderCreatesItsFilterOrItsDmoWithItsFamilysCategory)
{
    for (const SDecoderCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Emptied again for each row, because the comparison below expects the complete log and
        // would otherwise see the Init calls of earlier DMO rows.
        StandInCalls().clear();
        std::unique_ptr<CInlineFilter> decoder(c.make(&graph));
        const CLSID made = c.dmo ? Id(kDmoWrapper) : c.clsid;
        StStandIn standIn(made, {{{u"In", GUID_NULL, true}, {u"Out", MEDIATYPE_Video}},
                                 false,
                                 S_OK,
                                 false,
                                 false,
                                 false,
                                 c.dmo});
        ASSERT_TRUE(standIn.Registered());
        ASSERT_TRUE(decoder->Create());
        if (c.dmo) {
            const std::string category =
                GuidToString(Id(c.video ? kVideoCategory : kAudioCategory));
            // Comparing the whole vector also proves that Init was called exactly once. Both ids
            // pass through GuidToString, so the spelling in the table does not matter.
            EXPECT_EQ(StandInCalls(),
                      std::vector<std::string>{"Init " + GuidToString(c.clsid) + " " + category});
        }
        decoder->Release();
        EXPECT_EQ(decoder->GetFilter(), nullptr);
        // Read after the release, so the button and text must not depend on a live filter.
        // Decoders that are not system ones must leave both empty.
        EXPECT_EQ(!decoder->GetCreateErrorButton().empty(), c.system);
        EXPECT_EQ(!decoder->GetCreateErrorText().empty(), c.system);
        // The family's pins.
        EXPECT_STREQ(decoder->GetInputPin()->GetName(), c.what == std::string("intervideo")
                                                            ? "Video"
                                                        : c.video ? "Video In"
                                                                  : "Audio In");
    }
}

TEST_F(DecoderWrapperTest, ADmoThatIsNotRegisteredFailsLikeAMissingFilter)
{
    // The wrapper filter itself can be created here; it is its Init that answers
    // REGDB_E_CLASSNOTREG. This separates a missing DMO from a missing wrapper.
    StStandIn wrapper(kClsidDmoWrapperFilter,
                      {{}, false, REGDB_E_CLASSNOTREG, false, false, false, true});
    ASSERT_TRUE(wrapper.Registered());
    CWMAudioDecoderDmo decoder(&graph, "WM Audio Decoder DMO");
    EXPECT_FALSE(decoder.Create());
    // The wrapper had already been created when Init failed, so the decoder must let go of it
    // rather than keep a filter with no DMO inside.
    EXPECT_EQ(decoder.GetFilter(), nullptr);
    // One entry means that Init was reached and was not tried a second time.
    EXPECT_EQ(StandInCalls().size(), 1u);
}

TEST_F(DecoderWrapperTest, TheInterVideoDecoderFindsBothPinsByName)
{
    // By type the first video output would be "Preview"; by the tag it is the pin named "Video".
    StStandIn standIn(kClsidInterVideoDecoder, {{{u"Preview", MEDIATYPE_Video},
                                                 {u"Video", MEDIATYPE_Text},
                                                 {u"Audio", GUID_NULL, true},
                                                 {u"Video", MEDIATYPE_Text, true}}});
    ASSERT_TRUE(standIn.Registered());
    CInterVideoDecoder decoder(&graph, "InterVideo Video Decoder");
    ASSERT_TRUE(decoder.Create());
    auto nameOf = [](IPin* pin) {
        PIN_INFO info{};
        if (pin == nullptr || FAILED(pin->QueryPinInfo(&info)))
            return std::string();
        // QueryPinInfo returns the filter with a reference added, so it must be released here or
        // the filter would leak.
        if (info.pFilter != nullptr)
            info.pFilter->Release();
        return UWideText::ToMultiByte(info.achName) + (info.dir == PINDIR_INPUT ? " in" : " out");
    };
    EXPECT_EQ(nameOf(decoder.GetOutputPin()->GetPin()), "Video out");
    // "Audio" is the first input in the list, so taking the first input pin would give "Audio in"
    // here.
    EXPECT_EQ(nameOf(decoder.GetInputPin()->GetPin()), "Video in");

    // Its neighbour keeps the search by type.
    StStandIn mpeg4(kClsidMpeg4VideoDecoder,
                    {{{u"Preview", MEDIATYPE_Video}, {u"Video", MEDIATYPE_Text}}});
    CMpeg4Decoder byType(&graph, "MPEG-4 Decoder");
    ASSERT_TRUE(byType.Create());
    // The same two outputs give the opposite answer: without a name to look for, the pin with the
    // video type wins, although another is called "Video".
    EXPECT_EQ(nameOf(byType.GetOutputPin()->GetPin()), "Preview out");
}

} // namespace
} // namespace graphtest
