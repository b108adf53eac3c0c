// The output chains' rules: when the video scaler and the pulse regulator are put before the
// compressor, the connection fallbacks through the system colour space converter and a scaler,
// the audio format search with the ACM converter, and audio that does not connect leaving the
// item's video in place. The engine's own filters and the compressors are picky stand-ins here
// (PickyFilters.h); the multiplexer, writer and ACM converter are the platform's.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "graph/base/CDirectShowGraph.h"
#include "graph/base/CFilterPin.h"
#include "graph/output/CAudioWriterFilters.h"
#include "graph/output/CVideoWriterFilters.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/system/CVideoCompressor.h"
#include "graph/tests/PickyFilters.h"
#include "graph/wrappers/CInputFilter.h"
#include "platform/dshow/MediaTypes.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace chaintest {
namespace {

DEFINE_GUID(kClsidPickySource, 0x3C0F6A11, 0x2E55, 0x4B7D, 0x9F, 0x10, 0x51, 0x0E, 0x7A, 0x20, 0x31,
            0x01);

// A system object without probes, holding the two video compressors the rules ask about.
class StRuleSystem {
public:
    // The names must match the display names the tests give to SetVideoCodecDisplayName. Only the
    // first compressor carries the DV flag, which is what separates "a set size" from "a set size
    // with DV" in the allocation table.
    StRuleSystem()
    {
        mSystem = graphtest::MakeUnprobedSystem();
        mSystem->CreateVideoCompressor("DV Video Encoder", 8)->SetIsDv(true);
        mSystem->CreateVideoCompressor("Picky Video", 1);
    }

private:
    std::unique_ptr<CDirectShowSystem> mSystem;
};

// The picky source: "Output" (video) and, when it offers audio, "Audio".
class CPickySource : public CInputFilter {
public:
    explicit CPickySource(CDirectShowGraph* graph)
        : CInputFilter(graph, "Source"), mAudioPin(this, "Audio", false)
    {
        mClsid = kClsidPickySource;
        mOutputPin->SearchTag("Output", true);
        mAudioPin.SearchTag("Audio", true);
    }
    // By the time the base destructor runs, this class's override is out of reach, so the audio
    // pin has to be let go here. The tests also call Release themselves before the scope ends, so
    // Release must bear a second call.
    ~CPickySource() override { CPickySource::Release(); }
    void Release() override
    {
        // The pin goes first, while the filter it belongs to is still held by the base class.
        mAudioPin.Release();
        CInputFilter::Release();
    }
    CFilterPin* GetAudioPin() { return &mAudioPin; }

private:
    CFilterPin mAudioPin;
};

// One row of settings, with the expected outcome in the last two fields: whether AllocateFilters
// makes a scaler and whether it makes a regulator.
struct SAllocationCase {
    const char* name;
    bool useInputSize;
    unsigned short width, height;
    TVideoScaling scaling;
    double inputAspect, outputAspect;
    bool useInputRate, regulate;
    const char* codec;
    bool scaler, regulator;
};

TEST(OutputChainRulesTest, TheScalerAndThePulseRegulatorAreInsertedByTheirRules)
{
    StRuleSystem system;
    const double kWide = 16.0 / 9.0, kNormal = 4.0 / 3.0;
    // Read in pairs, the rows isolate each rule. 640x480 brings a scaler, but 640x0 does not, nor
    // does 640x480 when the input size is kept. DV drops the scaler for a set size, yet keeps it
    // when pan and scan has to bridge 16:9 and 4:3. Stretching bridges differing ratios without a
    // scaler. A regulator comes with DV, with a frame rate that is not the input's, or with
    // regulated timecodes.
    const SAllocationCase cases[] = {
        {"a set size", false, 640, 480, kLetterBox, kNormal, kNormal, true, false, "Picky Video",
         true, false},
        {"a set size with DV", false, 640, 480, kLetterBox, kNormal, kNormal, true, false,
         "DV Video Encoder", false, true},
        {"a size without height", false, 640, 0, kLetterBox, kNormal, kNormal, true, false,
         "Picky Video", false, false},
        {"the kept size", true, 640, 480, kLetterBox, kNormal, kNormal, true, false, "Picky Video",
         false, false},
        {"stretching between ratios", true, 0, 0, kScaleToFit, kNormal, kWide, true, false,
         "Picky Video", false, false},
        {"letter box between ratios", true, 0, 0, kLetterBox, kNormal, kWide, true, false,
         "Picky Video", true, false},
        {"pan and scan between ratios with DV", true, 0, 0, kPanScan, kWide, kNormal, true, false,
         "DV Video Encoder", true, true},
        {"a set frame rate", true, 0, 0, kLetterBox, kNormal, kNormal, false, false, "Picky Video",
         false, true},
        {"regulated timecodes", true, 0, 0, kLetterBox, kNormal, kNormal, true, true, "Picky Video",
         false, true},
    };
    for (const SAllocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAviVideoWriterFilters chain(nullptr);
        chain.SetUseInputSize(c.useInputSize);
        chain.SetWidth(c.width);
        chain.SetHeight(c.height);
        chain.SetScaling(c.scaling);
        chain.SetInputAspectRatio(c.inputAspect);
        chain.SetOutputAspectRatio(c.outputAspect);
        chain.SetUseInputFrameRate(c.useInputRate);
        chain.SetRegulateTimecode(c.regulate);
        chain.SetVideoCodecDisplayName(c.codec);
        chain.SetAudioCodecDisplayName("PCM");
        ASSERT_TRUE(chain.AllocateFilters());
        EXPECT_EQ(c.scaler, chain.GetScaler() != nullptr);
        EXPECT_EQ(c.regulator, chain.GetRegulator() != nullptr);
        // A wrong presence is reported above without ending the test, so the name is read only
        // when the filter exists.
        if (chain.GetScaler() != nullptr) {
            EXPECT_STREQ("Video Scaler", chain.GetScaler()->GetName());
        }
        if (chain.GetRegulator() != nullptr) {
            EXPECT_STREQ("Pulse Regulator", chain.GetRegulator()->GetName());
        }
        // A fatal check, because the next line dereferences the encoder.
        ASSERT_NE(chain.GetVideoEncoder(), nullptr);
        EXPECT_STREQ(c.codec, chain.GetVideoEncoder()->GetName());
        EXPECT_STREQ("Avi Mux", chain.GetMultiplexer()->GetName());
        EXPECT_STREQ("File Writer", chain.GetWriter()->GetName());
    }
    // The Windows Media writer never has either filter, nor compressors.
    CWmvWriterFilters wmv(nullptr);
    // The same size brings a scaler in the first row of the table; here it must change nothing.
    wmv.SetWidth(640);
    wmv.SetHeight(480);
    ASSERT_TRUE(wmv.AllocateFilters());
    EXPECT_EQ(wmv.GetScaler(), nullptr);
    EXPECT_EQ(wmv.GetRegulator(), nullptr);
    EXPECT_EQ(wmv.GetVideoEncoder(), nullptr);
    EXPECT_EQ(wmv.GetMultiplexer(), nullptr);
    EXPECT_STREQ("WMV Writer", wmv.GetWriter()->GetName());
}

// The names of the filters between the source and the compressor's input, source side first.
std::string RouteTo(CVideoOutputFilters& chain)
{
    // The walk runs backwards from the encoder's input: take the connected peer, note its owner,
    // go on from that owner's input pin. Names are put in front, so RGB Converter, then Video
    // Scaler, then Source reads "Source>Video Scaler>RGB Converter". An unconnected encoder gives
    // an empty string.
    std::vector<std::string> names;
    CFilterPin* current = chain.GetVideoEncoderInPin();
    // The longest route expected has three filters; the bound keeps a wrongly looped connection
    // from hanging the test.
    for (int guard = 0; guard < 5 && current != nullptr; ++guard) {
        CFilterPin* peer = current->GetConnectedPin();
        if (peer == nullptr)
            break;
        CDirectShowFilter* owner = peer->GetFilter();
        names.insert(names.begin(), owner->GetName());
        // An owner that is neither the scaler nor the converter, such as the source, ends the
        // walk.
        current = owner == chain.GetScaler()         ? chain.GetScaler()->GetInputPin()
                  : owner == chain.GetRgbConverter() ? chain.GetRgbConverter()->GetInputPin()
                                                     : nullptr;
    }
    std::string route;
    for (const std::string& name : names)
        route += (route.empty() ? "" : ">") + name;
    return route;
}

// An AVI chain that keeps the input's size, ratio and rate (so neither the scaler nor the
// regulator is made), with the picky compressor and PCM, writing into folder.
void KeepEverything(CAviVideoWriterFilters& chain, const std::string& folder)
{
    // Keeping the size rules out one reason for a scaler, and stretching the other, since it needs
    // none even when the ratios differ. A scaler found later was therefore added by Connect.
    chain.SetUseInputSize(true);
    chain.SetScaling(kScaleToFit);
    chain.SetUseInputFrameRate(true);
    chain.SetVideoCodecDisplayName("Picky Video");
    chain.SetAudioCodecDisplayName("PCM");
    chain.SetOutputPath((folder + "/out.avi").c_str());
}

// In each rule set the first list is what the filter's input takes and the second what its output
// offers. The source is the same in every row and offers only YUY2.
struct SRouteCase {
    const char* name;
    SPickyRules rgb, scaler, compressor;
    const char* route; // "" when Connect fails
};

// Members are destroyed in reverse order, so mCom, declared first, outlasts the folder and the
// system object.
class OutputChainConnectionTest : public ::testing::Test {
protected:
    graphtest::StCom mCom;
    kttest::TempHome mHome;
    StRuleSystem mSystem;
};

TEST_F(OutputChainConnectionTest, TheCompressorIsReachedDirectlyOrThroughTheFallbacksInOrder)
{
    // The layouts leave just one way through in each row, so the route names the fallback that
    // worked. In "converter, then scaler" the source's YUY2 fits only the converter, whose RGB24
    // fits only the scaler, whose RGB32 is what the compressor takes. In the last row the
    // compressor wants RGB555, which no filter offers.
    const SRouteCase cases[] = {
        {"the source's own layout",
         {{kColorYuy2}, {kColorRgb24}},
         {{kColorYuy2}, {kColorRgb32}},
         {{kColorYuy2}, {kColorRgb24}},
         "Source"},
        {"through the RGB converter",
         {{kColorYuy2}, {kColorRgb24}},
         {{kColorYuy2}, {kColorRgb32}},
         {{kColorRgb24}, {kColorRgb24}},
         "Source>RGB Converter"},
        {"through a scaler",
         {{kColorRgb555}, {kColorRgb24}},
         {{kColorYuy2}, {kColorRgb32}},
         {{kColorRgb32}, {kColorRgb24}},
         "Source>Video Scaler"},
        {"scaler, then converter",
         {{kColorRgb32}, {kColorRgb24}},
         {{kColorYuy2}, {kColorRgb32}},
         {{kColorRgb24}, {kColorRgb24}},
         "Source>Video Scaler>RGB Converter"},
        {"converter, then scaler",
         {{kColorYuy2}, {kColorRgb24}},
         {{kColorRgb24}, {kColorRgb32}},
         {{kColorRgb32}, {kColorRgb24}},
         "Source>RGB Converter>Video Scaler"},
        {"nothing fits",
         {{kColorYuy2}, {kColorRgb24}},
         {{kColorYuy2}, {kColorRgb32}},
         {{kColorRgb555}, {kColorRgb24}},
         ""},
    };
    for (const SRouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        StPickyFilter source(kClsidPickySource, {{}, {kColorYuy2}});
        StPickyFilter rgb(kClsidColourSpaceConverter, c.rgb);
        StPickyFilter scaler(kClsidColorConverter, c.scaler);
        PublishPickyCompressor("Picky Video", true, c.compressor);
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        {
            // The inner block ends the source and the chain while the graph they point to is still
            // there.
            CPickySource input(&graph);
            ASSERT_TRUE(input.Create());
            CAviVideoWriterFilters chain(&graph);
            KeepEverything(chain, mHome.Path());
            ASSERT_TRUE(chain.Create());
            EXPECT_EQ(chain.GetScaler(), nullptr);
            EXPECT_EQ(50, chain.GetVideoEncoder()->GetQuality()); // always 50
            // An empty route stands for a failed Connect, so its first character gives the
            // expected result.
            EXPECT_EQ(*c.route != '\0', chain.Connect(input.GetOutputPin(), nullptr));
            // For the failing row this also checks that the compressor's input was left
            // unconnected.
            EXPECT_EQ(c.route, RouteTo(chain));
            // Made a string so that the text is compared and not the pointers.
            if (std::string(c.route) == "Source") {
                // Nothing extra is left in the graph when the compressor takes the source.
                EXPECT_EQ(chain.GetRgbConverter(), nullptr);
                EXPECT_EQ(chain.GetScaler(), nullptr);
            }
            chain.Disconnect();
            chain.Release();
            input.Release();
        }
        graph.Release();
    }
}

TEST_F(OutputChainConnectionTest, AChainWithItsOwnScalerTriesNoScalerRoute)
{
    // The path that must not be taken is open: YUY2 to the converter, RGB24 to a scaler, RGB32 to
    // the compressor.
    StPickyFilter source(kClsidPickySource, {{}, {kColorYuy2}});
    StPickyFilter rgb(kClsidColourSpaceConverter, {{kColorYuy2}, {kColorRgb24}});
    // Its own scaler refuses the source, so the chain passes it by; a scaler route would reach
    // the compressor had it been tried, as the count of scalers made shows it was not.
    StPickyFilter scaler(kClsidColorConverter, {{kColorRgb24}, {kColorRgb32}});
    PublishPickyCompressor("Picky Video", true, {{kColorRgb32}, {kColorRgb24}});
    // Taken before Create, so that the difference further down counts only this test's scalers.
    const int scalersBefore = PickyInstancesOf(kClsidColorConverter);
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    {
        CPickySource input(&graph);
        ASSERT_TRUE(input.Create());
        CAviVideoWriterFilters chain(&graph);
        // A set size, without keeping the input's, makes the chain create its own scaler.
        chain.SetWidth(640);
        chain.SetHeight(480);
        chain.SetUseInputFrameRate(true);
        chain.SetVideoCodecDisplayName("Picky Video");
        chain.SetAudioCodecDisplayName("PCM");
        chain.SetOutputPath((mHome.Path() + "/out.avi").c_str());
        ASSERT_TRUE(chain.Create());
        ASSERT_NE(chain.GetScaler(), nullptr);
        EXPECT_FALSE(chain.Connect(input.GetOutputPin(), nullptr));
        // The single instance is the one Create made; a scaler route would have added a second.
        EXPECT_EQ(1, PickyInstancesOf(kClsidColorConverter) - scalersBefore);
        chain.Release();
        input.Release();
    }
    graph.Release();
}

TEST_F(OutputChainConnectionTest, AudioThatDoesNotConnectLeavesTheVideoConnected)
{
    // The source's sound is of a kind neither the compressor nor the ACM converter takes.
    CMediaType strange(&MEDIATYPE_Audio);
    // The major type is still audio, so the pin counts as sound, but the subtype and the missing
    // format block match nothing.
    strange.SetSubtype(&MEDIATYPE_Text);
    strange.SetFormatType(&FORMAT_None);
    SPickyRules sourceRules{{}, {kColorYuy2}};
    sourceRules.audioOffers.push_back(strange);
    StPickyFilter source(kClsidPickySource, sourceRules);
    PublishPickyCompressor("Picky Video", true, {{kColorYuy2}, {kColorRgb24}});
    CDirectShowGraph graph;
    ASSERT_TRUE(graph.Create());
    {
        CPickySource input(&graph);
        ASSERT_TRUE(input.Create());
        CAviVideoWriterFilters chain(&graph);
        KeepEverything(chain, mHome.Path());
        ASSERT_TRUE(chain.Create());
        // Connect reports success on the strength of the video alone.
        EXPECT_TRUE(chain.Connect(input.GetOutputPin(), input.GetAudioPin()));
        EXPECT_EQ("Source", RouteTo(chain));
        // The sound's partial connection is undone: nothing hangs at the source's sound pin.
        EXPECT_EQ(input.GetAudioPin()->GetConnectedPin(), nullptr);
        // The converter's wrapper stays in the chain; only the filter inside it is gone.
        EXPECT_EQ(chain.GetAcmConverter()->GetFilter(), nullptr);
        EXPECT_EQ(chain.GetAudioEncoderInPin()->GetConnectedPin(), nullptr);
        chain.Disconnect();
        chain.Release();
        input.Release();
    }
    graph.Release();
}

TEST_F(OutputChainConnectionTest, TheAcmConverterStandsInOnlyWhenTheWantedFormatIsMissing)
{
    struct SAudioCase {
        const char* name;
        ULONG offeredRate;
        WORD offeredBits;
        unsigned short wantedBits;
        bool converter;
    };
    // The chain wants 22050 Hz stereo throughout, so only rate and sample width decide. A wrong
    // rate or 8 bits in place of 16 calls for the converter, while a wish for 24 bits accepts the
    // 8-bit offer as it is.
    const SAudioCase cases[] = {
        {"exactly the wanted format", 22050, 16, 16, false},
        {"only 44100 Hz", 44100, 16, 16, true},
        {"8-bit when 16 are wanted", 22050, 8, 16, true},
        {"any width when 24 bits are wanted", 22050, 8, 24, false},
    };
    for (const SAudioCase& c : cases) {
        SCOPED_TRACE(c.name);
        SPickyRules sourceRules{{}, {kColorYuy2}};
        sourceRules.audioOffers.push_back(graphtest::AudioType(c.offeredRate, 2, c.offeredBits));
        StPickyFilter source(kClsidPickySource, sourceRules);
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        {
            CPickySource input(&graph);
            ASSERT_TRUE(input.Create());
            CWavWriterFilters chain(&graph);
            chain.SetSampleRate(22050);
            chain.SetChannelCount(2);
            chain.SetBitsPerSample(c.wantedBits);
            // The call works on the source's pin alone, so the writer chain needs no Create. It
            // returns the pin to connect onwards from, which is the converter's output if one was
            // put in.
            CFilterPin* prepared = chain.InsertAudioConverter(input.GetAudioPin());
            EXPECT_EQ(c.converter, prepared == chain.GetAcmConverter()->GetOutputPin());
            EXPECT_EQ(c.converter, chain.GetAcmConverter()->GetFilter() != nullptr);
            if (c.converter) {
                // The converter's output is searched at every multiple of the rate.
                EXPECT_NE(chain.FindAudioType(prepared, false, false), nullptr);
            }
            chain.Release();
            input.Release();
        }
        graph.Release();
    }
}

TEST_F(OutputChainConnectionTest, AnExistingAviFileIsDeletedAtCreateEvenWhenCreateFailsLater)
{
    const std::string path = mHome.Path() + "/old.avi";
    const std::string old = "an older, longer file that must not survive";
    for (bool scalerMissing : {false, true}) {
        SCOPED_TRACE(scalerMissing ? "the scaler cannot be made" : "every filter is made");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Create runs. Each pass writes it afresh.
        std::ofstream(path) << old;
        graphtest::StRevoked away({&kClsidColorConverter, &kClsidPulseRegulator});
        StPickyFilter scaler(scalerMissing ? kClsidPickySource : kClsidColorConverter,
                             {{kColorYuy2}, {kColorYuy2}});
        StPickyFilter regulator(kClsidPulseRegulator, {{kColorYuy2}, {kColorYuy2}});
        CDirectShowGraph graph;
        ASSERT_TRUE(graph.Create());
        {
            CAviVideoWriterFilters chain(&graph);
            chain.SetWidth(320); // a set size: the scaler is made after the writer
            chain.SetHeight(240);
            chain.SetVideoCodecDisplayName("MJPEG Compressor");
            chain.SetAudioCodecDisplayName("PCM");
            chain.SetOutputPath(path.c_str());
            EXPECT_EQ(!scalerMissing, chain.Create());
            std::string left;
            // The old text has no line break, so a surviving file would be read back whole and
            // match. A deleted file leaves the string empty, and a newly written one differs, so
            // both pass.
            std::getline(std::ifstream(path), left);
            EXPECT_NE(old, left);
            chain.Release();
        }
        graph.Release();
    }
}

} // namespace
} // namespace chaintest
