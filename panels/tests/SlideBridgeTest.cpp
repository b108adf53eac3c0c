// The bridge's slide-show rows: the slides in show order with their pictures, ratios and
// durations, the audio file with its probed container and sound type, the slide size (640 x 480
// for a writer whose output is not AVI), and the writer's length: the longer of the slides' and
// the audio's.
#include <gtest/gtest.h>

#include <string>

#include "graph/admin/CSlideShowAdministrators.h"
#include "media/CSlideShow.h"
#include "panels/UDirectShowBridge.h"

namespace {

// The using declarations make inherited members public, so a test can read what the bridge stored
// without getters.
class CVisibleSlideWriter : public CSlideShowVideoWriterAdministrator {
public:
    using CAudioWriterAdministrator::mFilePath;
    using CAudioWriterAdministrator::mSplitterType;
    using CSlideShowVideoWriterAdministrator::mInputDuration;
};

// A show of two slides (3 s each) whose audio file lasts audioSeconds.
void FillShow(CSlideShow& show, double audioSeconds)
{
    show.GetVideoType().GetVideoOutput().SetWidth(720);
    show.GetVideoType().GetVideoOutput().SetHeight(576);
    show.GetInputFile().SetFilePath("/music/song.mp3");
    show.GetVideoInput().SetSplitterType(kSplitterMpeg1);
    show.GetVideoInput().GetAudioInfo().SetAudioType(kAudioMp3);
    // Two slides last 6 seconds together, so this value decides whether the slides or the audio
    // run longer.
    show.GetVideoInput().SetDuration(audioSeconds);
    show.GetOutputFile().SetFilePath("/out/show.avi");
    for (const char* picture : {"/pictures/a.jpg", "/pictures/b.png"}) {
        // The slide is allocated here and handed to the show; this function does not delete it.
        auto* slide = new CSlideInfo;
        slide->GetImageFile().SetFilePath(picture);
        // The prefix "/pictures/" has 10 characters, so index 10 is the first letter of the file
        // name: a.jpg gets 4:3 and b.png gets 16:9.
        slide->SetAspectRatio(picture[10] == 'a' ? 4.0 / 3.0 : 16.0 / 9.0);
        show.AddSlide(slide);
    }
}

template <typename Administrator>
void ExpectSlidesAndAudio(const Administrator& administrator)
{
    // A wrong count leaves this helper at once, before a missing slide is accessed, but the
    // calling test goes on.
    ASSERT_EQ(administrator.GetSlideCount(), 2);
    EXPECT_EQ(administrator.GetSlide(0)->path, "/pictures/a.jpg");
    EXPECT_DOUBLE_EQ(administrator.GetSlide(0)->aspectRatio, 4.0 / 3.0);
    EXPECT_EQ(administrator.GetSlide(1)->path, "/pictures/b.png");
    EXPECT_DOUBLE_EQ(administrator.GetSlide(1)->aspectRatio, 16.0 / 9.0);
    // FillShow sets no duration, so the 3 seconds are the slide's default.
    EXPECT_DOUBLE_EQ(administrator.GetSlide(1)->duration, 3.0);
    EXPECT_EQ(std::string(administrator.GetAudioFile()), "/music/song.mp3");
    EXPECT_EQ(administrator.GetAudioFileSplitterType(), kSplitterMpeg1);
    EXPECT_EQ(administrator.GetAudioFileAudioType(), kAudioMp3);
}

TEST(SlideBridge, PlaybackTakesTheOutputSizeSlidesAndAudio)
{
    CSlideShow show;
    FillShow(show, 2.0);
    CSlideShowPlaybackAdministrator playback;
    UDirectShowBridge::Apply(show, playback);
    EXPECT_EQ(playback.GetSlideWidth(), 720);
    EXPECT_EQ(playback.GetSlideHeight(), 576);
    ExpectSlidesAndAudio(playback);
}

TEST(SlideBridge, WriterSizeFollowsTheContainerAndItsLengthTheLongerPart)
{
    // In the first case the slides' 6 seconds exceed the audio's 2. In the second the audio's 9.5
    // exceed the slides' 6.
    struct {
        const char* name;
        ESplitterType type;
        double audioSeconds;
        unsigned short width, height;
        double length;
    } cases[] = {
        {"AVI, slides longer", kSplitterAvi, 2.0, 720, 576, 6.0},
        {"Windows Media, audio longer", kSplitterWindowsMedia, 9.5, 640, 480, 9.5},
    };
    for (const auto& c : cases) {
        // The case's name is added to each failure in this round, including those raised inside
        // the shared helper.
        SCOPED_TRACE(c.name);
        CSlideShow show;
        FillShow(show, c.audioSeconds);
        show.GetVideoType().SetSplitterType(c.type);
        CVisibleSlideWriter writer;
        UDirectShowBridge::Apply(show, writer);
        // The show holds 720 x 576 in both cases, so the 640 x 480 expected for Windows Media
        // comes from the container alone.
        EXPECT_EQ(writer.GetSlideWidth(), c.width);
        EXPECT_EQ(writer.GetSlideHeight(), c.height);
        ExpectSlidesAndAudio(writer);
        EXPECT_DOUBLE_EQ(writer.mInputDuration, c.length);
        EXPECT_EQ(writer.mSplitterType, c.type);
        // The path is passed on as it stands: it keeps its .avi ending even when the container is
        // Windows Media.
        EXPECT_EQ(std::string(writer.mFilePath), "/out/show.avi");
    }
}

} // namespace
