// Multiplexer, writer, renderer and tee wrappers over stand-ins under the class ids they
// create: the AVI multiplexer's interleaving check and open inputs, the file writer deleting the
// old file where the file sink does not, the renderer's fall-back, and the tees' stream control.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "graph/base/CDirectShowGraph.h"
#include "graph/wrappers/COutputWrappers.h"
#include "graph/base/UWideText.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"
#include "testsupport/TempHome.h"

namespace graphtest {
namespace {

// Gives an empty string when the wrapper found no pin, so a missing pin shows up as a failed name
// comparison and not as a crash. The wrapper pointer itself must not be null.
std::string PinName(CFilterPin* pin)
{
    IPin* live = pin->GetPin();
    if (live == nullptr)
        return "";
    PIN_INFO info{};
    // QueryPinInfo hands out pFilter with a reference added, which has to be released here or the
    // filter would never be destroyed. The name is an array inside info, so it stays readable
    // after that release.
    live->QueryPinInfo(&info);
    if (info.pFilter != nullptr)
        info.pFilter->Release();
    return UWideText::ToMultiByte(info.achName);
}

class OutputWrapperTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The call log is shared by all tests, so it is emptied here; the tests compare its whole
        // content.
        StandInCalls().clear();
        ASSERT_TRUE(graph.Create());
    }
    // Declared before the graph and therefore destroyed after it.
    StCom com;
    CDirectShowGraph graph;
};

TEST_F(OutputWrapperTest, TheAviMultiplexerNeedsInterleavingAndTakesAnyInput)
{
    // The input is of type text, neither video nor audio, so a wrapper that searched by media type
    // would not find it. Interleaving is off in this first shape.
    SStandInShape setup{{{u"Input 01", MEDIATYPE_Text, true}, {u"AVI Out", MEDIATYPE_Stream}}};
    {
        StStandIn standIn(kClsidAviMux, setup);
        CAviMultiplexer mux(&graph, "AVI Mux");
        // Both pins are present, so the missing interleaving interface alone makes Create fail.
        EXPECT_FALSE(mux.Create());
    }
    setup.interleaving = true;
    StStandIn standIn(kClsidAviMux, setup);
    CAviMultiplexer mux(&graph, "AVI Mux");
    ASSERT_TRUE(mux.Create());
    EXPECT_TRUE(StandInCalls().empty()); // the interleaving is left at the filter's defaults
    // Neither input is restricted by type: both find the open input.
    EXPECT_EQ(PinName(mux.GetVideoInPin()), "Input 01");
    EXPECT_EQ(PinName(mux.GetAudioInPin()), "Input 01");
    EXPECT_EQ(PinName(mux.GetOutputPin()), "AVI Out");

    // The audio multiplexers take any type on "Audio In"; the DV multiplexer keeps typed inputs.
    StStandIn wav(kClsidWavMultiplexer,
                  {{{u"In", MEDIATYPE_Text, true}, {u"Out", MEDIATYPE_Stream}}});
    CWavMultiplexer wavMux(&graph, "Wav Mux");
    ASSERT_TRUE(wavMux.Create());
    EXPECT_EQ(PinName(wavMux.GetAudioInPin()), "In");
    StStandIn dv(kClsidDvMux, {{{u"In", MEDIATYPE_Text, true}, {u"Out", MEDIATYPE_Stream}}});
    CDvMultiplexer dvMux(&graph, "DV Mux");
    ASSERT_TRUE(dvMux.Create());
    // The pins are the same as for the wav multiplexer, but here the text input does not count as
    // audio. Create succeeds all the same, so a caller has to check GetPin before connecting.
    EXPECT_EQ(dvMux.GetAudioInPin()->GetPin(), nullptr);
}

TEST_F(OutputWrapperTest, TheFileWriterStartsAFreshFileWhereTheFileSinkDoesNot)
{
    const std::string folder = kttest::MakeTempDir();
    const std::string path = folder + "/an old file.avi";
    // Exactly 1000 bytes, so that the size check further down can tell an untouched file from a
    // truncated or rewritten one.
    auto writeOld = [&] { std::ofstream(path) << std::string(1000, 'x'); };
    // Shared by both classes, so any difference in the outcome comes from the wrappers. The
    // refusing shape below has E_ACCESSDENIED where this one has S_OK, and the shape without a
    // file sink leaves out the values after the pins.
    const SStandInShape setup{
        {{u"in", GUID_NULL, true}}, false, S_OK, false, false, false, false, true};
    StStandIn writerClass(kClsidFileWriter, setup);
    StStandIn sinkClass(kClsidSinkWriter, setup);

    writeOld();
    CFileWriterFilter writer(&graph, "File Writer");
    // The path has to be set before Create, because Create is what passes it to the filter.
    writer.SetFilePath(path.c_str());
    ASSERT_TRUE(writer.Create());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(StandInCalls(), std::vector<std::string>{"SetFileName " + path});

    // Without this the writer's SetFileName would still be in the log and the sink's comparison
    // would see two entries.
    StandInCalls().clear();
    writeOld();
    CFileSinkFilter sink(&graph, "File Writer");
    sink.SetFilePath(path.c_str());
    ASSERT_TRUE(sink.Create());
    EXPECT_EQ(std::filesystem::file_size(path), 1000u);
    EXPECT_EQ(StandInCalls(), std::vector<std::string>{"SetFileName " + path});

    // A writer that refuses the name, or has no file sink, fails.
    StStandIn refusing(
        kClsidSinkWriter,
        {{{u"in", GUID_NULL, true}}, false, E_ACCESSDENIED, false, false, false, false, true});
    CFileSinkFilter refused(&graph, "File Writer");
    EXPECT_FALSE(refused.Create());
    StStandIn noSink(kClsidFileWriter, {{{u"in", GUID_NULL, true}}});
    CFileWriterFilter noSinkWriter(&graph, "File Writer");
    EXPECT_FALSE(noSinkWriter.Create());
}

TEST_F(OutputWrapperTest, TheDefaultVideoRendererFallsBackToThePlainOne)
{
    StRevoked away({&kClsidVideoRendererDefault});
    StStandIn plain(kClsidVideoRenderer, {{{u"Plain Input", MEDIATYPE_Video, true}}});
    ASSERT_TRUE(plain.Registered());
    CDefaultVideoRenderer renderer(&graph, "Video Renderer");
    ASSERT_TRUE(renderer.Create());
    EXPECT_EQ(PinName(renderer.GetInputPin()), "Plain Input");
    // The button text is there even though creation succeeded through the fall-back.
    EXPECT_FALSE(renderer.GetCreateErrorButton().empty());

    StStandIn preferred(kClsidVideoRendererDefault, {{{u"Default Input", MEDIATYPE_Video, true}}});
    CDefaultVideoRenderer second(&graph, "Video");
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(PinName(second.GetInputPin()), "Default Input");
}

TEST_F(OutputWrapperTest, TheSmartTeeNeedsTheCaptureStreamControlAndTheInfiniteTeeDoesNot)
{
    struct SCase {
        const char* what;
        bool control;
    };
    for (const SCase& c : {SCase{"with stream control", true}, SCase{"without", false}}) {
        SCOPED_TRACE(c.what);
        // Only the capture pin's stream control changes between the two passes; the pins
        // themselves stay the same.
        StStandIn smart(kClsidSmartTee, {{{u"Input", GUID_NULL, true},
                                          {u"Capture", GUID_NULL, false, c.control},
                                          {u"Preview", GUID_NULL}}});
        CSmartTeeFilter smartTee(&graph, "Smart Tee");
        // The result follows the flag: without stream control on the capture pin, Create fails as
        // a whole, and the filter it had made is dropped, as the check in the else branch shows.
        EXPECT_EQ(smartTee.Create(), c.control);
        EXPECT_EQ(smartTee.GetStreamControl() != nullptr, c.control);
        if (c.control) {
            EXPECT_EQ(PinName(smartTee.GetCapturePin()), "Capture");
            EXPECT_EQ(PinName(smartTee.GetPreviewPin()), "Preview");
        } else {
            EXPECT_EQ(smartTee.GetFilter(), nullptr);
        }

        // Here the flag sits on the second output, which the wrapper uses for capture; the first
        // output serves the preview. Create must succeed in both passes, and only GetStreamControl
        // differs.
        StStandIn inf(kClsidInfTee, {{{u"Input", GUID_NULL, true},
                                      {u"Output1", GUID_NULL},
                                      {u"Output2", GUID_NULL, false, c.control}}});
        CTeeFilter tee(&graph, "Tee");
        ASSERT_TRUE(tee.Create());
        EXPECT_EQ(tee.GetStreamControl() != nullptr, c.control);
        EXPECT_EQ(PinName(tee.GetPreviewPin()), "Output1");
        EXPECT_EQ(PinName(tee.GetCapturePin()), "Output2");
        tee.Release();
        // Release also drops the stream control, so a pointer obtained earlier must not be kept
        // beyond it.
        EXPECT_EQ(tee.GetStreamControl(), nullptr);
    }
}

TEST_F(OutputWrapperTest, EachWrapperReportsItsKindOfComponent)
{
    // shown tells whether the wrapper has an error text, directX whether it also has an error
    // button. The file sink, for example, has a text without a button, the file writer has both
    // and the Ogg multiplexer neither.
    struct SCase {
        const char* what;
        std::unique_ptr<CDirectShowFilter> wrapper;
        bool shown;
        bool directX;
    };
    // The wrappers are made with a null graph, which is enough because only their texts are read
    // and Create is not called.
    SCase cases[] = {
        {"avi mux", std::make_unique<CAviMultiplexer>(nullptr, "AVI Mux"), true, true},
        {"dv mux", std::make_unique<CDvMultiplexer>(nullptr, "DV Mux"), true, true},
        {"mp3 mux", std::make_unique<CMp3Multiplexer>(nullptr, "Mp3 Mux"), true, false},
        {"ogg mux", std::make_unique<COggVorbisMultiplexer>(nullptr, "Ogg Mux"), false, false},
        {"wav mux", std::make_unique<CWavMultiplexer>(nullptr, "Wav Mux"), true, false},
        {"file sink", std::make_unique<CFileSinkFilter>(nullptr, "File Writer"), true, false},
        {"file writer", std::make_unique<CFileWriterFilter>(nullptr, "File Writer"), true, true},
        {"audio renderer", std::make_unique<CAudioRenderer>(nullptr, "Audio"), true, true},
        {"video renderer", std::make_unique<CVideoRenderer>(nullptr, "Video Renderer"), true, true},
        {"smart tee", std::make_unique<CSmartTeeFilter>(nullptr, "Smart Tee"), true, true},
        {"tee", std::make_unique<CTeeFilter>(nullptr, "Tee"), true, true},
    };
    // Taken by reference because the unique_ptr member cannot be copied.
    for (SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!c.wrapper->GetCreateErrorText().empty(), c.shown);
        EXPECT_EQ(!c.wrapper->GetCreateErrorButton().empty(), c.directX);
    }
}

} // namespace
} // namespace graphtest
