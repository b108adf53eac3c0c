// The slide-show and audio CD administrators over stand-in sources: the order in which each
// hands its settings to its input chain, the slides consumed by each Create, the audio file's
// part, the progress and texts, an existing output kept unless it may be replaced, and a failed
// track named.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "graph/admin/CAudioCdAdministrators.h"
#include "graph/admin/CSlideShowAdministrators.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/wrappers/EngineFilterInterfaces.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestFilters.h"
#include "testsupport/graph/GraphTestSupport.h"
#include "testsupport/graph/StandInFilters.h"

namespace graphtest {
namespace {

// The fixture holds no graph because the administrators build their own. The picture folder is
// made once and shared by all tests of the suite, so tests must only read from it; the one that
// needs an output file makes its own folder.
class TaskAdministratorTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sFolder = kttest::MakeTempDir("task-admin");
        for (const char* name : {"a.png", "b.png", "c.png"})
            std::ofstream(sFolder + "/" + name) << "picture";
    }
    void SetUp() override { StandInCalls().clear(); }
    static std::string Picture(const char* name) { return sFolder + "/" + name; }

    static std::string sFolder;
    StCom com;
};
std::string TaskAdministratorTest::sFolder;

SStandInShape PicturesShape()
{
    SStandInShape pictures{{{u"Video Pin", MEDIATYPE_Video, false, false, {SourceType()}}}};
    pictures.stillPictures = true;
    return pictures;
}

SStandInShape TrackShape()
{
    SStandInShape track{{{u"Audio", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}}}};
    track.cdTrack = true;
    return track;
}

// The input takes audio so that the track can connect, and the output offers the same 44100 Hz,
// two channel, 16 bit format as TrackShape.
SStandInShape BufferShape()
{
    return {{{u"Input", MEDIATYPE_Audio, true},
             {u"Output", MEDIATYPE_Audio, false, false, {AudioType(44100, 2, 16)}}}};
}

// Builds the administrator's graph and input chain only, records what the source was given and
// releases them again; the chain's result in *created.
template <typename TAdministrator>
std::vector<std::string> InputCalls(TAdministrator& administrator, bool* created = nullptr)
{
    StandInCalls().clear();
    EXPECT_TRUE(administrator.CreateGraph());
    // The result is passed out instead of asserted, because some tests expect this step to fail
    // and still need the calls and the release that follow.
    const bool made = administrator.CreateInputFilters();
    if (created != nullptr)
        *created = made;
    // Copied before Release, so the returned list holds only what was logged while the graph and
    // input chain were being built.
    std::vector<std::string> calls = StandInCalls();
    administrator.Release();
    return calls;
}

// Aspect ratio and duration differ in every slide so that a swap shows.
void AddThreeSlides(CSlideShowHandler& slides, const std::string& folder)
{
    slides.SetSlideWidth(640);
    slides.SetSlideHeight(360);
    slides.AddSlide((folder + "/a.png").c_str(), /*aspectRatio=*/0.0, /*duration=*/2.0);
    slides.AddSlide((folder + "/b.png").c_str(), /*aspectRatio=*/1.5, /*duration=*/3.25);
    slides.AddSlide((folder + "/c.png").c_str(), /*aspectRatio=*/16.0 / 9.0, /*duration=*/0.5);
}

TEST_F(TaskAdministratorTest, SlideShowsHandSizeThenEverySlideInOrderAndGiveThemUp)
{
    StStandIn pictures(kClsidStillPictures, PicturesShape());
    CSlideShowPlaybackAdministrator playback;
    CSlideShowVideoWriterAdministrator writer;
    for (CDirectShowAdministrator* administrator :
         std::initializer_list<CDirectShowAdministrator*>{&playback, &writer}) {
        SCOPED_TRACE(administrator == &playback ? "playback" : "writer");
        // The loop runs over the common administrator type, which is not the slide type, so the
        // slides are reached through a cast at run time. The check after it stops the test before
        // a null pointer is used.
        auto* slides = dynamic_cast<CSlideShowHandler*>(administrator);
        ASSERT_NE(slides, nullptr);
        AddThreeSlides(*slides, sFolder);
        bool created = false;
        std::vector<std::string> calls;
        if (administrator == &playback)
            calls = InputCalls(playback, &created);
        else
            calls = InputCalls(writer, &created);
        EXPECT_TRUE(created);
        // The filter's own order: path, duration, aspect ratio.
        EXPECT_EQ(calls,
                  (std::vector<std::string>{"SetWidth 640", "SetHeight 360",
                                            "AddFile " + Picture("a.png") + " 2 0",
                                            "AddFile " + Picture("b.png") + " 3.25 1.5",
                                            "AddFile " + Picture("c.png") + " 0.5 1.77778"}));
        EXPECT_EQ(slides->GetSlideCount(), 0) << "the slides went to the chain";
        // A second graph without adding them again has a source without slides, same size.
        calls = administrator == &playback ? InputCalls(playback) : InputCalls(writer);
        // The size survives the hand-over while the slides do not, so the second run logs two
        // calls and no AddFile. The chain can still be built from an empty list.
        EXPECT_EQ(calls, (std::vector<std::string>{"SetWidth 640", "SetHeight 360"}));
    }
}

TEST_F(TaskAdministratorTest, AnAudioFileThatCannotBeOpenedFailsTheChainAndDropsIt)
{
    StStandIn pictures(kClsidStillPictures, PicturesShape());
    CSlideShowVideoWriterAdministrator writer;
    AddThreeSlides(writer, sFolder);
    writer.SetAudioFile("/no/such/music.wav");
    writer.SetAudioFileSplitterType(kSplitterWav);
    writer.SetAudioFileAudioType(kAudioDetect);
    // Starts as true so that the false checked below must have been written by InputCalls.
    bool created = true;
    InputCalls(writer, &created);
    EXPECT_FALSE(created);
    // InputCalls ends with Release, so the graph is gone by now whatever the chain's result was.
    // The audio settings checked next have therefore survived both the failure and the release.
    EXPECT_EQ(writer.GetGraph(), nullptr);
    // The audio file stays for the next Create.
    EXPECT_STREQ(writer.GetAudioFile(), "/no/such/music.wav");
    EXPECT_EQ(writer.GetAudioFileSplitterType(), kSplitterWav);
    EXPECT_EQ(writer.GetAudioFileAudioType(), kAudioDetect);
}

TEST_F(TaskAdministratorTest, APictureThatCannotBeReadIsNamedAndNothingIsBuilt)
{
    StStandIn pictures(kClsidStillPictures, PicturesShape());
    const std::string folderAsPicture = sFolder;
    // One path does not exist, the other exists but is a folder. A check for mere existence would
    // let the second one through.
    for (const std::string& bad : {Picture("missing.png"), folderAsPicture}) {
        SCOPED_TRACE(bad);
        CSlideShowVideoWriterAdministrator writer;
        AddThreeSlides(writer, sFolder);
        // The bad picture comes after three good ones. The call log must still be empty, so the
        // whole list is checked before the first setting reaches a source.
        writer.AddSlide(bad.c_str(), /*aspectRatio=*/0.0, /*duration=*/1.0);
        bool created = true;
        EXPECT_TRUE(InputCalls(writer, &created).empty()) << "no source was made";
        EXPECT_FALSE(created);
        EXPECT_EQ(writer.GetFailureText(), "The picture " + bad + " cannot be read.");
        // Three good slides and the bad one make four: a refused list is left as it was, unlike
        // one that went to the chain.
        EXPECT_EQ(writer.GetSlideCount(), 4) << "the slides stay for another try";
    }
}

TEST_F(TaskAdministratorTest, TheAudioFilePartCopiesAllThreeAndANewOneHasNoAudio)
{
    CAudioFileHandler from;
    CAudioFileHandler to;
    // A new handler wants no audio, while its splitter type already stands at detection. A caller
    // who sets only a file therefore still has to choose an audio type.
    EXPECT_EQ(to.GetAudioFileAudioType(), kAudioNone);
    EXPECT_EQ(to.GetAudioFileSplitterType(), kSplitterDetect);
    from.SetAudioFile("/m/song.mp3");
    from.SetAudioFileSplitterType(kSplitterMpeg1);
    from.SetAudioFileAudioType(kAudioMp3);
    from.CopyAudioInfoTo(&to);
    // A null target is accepted. It comes before the checks below, so they also show that it does
    // not disturb the copy made just before.
    from.CopyAudioInfoTo(nullptr);
    EXPECT_STREQ(to.GetAudioFile(), "/m/song.mp3");
    EXPECT_EQ(to.GetAudioFileSplitterType(), kSplitterMpeg1);
    EXPECT_EQ(to.GetAudioFileAudioType(), kAudioMp3);
}

TEST_F(TaskAdministratorTest, TextsAndProgressWithoutADurationOrAGraph)
{
    CSlideShowVideoWriterAdministrator writer;
    EXPECT_STREQ(writer.GetText(), "Writing Slides...");
    EXPECT_EQ(writer.GetProgress(), 0.0);
    // A known duration alone gives no progress. Without an output chain the result stays at 0.0
    // instead of being computed from the 12 seconds.
    writer.SetInputDuration(12.0);
    EXPECT_EQ(writer.GetProgress(), 0.0) << "no output chain";

    CAudioCdConverterAdministrator converter;
    converter.SetFilePath("/music/disc/Track01.wav");
    // Only the last part of the path appears in the text, without its folders.
    EXPECT_STREQ(converter.GetText(), "Converting to Track01.wav");
    EXPECT_EQ(converter.GetProgress(), 0.0);
}

TEST_F(TaskAdministratorTest, CdAdministratorsHandAdapterTargetAndTrackInThisOrder)
{
    StStandIn track(kClsidAudioCdTrackSource, TrackShape());
    StStandIn buffer(kClsidDoubleBuffer, BufferShape());
    CAudioCdConverterAdministrator converter;
    CAudioCdPlaybackAdministrator playback;
    // All six values differ within each administrator, so a swap of adapter, target and track
    // would show in the logs.
    converter.SetAdapterId(3);
    converter.SetScsiId(1);
    converter.SetTrackNumber(9);
    playback.SetAdapterId(4);
    playback.SetScsiId(2);
    // Track number 0 is a valid value and is handed on as it is, not treated as unset. Numbers
    // count from 0 here, so this is the first track.
    playback.SetTrackNumber(0);
    bool created = false;
    EXPECT_EQ(InputCalls(converter, &created),
              (std::vector<std::string>{"SetAdapterId 3", "SetScsiId 1", "SetTrackNumber 9"}));
    EXPECT_TRUE(created);
    EXPECT_EQ(InputCalls(playback, &created),
              (std::vector<std::string>{"SetAdapterId 4", "SetScsiId 2", "SetTrackNumber 0"}));
    EXPECT_TRUE(created);
}

TEST_F(TaskAdministratorTest, AnExistingOutputIsKeptUnlessItMayBeReplaced)
{
    // This test works on an output file, so it uses a folder of its own and leaves the pictures
    // shared by the suite alone.
    const std::string folder = kttest::MakeTempDir("cd-admin");
    const std::string output = folder + "/Track02.wav";
    std::ofstream(output) << "kept";
    CAudioCdConverterAdministrator converter;
    converter.SetTrackNumber(1);
    converter.SetFilePath(output.c_str());
    EXPECT_FALSE(converter.Create());
    // The refusal leaves no graph behind, and the same administrator can be used for the second
    // attempt below.
    EXPECT_EQ(converter.GetGraph(), nullptr);
    EXPECT_EQ(converter.GetFailureText(), "Track02.wav exists and was kept.");
    std::ifstream in(output);
    std::string text;
    in >> text;
    // Reading the content back shows that the file was not opened for writing or emptied on the
    // way to the refusal.
    EXPECT_EQ(text, "kept");

    // Allowed to replace it, but the drive's track source is missing: the track is named.
    converter.SetReplaceExisting(true);
    EXPECT_FALSE(converter.Create());
    // The track was set as 1 but is named 2, because the message counts from 1 and the setting
    // from 0. Getting as far as this message also shows that the existing file no longer stops
    // Create.
    EXPECT_EQ(converter.GetFailureText(), "Track 2 could not be read.");
}

} // namespace
} // namespace graphtest
