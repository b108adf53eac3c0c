// The preview panel: the video area keeps the output's aspect ratio, dropped files are probed
// and either fill the input's objects or are rejected by emptying the path, and a validate-only
// panel keeps no graph. The clips are made by the test.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "appkit/UWindowsUtils.h"
#include "graph/base/CDirectShowGraph.h"
#include "panels/CVideoPanel.h"
#include "platform/audio/WaveOut.h"
#include "platform/av/TestClips.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowImage.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

// Describes a short 176 x 144 clip. An empty codec name leaves that stream out, which is how the
// tests get a file with sound only.
av::testing::ClipSpec Recipe(const char* video, const char* audio)
{
    av::testing::ClipSpec recipe;
    recipe.container = "avi";
    recipe.videoCodec = video;
    recipe.audioCodec = audio;
    recipe.width = 176;
    recipe.height = 144;
    recipe.frames = 10;
    recipe.sampleRate = 22050;
    recipe.channels = 1;
    return recipe;
}

class VideoPanelTest : public ::testing::Test {
protected:
    // One folder serves the whole suite, so the tests give their clips different names.
    static void SetUpTestSuite() { sFolder = kttest::MakeTempDir("preview"); }
    void SetUp() override
    {
        kttest::EnsureQtApp();
        // Sends sound to a null device, so a preview with an audio track needs no sound hardware.
        // TearDown switches this off again after the panel is gone.
        WaveOutUseNullDevice(true);
        // An MFC frame window deletes itself once its window is destroyed, so TearDown has no
        // delete for it.
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Preview", WS_POPUP, CRect(0, 0, 640, 480)));
        frame->ShowWindow(SW_SHOW);
        output.SetAspectRatio(16.0 / 9.0);
        panel.SetFile(&file);
        panel.SetVideoInput(&input);
        panel.SetVideoOutput(&output);
        panel.SetDrawText("Drop a file here");
        ASSERT_TRUE(panel.CreateInWindow(frame));
        panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The panel is a member, not a heap object, and is destroyed before the frame that holds
        // it. The loop below then empties the message queue so that nothing left over reaches the
        // next test.
        panel.DestroyWindow();
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        WaveOutUseNullDevice(false);
    }
    static std::string Make(const char* name, const av::testing::ClipSpec& recipe)
    {
        const std::string path = sFolder + "/" + name;
        std::string error;
        // A fatal ASSERT needs a function returning void, so a failed write is recorded here and
        // the path is returned all the same.
        EXPECT_TRUE(av::testing::WriteClip(recipe, path, &error)) << error;
        return path;
    }
    // Sends the message for a dropped path from the video window. The answer comes back through
    // the pointer and stays false if nobody responds.
    bool Drop(const std::string& path)
    {
        bool accepted = false;
        panel.GetVideoWindow().Broadcast(msgPathDropped, path.c_str(), &accepted);
        return accepted;
    }
    static CRect InParent(CWnd* window)
    {
        CRect rect;
        UWindowsUtils::GetInParentRect(window, &rect);
        return rect;
    }
    // Sizes the panel so that the video area, without its margins, is width x height.
    void SizeArea(int width, int height)
    {
        // The extra 16 is a margin of 8 on each side. The height of 400 is provisional and only
        // serves to measure where the playback strip begins.
        panel.MoveWindow(0, 0, width + 16, 400, TRUE);
        const int buttonsTop = InParent(&panel.GetPlayBackPanel()).top;
        // The space from the strip's top to the panel's bottom, 400 - buttonsTop, is added to the
        // wanted height plus margins. If the strip began at 340 and 200 were wanted, the panel
        // would be 276 high and the strip would begin at 216.
        panel.MoveWindow(0, 0, width + 16, 400 + height + 16 - buttonsTop, TRUE);
        // Checks that the strip kept its height when the panel was resized. A failure here leaves
        // only this helper, not the calling test.
        ASSERT_EQ(InParent(&panel.GetPlayBackPanel()).top, height + 16);
    }

    static std::string sFolder;
    graphtest::StCom com;
    CFrameWnd* frame = nullptr;
    CPersistFile file;
    CVideoInput input;
    CVideoOutput output;
    // Declared after the file, input and output it is given, so it is destroyed before them.
    CVideoPanel panel{nullptr};
};
std::string VideoPanelTest::sFolder;

TEST_F(VideoPanelTest, TheVideoAreaKeepsTheOutputsAspectRatioCentred)
{
    output.SetAspectRatio(4.0 / 3.0);
    struct SCase {
        int width, height;
        CRect expected; // in the panel, margins included
    };
    // In 400 x 200 the height limits: 200 * 4/3 gives 266, and half of the remaining 134 is 67 on
    // the left. In 200 x 400 the width limits: 200 * 3/4 gives 150, and half of 250 is 125 above.
    // The 8s are the margin.
    const SCase cases[] = {
        {400, 200, CRect(8 + 67, 8, 8 + 67 + 266, 8 + 200)},
        {200, 400, CRect(8, 8 + 125, 8 + 200, 8 + 125 + 150)},
    };
    for (const SCase& c : cases) {
        SizeArea(c.width, c.height);
        EXPECT_EQ(InParent(&panel.GetVideoWindow()), c.expected) << c.width << "x" << c.height;
    }
    panel.SetVideoOutput(nullptr); // no output: 4/3 all the same
    // The panel still has the size of the last case, which is why that case's rectangle is
    // expected again.
    panel.PlaceVideo();
    EXPECT_EQ(InParent(&panel.GetVideoWindow()), cases[1].expected);
}

TEST_F(VideoPanelTest, ADroppedVideoIsProbedAndPreviewedAndASoundOnlyFileIsRefused)
{
    const std::string video = Make("clip.avi", Recipe("mjpeg", "pcm_s16le"));
    const std::string sound = Make("sound.avi", Recipe("", "pcm_s16le"));
    // At 16:9, a width of 320 gives a height of 180; the remaining 60 are split into 30 above and
    // 30 below, as checked after the drop.
    SizeArea(320, 240);
    // Taken before the drop, as the picture the preview must differ from.
    const QImage empty = RenderWindowToImage(panel.m_hWnd);

    EXPECT_TRUE(Drop(video));
    EXPECT_STREQ(file.GetFilePath(), video.c_str());
    // Fatal on purpose: the checks that follow make sense only with a graph.
    ASSERT_NE(panel.GetAdministrator().GetGraph(), nullptr);
    EXPECT_TRUE(panel.GetAdministrator().IsPaused());
    EXPECT_EQ(input.GetVideoInfo().GetWidth(), 176);
    EXPECT_EQ(input.GetVideoInfo().GetHeight(), 144);
    // The recipe sets no frame rate, so 25 is the clip writer's own default.
    EXPECT_DOUBLE_EQ(input.GetVideoInfo().GetFrameRate(), 25.0);
    EXPECT_EQ(input.GetAudioInfo().GetSampleRate(), 22050u);
    EXPECT_EQ(input.GetAudioInfo().GetChannelCount(), 1);
    EXPECT_EQ(input.GetSplitterType(), kSplitterAvi);
    EXPECT_GT(input.GetDuration(), 0.0);
    // 16:9 in 320 x 240: the full width, centred vertically.
    EXPECT_EQ(InParent(&panel.GetVideoWindow()), CRect(8, 8 + 30, 8 + 320, 8 + 30 + 180));
    const QImage preview = RenderWindowToImage(panel.m_hWnd);
    // Saves the picture for viewing when the variable is set; the outcome of the test does not
    // depend on it.
    if (const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR"))
        preview.save(QString::fromStdString(std::string(keep) + "/video-preview.png"), "PNG");
    EXPECT_NE(preview, empty);

    output.SetScaling(kPanScan); // rebuilt with the new scaling
    EXPECT_NE(panel.GetAdministrator().GetGraph(), nullptr);

    // With the media type left at its default a picture is required. Refusing empties the path and
    // also drops the graph of the clip shown before.
    EXPECT_FALSE(Drop(sound));
    EXPECT_STREQ(file.GetFilePath(), "");
    EXPECT_EQ(panel.GetAdministrator().GetGraph(), nullptr);
    EXPECT_EQ(input.GetVideoInfo().GetWidth(), 176); // a refused file copies nothing

    // The same two clips under other demands: the first has both streams and passes, and the
    // sound-only one, refused a moment ago, passes once only audio is needed.
    panel.SetMediaType(CVideoPanel::kNeedsBoth);
    EXPECT_TRUE(Drop(video));
    panel.SetMediaType(CVideoPanel::kNeedsAudio);
    EXPECT_TRUE(Drop(sound));
    panel.SetFile(nullptr);
    EXPECT_FALSE(Drop(video)); // no file held: refused
}

TEST_F(VideoPanelTest, ValidateOnlyCopiesTheFindingsButKeepsNoGraph)
{
    const std::string video = Make("check.avi", Recipe("mjpeg", "pcm_s16le"));
    // Set before the drop, since it decides whether the graph is kept after probing.
    panel.SetValidateOnly(true);
    SizeArea(320, 240);
    EXPECT_TRUE(Drop(video));
    EXPECT_EQ(input.GetVideoInfo().GetWidth(), 176);
    EXPECT_EQ(panel.GetAdministrator().GetGraph(), nullptr);
    const std::string sound = Make("check-sound.avi", Recipe("", "pcm_s16le"));
    panel.SetMediaType(CVideoPanel::kNeedsBoth); // no picture: refused
    EXPECT_FALSE(Drop(sound));
    // The path still held the accepted clip until this drop, so the empty text shows that a
    // refusal clears it in this mode too.
    EXPECT_STREQ(file.GetFilePath(), "");
}

} // namespace
