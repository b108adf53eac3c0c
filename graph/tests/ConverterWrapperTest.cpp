// Converter wrappers: the colour converter's settings at Create and at ApplySettings, the
// pulse regulator's rate and regulation, and the class ids, kinds and pins of the plain ones.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "graph/wrappers/CConverterFilters.h"
#include "graph/base/CDirectShowGraph.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace graphtest {
namespace {

// Numbers go through a default stream, which writes six significant digits: 4.0 / 3.0 becomes
// 1.33333. The expected text must match the recorded call character by character, so changing the
// precision here would break the comparisons.
std::string Call(const char* method, double value)
{
    std::ostringstream text;
    text << method << ' ' << value;
    return text.str();
}

class ConverterWrapperTest : public testing::Test {
protected:
    void SetUp() override
    {
        StandInCalls().clear();
        ASSERT_TRUE(graph.Create());
    }
    static SStandInShape Converter()
    {
        SStandInShape setup{{{u"In", GUID_NULL, true}, {u"Out", MEDIATYPE_Video}}};
        setup.converter = true;
        return setup;
    }
    StCom com;
    CDirectShowGraph graph;
};

TEST_F(ConverterWrapperTest, TheColourConverterHandsOverItsSettingsAtCreate)
{
    StStandIn standIn(kClsidColorConverter, Converter());
    ASSERT_TRUE(standIn.Registered());
    {
        // Defaults: the input's size, ratios of 4/3 both sides, scale to fit.
        CColorConverterFilter converter(&graph, "Video Scaler");
        ASSERT_TRUE(converter.Create());
        // With the input's size in use, no width or height is sent at all. Each ratio is sent as a
        // flag of 0 followed by its value.
        EXPECT_EQ(StandInCalls(),
                  (std::vector<std::string>{
                      "SetUseInputSize 1", "SetUseInputAspectRatio 0",
                      Call("SetInputAspectRatio", 4.0 / 3.0), "SetUseSameAspectRatio 0",
                      Call("SetOutputAspectRatio", 4.0 / 3.0), "SetScaling 0"}));
    }
    StandInCalls().clear();
    CColorConverterFilter converter(&graph, "Video Scaler");
    converter.SetUseInputSize(false);
    converter.SetWidth(720);
    converter.SetHeight(576);
    // At Create a ratio of 0 means to follow the input: the flag becomes 1 and no value is sent,
    // so the two ratio calls are missing from the expected list.
    converter.SetInputAspectRatio(0.0);
    converter.SetOutputAspectRatio(0.0);
    converter.SetScaling(kLetterBox);
    ASSERT_TRUE(converter.Create());
    // The size appears only because the input's size was switched off, and the 2 at the end is the
    // value of kLetterBox.
    EXPECT_EQ(StandInCalls(),
              (std::vector<std::string>{"SetUseInputSize 0", "SetWidth 720", "SetHeight 576",
                                        "SetUseInputAspectRatio 1", "SetUseSameAspectRatio 1",
                                        "SetScaling 2"}));
}

TEST_F(ConverterWrapperTest, ApplySettingsResetsToTheInputWithoutASizeAndHandsEverythingOverWithOne)
{
    StStandIn standIn(kClsidColorConverter, Converter());
    CColorConverterFilter converter(&graph, "Video Scaler");
    converter.ApplySettings(); // nothing to apply to before Create
    EXPECT_TRUE(StandInCalls().empty());
    converter.SetUseInputSize(false);
    // One side of 0 makes the size count as not given, even with a height of 240. ApplySettings
    // then sends just the three flags that return to the input and leaves the scaling alone.
    converter.SetWidth(0);
    converter.SetHeight(240);
    ASSERT_TRUE(converter.Create());
    // Create has sent its own settings, which must go from the record before ApplySettings is
    // looked at.
    StandInCalls().clear();
    converter.ApplySettings();
    EXPECT_EQ(StandInCalls(),
              (std::vector<std::string>{"SetUseInputSize 1", "SetUseInputAspectRatio 1",
                                        "SetUseSameAspectRatio 1"}));

    StandInCalls().clear();
    // With 320 and the earlier 240 both sides are now set, and that alone decides: the filter is
    // told 0 for the input's size despite this call.
    converter.SetUseInputSize(true); // ignored here: a size is given
    converter.SetWidth(320);
    converter.SetOutputAspectRatio(0.0); // handed over as a value
    converter.SetScaling(kPanScan);
    converter.ApplySettings();
    // Unlike Create, this sends all the flags first and the values after them, and a ratio of 0
    // goes out as a value with its flag at 0. The order is part of the comparison.
    EXPECT_EQ(StandInCalls(),
              (std::vector<std::string>{"SetUseInputSize 0", "SetUseInputAspectRatio 0",
                                        "SetUseSameAspectRatio 0", "SetWidth 320", "SetHeight 240",
                                        Call("SetInputAspectRatio", 4.0 / 3.0),
                                        Call("SetOutputAspectRatio", 0.0), "SetScaling 1"}));
}

TEST_F(ConverterWrapperTest, WithoutTheirSettingsTheOwnFiltersFailAndTheRegulatorAlwaysRegulates)
{
    {
        StStandIn bare(kClsidColorConverter,
                       {{{u"In", GUID_NULL, true}, {u"Out", MEDIATYPE_Video}}});
        CColorConverterFilter converter(&graph, "Video Scaler");
        EXPECT_FALSE(converter.Create());
        StStandIn bareRegulator(kClsidPulseRegulator,
                                {{{u"In", GUID_NULL, true}, {u"Out", MEDIATYPE_Video}}});
        CPulseRegulatorFilter regulator(&graph, "Pulse Regulator");
        EXPECT_FALSE(regulator.Create());
    }
    SStandInShape setup{{{u"In", GUID_NULL, true}, {u"Out", MEDIATYPE_Video}}};
    setup.pulseRegulator = true;
    StStandIn standIn(kClsidPulseRegulator, setup);
    CPulseRegulatorFilter regulator(&graph, "Pulse Regulator");
    regulator.SetFrameRate(29.97);
    ASSERT_TRUE(regulator.Create());
    // SetRegulate 1 follows the rate although the test never asked for it. The record was not
    // cleared after the block above, so this also shows that the two failed creations sent
    // nothing.
    EXPECT_EQ(StandInCalls(),
              (std::vector<std::string>{Call("SetFrameRate", 29.97), "SetRegulate 1"}));
}

TEST_F(ConverterWrapperTest, ThePlainWrappersCreateTheirClassWithTheirPins)
{
    // own tells the engine's filters from the system's: the own ones offer an error text without a
    // button, the others a text with one.
    struct SCase {
        const char* what;
        std::unique_ptr<CInlineFilter> wrapper;
        CLSID clsid;
        const char* input;
        const char* output;
        bool own;
    };
    SCase cases[] = {
        {"colour space", std::make_unique<CColorSpaceConverter>(&graph, "RGB Converter"),
         kClsidColourSpaceConverter, "Video In", "Video Out", false},
        {"indicator", std::make_unique<CAudioIndicatorFilter>(&graph, "Audio Indicator"),
         kClsidAudioIndicator, "Audio In", "Video Out", true},
        {"double buffer", std::make_unique<CDoubleBufferFilter>(&graph, "Double Buffer"),
         kClsidDoubleBuffer, "Input", "Output", true},
        {"acm handler", std::make_unique<CAsfAcmHandler>(&graph, "ACM Handler"),
         kClsidAsfAcmHandler, "In", "Out", false},
        {"icm handler", std::make_unique<CAsfIcmHandler>(&graph, "ICM Handler"),
         kClsidAsfIcmHandler, "In", "Out", false},
    };
    for (SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Names and error texts are fixed when the wrapper is constructed, so they are read before
        // a filter of that class is there.
        EXPECT_STREQ(c.wrapper->GetInputPin()->GetName(), c.input);
        EXPECT_STREQ(c.wrapper->GetOutputPin()->GetName(), c.output);
        // Own filters ask for a reinstall, system ones for DirectX (a button).
        EXPECT_FALSE(c.wrapper->GetCreateErrorText().empty());
        EXPECT_EQ(c.wrapper->GetCreateErrorButton().empty(), c.own);
        StStandIn standIn(c.clsid, {{{u"i", GUID_NULL, true}, {u"o", MEDIATYPE_Video}}});
        ASSERT_TRUE(c.wrapper->Create());
        EXPECT_NE(c.wrapper->GetOutputPin()->GetPin(), nullptr);
        c.wrapper->Release();
    }
}

} // namespace
} // namespace graphtest
