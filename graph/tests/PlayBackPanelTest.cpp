// The playback panel steering a fixture clip's paced playback through the file playback
// administrator: the buttons mirror the graph, the slider follows the position in tenths of a
// second, releasing it seeks; the bare panel reports its graph's seeker.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/base/CDirectShowGraph.h"
#include "graph/panels/CPlayBackPanel.h"
#include "graph/panels/CSimplePlaybackPanel.h"
#include "graph/panels/GraphResource.h"
#include "graph/tests/AdminTestSupport.h"
#include "platform/audio/WaveOut.h"
#include "platform/av/TestClips.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/user/CommonControls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowImage.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace graphtest {
namespace {

// Hosts the panel in a popup frame, sends it the window messages its own controls would send, and
// compares the control states with what the graph reports. One clip is written for the whole suite
// and shared by its path, while the frame, panel and administrator are new for each test. A graph
// comes from an administrator, is handed to the panel, and is taken away again with
// SetGraph(nullptr) before that administrator is released. The slider is refreshed by hand with
// msgTimerTick, since this panel starts no timer of its own.
constexpr int kClipFrames = 375; // 15 s at 25 frames a second

class PlayBackPanelTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sClip = kttest::MakeTempDir("playback-panel") + "/clip.avi";
        av::testing::ClipSpec recipe;
        recipe.container = "avi";
        recipe.videoCodec = "mjpeg";
        recipe.audioCodec = "pcm_s16le";
        recipe.width = 176;
        recipe.height = 144;
        // The recipe leaves the frame rate at its default. The tests divide the frame count by 25,
        // so that default has to stay 25 frames a second.
        recipe.frames = kClipFrames;
        recipe.sampleRate = 22050;
        recipe.channels = 1;
        std::string error;
        ASSERT_TRUE(av::testing::WriteClip(recipe, sClip, &error)) << error;
    }
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        // Playing needs no sound hardware this way. TearDown switches the real device back on.
        WaveOutUseNullDevice(true);
        // Not deleted anywhere here: an MFC frame window deletes itself once its window is
        // destroyed, which TearDown brings about.
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Playback", WS_POPUP, CRect(0, 0, 480, 60)));
        frame->ShowWindow(SW_SHOW);
        ASSERT_TRUE(panel.CreateInWindow(frame));
        panel.ShowWindow(SW_SHOW);
        administrator.SetFilePath(sClip.c_str());
    }
    void TearDown() override
    {
        // The panel lets go of the graph before the administrator releases it, and the child
        // window goes before the frame that holds it.
        panel.SetGraph(nullptr);
        administrator.Release();
        panel.DestroyWindow();
        frame->DestroyWindow();
        MSG msg;
        // Messages still queued are thrown away undispatched so that they cannot reach the next
        // test's windows. The limit of 1000 ends the loop even if something keeps posting.
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {}
        WaveOutUseNullDevice(false);
    }
    void Click(CButton& button)
    {
        // The low word carries the control's id and the high word the notification, as a real
        // button tells its parent. SendMessage returns after the panel has handled it, so the
        // state can be checked at once. A disabled button would be clicked just the same.
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED),
                          reinterpret_cast<LPARAM>(button.m_hWnd));
    }
    // Play, Pause and Stop enabled, as a string such as "+--".
    std::string Buttons()
    {
        std::string state;
        for (CButton* button :
             {&panel.GetPlayButton(), &panel.GetPauseButton(), &panel.GetStopButton()})
            state += button->IsWindowEnabled() ? '+' : '-';
        return state;
    }
    // Rounds to the nearest tenth for positions from zero up: 12.34 s gives 123.9, cut to 123, and
    // 12.36 s gives 124.1, cut to 124.
    static int Tenths(double seconds) { return static_cast<int>(seconds * 10 + 0.5); }
    // The panel as it is drawn; kept under LUMETRA_SCREENSHOT_DIR for a person to look at.
    QImage Shot(const char* name)
    {
        QImage shot = RenderWindowToImage(panel.m_hWnd);
        if (const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR"))
            shot.save(QString::fromStdString(std::string(keep) + "/" + name + ".png"), "PNG");
        return shot;
    }

    static std::string sClip;
    // Declared ahead of the panel and the administrator, so it is constructed before them and
    // destroyed after them.
    StCom com;
    CFrameWnd* frame = nullptr;
    CPlayBackPanel panel{nullptr};
    CFilePlaybackAdministrator administrator;
};
std::string PlayBackPanelTest::sClip;

TEST_F(PlayBackPanelTest, TheButtonsSitSideBySideWithPauseInTheMiddle)
{
    CRect client, play, pause, stop;
    panel.GetClientRect(&client);
    for (auto [button, rect] : {std::pair{&panel.GetPlayButton(), &play},
                                {&panel.GetPauseButton(), &pause},
                                {&panel.GetStopButton(), &stop}}) {
        button->GetWindowRect(rect);
        panel.ScreenToClient(rect);
    }
    // Only the width and the top are compared with the template, because the panel centres the
    // button itself and the template's left edge does not survive.
    CRect templateButton(227, 2, 247, 17); // Pause in the template, in dialog units
    MapDialogRect(panel.m_hWnd, &templateButton);
    EXPECT_EQ(templateButton.Width(), pause.Width());
    EXPECT_EQ(templateButton.top, pause.top);
    // With a 480 pixel client and 30 pixel buttons, Pause would start at 225, Play at 195 and Stop
    // at 255.
    EXPECT_EQ((client.Width() - pause.Width()) / 2, pause.left);
    EXPECT_EQ(pause.left - pause.Width(), play.left);
    EXPECT_EQ(pause.right, stop.left);
    EXPECT_EQ(pause.top, play.top);
    EXPECT_EQ(pause.top, stop.top);
    EXPECT_FALSE(panel.GetSlider().IsWindowVisible()) << "the slider is never shown";

    EXPECT_EQ("---", Buttons()) << "no graph";
    const QImage shot = Shot("playback-panel");
    EXPECT_EQ(client.Width(), shot.width());
    EXPECT_EQ(client.Height(), shot.height());
}

TEST_F(PlayBackPanelTest, PlaysPausesAndStopsItsGraphWithTheSliderFollowing)
{
    ASSERT_TRUE(administrator.Create());
    CDirectShowGraph* graph = administrator.GetGraph();
    panel.SetGraph(graph);
    EXPECT_EQ("+--", Buttons()) << "stopped";
    EXPECT_TRUE(panel.GetSlider().IsWindowEnabled()) << "the clip can seek";
    EXPECT_FALSE(panel.IsTimerRunning()) << "the panel starts no position timer";

    Click(panel.GetPlayButton());
    EXPECT_TRUE(graph->IsPlaying());
    EXPECT_EQ("-++", Buttons());
    double position = 0;
    // Waiting for 0.3 s guarantees that the slider has at least 3 tenths to show after the pause.
    ASSERT_TRUE(PumpUntil([&] { return graph->GetPosition(position) && position >= 0.3; }, 20000));

    Click(panel.GetPauseButton());
    EXPECT_TRUE(graph->IsPaused());
    EXPECT_EQ("+-+", Buttons());
    double duration = 0;
    ASSERT_TRUE(graph->GetDuration(duration));
    // Read only after the pause, so that the position no longer moves between this call and the
    // refresh it is compared with.
    ASSERT_TRUE(graph->GetPosition(position));
    panel.ListenToMessage(msgTimerTick, nullptr, nullptr); // the transport base's refresh
    // 375 frames at 25 a second are 15 s, so the range must end at 150 tenths.
    EXPECT_EQ(kClipFrames / 25 * 10, panel.GetSlider().GetRangeMax());
    EXPECT_EQ(Tenths(duration), panel.GetSlider().GetRangeMax());
    EXPECT_EQ(Tenths(position), panel.GetSlider().GetPos());
    EXPECT_GE(panel.GetSlider().GetPos(), 3);
    const QImage paused = Shot("playback-panel-paused");
    EXPECT_FALSE(paused.isNull());

    Click(panel.GetStopButton());
    EXPECT_TRUE(graph->IsStopped());
    EXPECT_EQ("+--", Buttons());
    ASSERT_TRUE(graph->GetPosition(position));
    panel.ListenToMessage(msgTimerTick, nullptr, nullptr);
    EXPECT_EQ(Tenths(position), panel.GetSlider().GetPos());

    panel.SetGraph(nullptr);
    EXPECT_EQ("---", Buttons());
    EXPECT_FALSE(panel.GetSlider().IsWindowEnabled());
}

TEST_F(PlayBackPanelTest, ReleasingTheSliderSeeksAndShowsThePictureOfAStoppedGraph)
{
    // The test source's 15 s stream, whose pin seeks.
    Settings() = SGraphTestSettings{};
    Settings().frameCount = kClipFrames;
    CTestAdministrator tested;
    ASSERT_TRUE(tested.Create());
    CDirectShowGraph* graph = tested.GetGraph();
    panel.SetGraph(graph);
    // The slider needs its range of 150 tenths before the thumb is put at 123, since a trackbar
    // clamps a position that lies beyond its range.
    panel.ListenToMessage(msgTimerTick, nullptr, nullptr);
    CSliderCtrl& slider = panel.GetSlider();
    ::SendMessageA(slider.m_hWnd, TBM_SETPOS, TRUE, 123);
    // TBM_SETPOS only moves the thumb and notifies nobody; this notification is what makes the
    // panel seek. It carries no position, so the panel has to ask the slider.
    NMHDR released{slider.m_hWnd, IDC_PLAYBACK_SLIDER, NM_RELEASEDCAPTURE};
    EXPECT_EQ(
        0, panel.SendMessage(WM_NOTIFY, IDC_PLAYBACK_SLIDER, reinterpret_cast<LPARAM>(&released)));
    double position = 0;
    ASSERT_TRUE(graph->GetPosition(position));
    // The stream starts at 12.3 s; pausing may already have passed a few pictures on by now
    // (the test sink takes them while paused), but never from the start or past the end.
    EXPECT_GE(position, 12.25);
    EXPECT_LT(position, kClipFrames / 25.0);
    // The graph was never started, so it is the seek that leaves it paused, with Play and Stop
    // enabled.
    EXPECT_TRUE(graph->IsPaused());
    EXPECT_EQ("+-+", Buttons());

    // A playing graph is seeked and is not paused.
    Click(panel.GetPlayButton());
    ::SendMessageA(slider.m_hWnd, TBM_SETPOS, TRUE, 20);
    panel.SendMessage(WM_NOTIFY, IDC_PLAYBACK_SLIDER, reinterpret_cast<LPARAM>(&released));
    EXPECT_TRUE(graph->IsPlaying());
    EXPECT_EQ("-++", Buttons());
    // The administrator is local to this test and is released before TearDown runs, so the panel
    // must be detached here.
    panel.SetGraph(nullptr);
    tested.Release();
}

TEST_F(PlayBackPanelTest, TheBarePanelSaysWhetherItsGraphCanSeek)
{
    CSimplePlaybackPanel bare;
    EXPECT_STREQ("Testing", bare.GetText());
    ASSERT_TRUE(administrator.Create());
    bare.SetGraph(administrator.GetGraph());
    EXPECT_STREQ("Connected", bare.GetText());
    // Unlike the fixture's panel, this one starts a timer when it is given a graph and stops it
    // when the graph is taken away.
    EXPECT_TRUE(bare.IsTimerRunning());
    bare.SetGraph(nullptr);
    EXPECT_STREQ("Disconnected", bare.GetText());
    EXPECT_FALSE(bare.IsTimerRunning());
}

} // namespace
} // namespace graphtest
