// Compressor wrappers: the search by whole friendly name and moniker name, and a DV encoder's
// NTSC or PAL format from the frame rate, or from the connected input when the output keeps the
// input's rate.
#include <gtest/gtest.h>

#include <string>

#include "graph/wrappers/CCompressorFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/base/UWideText.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"
#include "platform/dshow/SystemDeviceEnum.h"

namespace graphtest {
namespace {

DEFINE_GUID(kClsidCodecA, 0x5C0DEC00, 0x1111, 0x4A4A, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x01);
DEFINE_GUID(kClsidCodecB, 0x5C0DEC00, 0x1111, 0x4A4A, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x02);
DEFINE_GUID(kClsidCodecC, 0x5C0DEC00, 0x1111, 0x4A4A, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x03);
DEFINE_GUID(kClsidCodecMissing, 0x5C0DEC00, 0x1111, 0x4A4A, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x04);

// A stand-in codec with one input and one output named after it.
SStandInShape Codec(const char16_t* outputName, bool dv = false)
{
    // GUID_NULL ties the input to no particular major type. The output's name is what lets a test
    // tell which codec was bound.
    SStandInShape setup{{{u"In", GUID_NULL, true}, {outputName, MEDIATYPE_Video}}};
    setup.dvEncoder = dv;
    return setup;
}

// Only announces a device in the category. The class need not be creatable, which the twin test
// relies on.
void Publish(REFCLSID category, const char16_t* friendlyName, const char16_t* displayName,
             REFCLSID clsid)
{
    DeviceEntry entry;
    entry.friendlyName = friendlyName;
    entry.displayName = displayName;
    entry.filterClsid = clsid;
    DShowPublishDevice(category, entry);
}

// Gives an empty text when there is no filter pin, so a failed Create can be compared with "". The
// wrapper's own pin object is used unchecked and must exist even then.
std::string OutputName(CInlineFilter& filter)
{
    IPin* pin = filter.GetOutputPin()->GetPin();
    PIN_INFO info{};
    if (pin == nullptr || FAILED(pin->QueryPinInfo(&info)))
        return "";
    // QueryPinInfo hands out a counted reference to the filter, which would otherwise keep it
    // alive.
    if (info.pFilter != nullptr)
        info.pFilter->Release();
    return UWideText::ToMultiByte(info.achName);
}

// The DV format call the encoder should get at a rate: PAL below 27.5 frames a second.
std::string DvCall(double rate)
{
    // The limit itself belongs to NTSC: 27.4 gives "put_IFormatResolution 2001 2007 2012 0", while
    // 27.5 gives 2000 in the first place. The other numbers do not depend on the rate.
    const int format = rate < 27.5 ? 2001 : 2000; // DVENCODERVIDEOFORMAT_PAL : _NTSC
    return "put_IFormatResolution " + std::to_string(format) + " 2007 2012 0";
}

class CompressorWrapperTest : public testing::Test {
protected:
    void SetUp() override
    {
        StandInCalls().clear();
        ASSERT_TRUE(graph.Create());
    }
    // Declared before the graph and so destroyed after it: the graph lets go of its COM objects
    // while COM is still initialised.
    StCom com;
    CDirectShowGraph graph;
};

TEST_F(CompressorWrapperTest, TheFriendlyNameMatchesWholeAndTheFirstBindingTwinWins)
{
    StStandIn a(kClsidCodecA, Codec(u"A out"));
    StStandIn b(kClsidCodecB, Codec(u"B out"));
    StStandIn c(kClsidCodecC, Codec(u"C out"));
    Publish(CLSID_VideoCompressorCategory, u"Lumetra Test Codec", u"@device:cm:a", kClsidCodecA);
    // The order of publishing matters: the twin that cannot be created comes first, so finding "B
    // out" proves that the search goes on after a failed binding.
    Publish(CLSID_VideoCompressorCategory, u"Lumetra Twin", u"@device:cm:missing",
            kClsidCodecMissing);
    Publish(CLSID_VideoCompressorCategory, u"Lumetra Twin", u"@device:cm:b", kClsidCodecB);
    Publish(CLSID_VideoCompressorCategory, u"Lumetra Twin", u"@device:cm:c", kClsidCodecC);

    struct SCase {
        const char* friendly;
        const char* moniker;
        const char* found; // empty: none
    };
    const SCase cases[] = {
        {"Lumetra Test Codec", "", "A out"},
        {"lumetra test codec", "", ""}, // letter case counts
        {"Lumetra Test", "", ""},       // the whole name counts
        {"Lumetra Twin", "", "B out"},  // the first twin does not bind, the second does
        {"Lumetra Twin", "@device:cm:c", "C out"},
        {"Lumetra Twin", "@device:cm:x", ""},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(std::string(k.friendly) + " / " + k.moniker);
        // Each case needs a fresh wrapper, because a second Create on the same one fails, as the
        // end of this test shows.
        CVideoCompressorFilter codec(&graph, "Video Codec");
        codec.SetFriendlyName(k.friendly);
        codec.SetMonikerName(k.moniker);
        // An empty expected name means that Create must fail; the moniker "@device:cm:x" fits
        // neither twin, so it finds nothing although the friendly name matches.
        EXPECT_EQ(codec.Create(), k.found[0] != 0);
        EXPECT_EQ(OutputName(codec), k.found);
        EXPECT_TRUE(codec.GetCreateErrorText().empty()); // silent kind
    }
    // A second Create fails and lets go of the first filter.
    CVideoCompressorFilter codec(&graph, "Video Codec");
    codec.SetFriendlyName("Lumetra Test Codec");
    ASSERT_TRUE(codec.Create());
    EXPECT_FALSE(codec.Create());
    EXPECT_EQ(codec.GetFilter(), nullptr);
}

TEST_F(CompressorWrapperTest, AudioCompressorsAreFoundInTheirOwnCategory)
{
    // The input is as in Codec, but the output carries sound.
    StStandIn a(kClsidCodecA, {{{u"In", GUID_NULL, true}, {u"A out", MEDIATYPE_Audio}}});
    Publish(CLSID_AudioCompressorCategory, u"Lumetra Audio Codec", u"@device:cm:audio",
            kClsidCodecA);
    CAudioCompressorFilter audio(&graph, "Audio Codec");
    audio.SetFriendlyName("Lumetra Audio Codec");
    ASSERT_TRUE(audio.Create());
    EXPECT_EQ(OutputName(audio), "A out");
    // The same name is searched for among the video compressors, where nothing was published under
    // it.
    CVideoCompressorFilter notVideo(&graph, "Video Codec");
    notVideo.SetFriendlyName("Lumetra Audio Codec");
    EXPECT_FALSE(notVideo.Create());
}

TEST_F(CompressorWrapperTest, ADvEncoderIsPalBelow27Point5FramesAndNtscFromThere)
{
    StStandIn dv(kClsidCodecA, Codec(u"DV out", true));
    Publish(CLSID_VideoCompressorCategory, u"Lumetra DV Codec", u"@device:cm:dv", kClsidCodecA);
    // 27.4 and 27.5 lie on either side of the limit; the others are common frame rates.
    for (double rate : {25.0, 27.4, 27.5, 29.97, 30.0}) {
        SCOPED_TRACE(rate);
        // Cleared for each rate, so the comparison below also proves that the format was set
        // exactly once.
        StandInCalls().clear();
        CVideoCompressorFilter codec(&graph, "DV Codec");
        codec.SetFriendlyName("Lumetra DV Codec");
        // The rate must be known before Create, which is where the format is set.
        codec.SetFrameRate(rate);
        ASSERT_TRUE(codec.Create());
        EXPECT_TRUE(codec.IsDv());
        EXPECT_EQ(StandInCalls(), std::vector<std::string>{DvCall(rate)});
    }
    // A codec without the DV interface is given no format.
    StStandIn plain(kClsidCodecB, Codec(u"plain out"));
    Publish(CLSID_VideoCompressorCategory, u"Lumetra Plain Codec", u"@device:cm:plain",
            kClsidCodecB);
    StandInCalls().clear();
    CVideoCompressorFilter codec(&graph, "Codec");
    codec.SetFriendlyName("Lumetra Plain Codec");
    ASSERT_TRUE(codec.Create());
    EXPECT_FALSE(codec.IsDv());
    // Without the DV interface there is nothing to apply the rate to, and the answer is false.
    EXPECT_FALSE(codec.ApplyInputFrameRate());
    EXPECT_TRUE(StandInCalls().empty());
}

TEST_F(CompressorWrapperTest, ADvEncoderKeepingTheInputRateTakesItsFormatFromTheConnectedInput)
{
    RegisterTestFilters();
    StStandIn dv(kClsidCodecA, Codec(u"DV out", true));
    Publish(CLSID_VideoCompressorCategory, u"Lumetra DV Codec", u"@device:cm:dv", kClsidCodecA);
    CTestSourceFilter source(&graph, "Source");
    ASSERT_TRUE(source.Create());

    CVideoCompressorFilter codec(&graph, "DV Codec");
    codec.SetFriendlyName("Lumetra DV Codec");
    codec.SetFrameRate(30.0); // what the output would have been, had it not kept the input's rate
    codec.SetUseInputFrameRate(true);
    ASSERT_TRUE(codec.Create());
    // When the input's rate is kept, Create leaves the format open even though a rate of 30 was
    // set.
    EXPECT_TRUE(StandInCalls().empty());
    EXPECT_FALSE(codec.ApplyInputFrameRate()); // nothing connected yet
    ASSERT_TRUE(source.GetOutputPin()->Connect(codec.GetInputPin(), nullptr));
    ASSERT_TRUE(codec.ApplyInputFrameRate());
    // Frame times count units of 100 nanoseconds, 1e7 to the second, so a frame time of 400000
    // would be 25 frames a second.
    const double inputRate = 1e7 / static_cast<double>(kFrameTime);
    EXPECT_EQ(StandInCalls(), std::vector<std::string>{DvCall(inputRate)});
    // Holds only while kFrameTime is above 363636 units, that is, below 27.5 frames a second. A
    // shorter frame time would make both calls NTSC and the test would prove nothing.
    EXPECT_NE(DvCall(inputRate), DvCall(30.0)); // the case shows the input's rate, not the set one
}

TEST_F(CompressorWrapperTest, TheCodecsDialogsAndStatePassThroughItsDialogInterface)
{
    SStandInShape setup = Codec(u"out");
    setup.dialogs = true;
    StStandIn withDialogs(kClsidCodecA, setup);
    StStandIn without(kClsidCodecB, Codec(u"out"));
    Publish(CLSID_VideoCompressorCategory, u"Lumetra Dialog Codec", u"@device:cm:dialogs",
            kClsidCodecA);
    Publish(CLSID_VideoCompressorCategory, u"Lumetra Bare Codec", u"@device:cm:bare", kClsidCodecB);

    CVideoCompressorFilter codec(&graph, "Codec");
    codec.SetFriendlyName("Lumetra Dialog Codec");
    ASSERT_TRUE(codec.Create());
    EXPECT_TRUE(codec.HasAboutDialog());
    EXPECT_TRUE(codec.PromptAboutDialog(nullptr));
    // S_FALSE is a success code, so a plain success test would take it for a yes.
    EXPECT_FALSE(codec.HasSettingDialog()); // S_FALSE is no
    EXPECT_FALSE(codec.PromptSettingDialog(nullptr));
    // One call for each of the four questions above, in the same order: 8 and 4 only ask whether a
    // dialog exists, 2 and 1 show it. The settings dialog is requested from the codec even though
    // it has just said no.
    EXPECT_EQ(StandInCalls(), (std::vector<std::string>{"ShowDialog 8", "ShowDialog 2",
                                                        "ShowDialog 4", "ShowDialog 1"}));

    const std::string state(300, 's'); // more than one step of the block's growth
    CHandle block;
    block.Append(reinterpret_cast<const unsigned char*>(state.data()),
                 static_cast<ULONG>(state.size()));
    ASSERT_TRUE(codec.SetData(&block));
    EXPECT_EQ(StandInState(), state);
    // Replaced by a text of another length, so GetData must fetch the current state and cannot
    // pass by returning what SetData stored.
    StandInState() = "the codec's own state";
    CHandle read;
    ASSERT_TRUE(codec.GetData(&read));
    // The size is given explicitly, since the block is raw bytes without a promised terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.GetBuffer()), read.GetSize()),
              StandInState());

    CVideoCompressorFilter bare(&graph, "Codec");
    bare.SetFriendlyName("Lumetra Bare Codec");
    ASSERT_TRUE(bare.Create());
    EXPECT_FALSE(bare.HasAboutDialog());
    // The block is a valid one that the other codec accepted, so the refusal comes from the
    // missing dialog interface.
    EXPECT_FALSE(bare.SetData(&block));
    CHandle untouched;
    EXPECT_FALSE(bare.GetData(&untouched));
    // A failed GetData must leave the caller's block empty, with nothing allocated.
    EXPECT_EQ(untouched.GetSize(), 0u);
    EXPECT_EQ(untouched.GetBuffer(), nullptr);
}

} // namespace
} // namespace graphtest
