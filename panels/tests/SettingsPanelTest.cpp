/*
 * Runs the video output, video codec and aspect ratio panels against a small set of
 * hand-registered codecs and one shared CVideoType. The fixture builds the codec system, a popup
 * frame and the type before each test; a test then creates a panel in the frame and binds it to
 * the type or to its parts. Choices are sent as the notifications a real control would send, and
 * the model, captions, visibility and rendered pictures are checked afterwards. Each test unbinds
 * its panels by passing null before they go out of scope.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "appkit/UWindowsUtils.h"
#include "core/StApplicationId.h"
#include "graph/system/CAudioCompressor.h"
#include "graph/system/CDirectShowSystem.h"
#include "graph/system/CVideoCompressor.h"
#include "panels/CVideoOutputPanel.h"
#include "panels/PanelsResource.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowImage.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

class SettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        system = graphtest::MakeUnprobedSystem();
        // The codecs are registered under the names the tests select by and the type below refers
        // to, so a renamed one must be changed in all these places.
        CVideoCompressor* packer = system->CreateVideoCompressor("Picture Packer", 0);
        packer->SetMuxSupport(kMuxSupported, kSplitterAvi);
        CVideoCompressor* dv = system->CreateVideoCompressor("Tape Codec", 0);
        dv->SetMuxSupport(kMuxSupported, kSplitterAvi);
        // This mark is what sets the two video codecs apart: choosing the marked one hides the
        // size and frame rate controls.
        dv->SetIsDv(true);
        CAudioCompressor* pcm = system->CreateAudioCompressor("PCM");
        pcm->SetMuxSupport(kMuxSupported, kSplitterAvi);
        // The last number is the bit rate that follows from the others: 44100 samples x 2 channels
        // x 16 bits = 1411200.
        pcm->AddSetting(new CAudioCompressorSetting(44100, 2, 16, 1411200));

        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Settings", WS_POPUP, CRect(0, 0, 260, 520)));
        frame->ShowWindow(SW_SHOW);

        type.SetSplitterType(kSplitterAvi);
        type.GetVideoCodec().SetDisplayName("Picture Packer");
        // The size appears in the summaries only while the input's size is not kept, so this must
        // be off for "720 x 480" to show.
        type.GetVideoOutput().SetKeepSize(false);
        type.GetVideoOutput().SetWidth(720);
        type.GetVideoOutput().SetHeight(480);
        type.GetAudioCodec().SetDisplayName("PCM");
        type.GetAudioCodec().SetSampleRate(44100);
        type.GetAudioCodec().SetChannelCount(2);
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        // The codec system is released only after the windows are destroyed and the queue is
        // drained, so no panel window outlives it.
        system.reset();
    }
    static CString Caption(CExpandPanel& panel)
    {
        CString text;
        panel.GetCaption().GetWindowText(text);
        return text;
    }
    // The panel as it is drawn; kept under LUMETRA_SCREENSHOT_DIR for a person to look at.
    static QImage Shot(CWnd& panel, const char* name)
    {
        // The picture is rendered and returned even when nothing is to be saved, because the tests
        // compare it.
        QImage shot = RenderWindowToImage(panel.m_hWnd);
        if (const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR"))
            shot.save(QString::fromStdString(std::string(keep) + "/" + name + ".png"), "PNG");
        return shot;
    }
    static void Choose(CWnd& panel, CComboBox& combo, int index)
    {
        // SetCurSel does not notify the parent, so the selection change is sent by hand, and the
        // panel handles it before SendMessage returns.
        combo.SetCurSel(index);
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(combo.m_hWnd));
    }

    // Members are destroyed in reverse order, so declaring this first keeps it alive until the
    // system is gone.
    graphtest::StCom com;
    std::unique_ptr<CDirectShowSystem> system;
    CFrameWnd* frame = nullptr;
    CVideoType type;
};

TEST_F(SettingsPanelTest, TheGroupsCollapseAndExpandWithTheirSummaries)
{
    CVideoOutputPanel panel(kApplicationId, nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.ShowWindow(SW_SHOW);
    panel.SetVideoType(&type);

    // The template's geometry: the file type list at 0,11 in dialog units.
    CRect expected(0, 11, 110, 11 + 92);
    // Dialog units depend on the dialog's font, so the expected rectangle is converted with the
    // panel's own window before it is compared in pixels.
    MapDialogRect(panel.m_hWnd, &expected);
    CRect combo;
    UWindowsUtils::GetInParentRect(&panel.GetFileTypeCombo(), &combo);
    EXPECT_EQ(combo.left, expected.left);
    EXPECT_EQ(combo.top, expected.top);
    // The height is left out, because a drop-down list's template height also covers its opened
    // list.
    EXPECT_EQ(combo.Width(), expected.Width());

    CExpandPanel& video = panel.GetVideoExpandPanel();
    CExpandPanel& audio = panel.GetAudioExpandPanel();
    EXPECT_TRUE(video.IsWindowVisible());
    EXPECT_FALSE(panel.GetWindowsMediaPanel().IsWindowVisible());
    EXPECT_FALSE(video.IsExpanded());
    // A collapsed group carries its summary in the caption; once expanded, it shows only the bare
    // "Video:".
    EXPECT_STREQ(Caption(video), "Video: Picture Packer 720 x 480");
    // The rate of 44100 reads as 44.1 khz, and the two channels as stereo.
    EXPECT_STREQ(Caption(audio), "Audio: 44.1 khz - CD Quality Stereo");
    bool ok = true;
    EXPECT_STREQ(panel.GetDetailedText(ok), "AVI Picture Packer 720 x 480");
    const QImage collapsed = Shot(panel, "video-output-collapsed");

    video.Expand();
    EXPECT_TRUE(video.IsExpanded());
    EXPECT_TRUE(panel.GetVideoCodecPanel().IsWindowVisible());
    EXPECT_STREQ(Caption(video), "Video:");
    const QImage videoOpen = Shot(panel, "video-output-video-expanded");
    EXPECT_NE(videoOpen, collapsed);

    // Opening one group closes the other, so at most one of the two is open here.
    audio.Expand();
    EXPECT_FALSE(video.IsExpanded());
    EXPECT_TRUE(panel.GetAudioCodecPanel().IsWindowVisible());
    CRect group;
    UWindowsUtils::GetInParentRect(&video, &group);
    EXPECT_EQ(group.Height(), video.GetChildrenTop()); // only its caption line is left
    const QImage audioOpen = Shot(panel, "video-output-audio-expanded");
    EXPECT_NE(audioOpen, videoOpen);

    audio.Collaps();
    type.GetVideoOutput().SetKeepSize(true);
    // The size setting was changed on the model, and ShowText rebuilds the caption from it.
    video.ShowText();
    EXPECT_STREQ(Caption(video), "Video: Picture Packer "); // the size summary is empty
    // Only the picture sizes are compared, since the caption now lacks the video size and the
    // contents differ.
    EXPECT_EQ(Shot(panel, "video-output-collapsed-again").size(), collapsed.size());
    panel.SetVideoType(nullptr);
}

TEST_F(SettingsPanelTest, WindowsMediaOutputTakesTheGroupsPlace)
{
    CVideoOutputPanel panel(kApplicationId, nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.ShowWindow(SW_SHOW);
    panel.SetVideoType(&type);
    // Entry 1 of the list is Windows Media and entry 0 is AVI.
    Choose(panel, panel.GetFileTypeCombo(), 1);
    EXPECT_EQ(type.GetSplitterType(), kSplitterWindowsMedia);
    EXPECT_FALSE(panel.GetVideoExpandPanel().IsWindowVisible());
    EXPECT_FALSE(panel.GetAudioExpandPanel().IsWindowVisible());
    EXPECT_TRUE(panel.GetWindowsMediaPanel().IsWindowVisible());
    CRect media, video;
    UWindowsUtils::GetInParentRect(&panel.GetWindowsMediaPanel(), &media);
    // The video group is hidden by now, but a hidden window keeps its rectangle, so the two
    // positions can still be compared.
    UWindowsUtils::GetInParentRect(&panel.GetVideoExpandPanel(), &video);
    EXPECT_EQ(media.top, video.top); // the same place
    Shot(panel, "video-output-windows-media");

    Choose(panel, panel.GetFileTypeCombo(), 0);
    EXPECT_EQ(type.GetSplitterType(), kSplitterAvi);
    EXPECT_TRUE(panel.GetVideoExpandPanel().IsWindowVisible());
    EXPECT_FALSE(panel.GetWindowsMediaPanel().IsWindowVisible());

    panel.SetVideoType(nullptr); // detached, and usable again afterwards
    Choose(panel, panel.GetFileTypeCombo(), 1);
    // With no type bound, the choice moves only the list. The type stays AVI, and binding it again
    // brings the list back to entry 0.
    EXPECT_EQ(type.GetSplitterType(), kSplitterAvi);
    panel.SetVideoType(&type);
    EXPECT_EQ(panel.GetFileTypeCombo().GetCurSel(), 0);
    panel.SetVideoType(nullptr);
}

TEST_F(SettingsPanelTest, TheProgramsCodecPanelHidesAspectAndScalingAndFollowsDv)
{
    // The owner's id decides the layout: the program's own id hides aspect and scaling, while 0
    // shows scaling in the wide layout.
    CVideoCodecPanel panel(kApplicationId, nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.ShowWindow(SW_SHOW);
    panel.SetVideoCodec(&type.GetVideoCodec());
    panel.SetVideoOutput(&type.GetVideoOutput());
    for (int id : {IDC_ASPECT_RATIO, IDC_SCALING, IDC_ASPECT_RATIO_LABEL, IDC_SCALING_LABEL})
        EXPECT_FALSE(panel.GetDlgItem(id)->IsWindowVisible()) << id;
    auto* scaling = static_cast<CComboBox*>(panel.GetDlgItem(IDC_SCALING));
    EXPECT_EQ(scaling->GetCount(), 3); // bound all the same
    type.GetVideoOutput().SetScaling(kPanScan);
    CString text;
    // The scaling was set on the model, so reading the list's current entry shows that even a
    // hidden control follows it.
    scaling->GetLBText(scaling->GetCurSel(), text);
    EXPECT_STREQ(text, "Pan and Scan");
    EXPECT_TRUE(panel.GetDlgItem(IDC_WIDTH)->IsWindowVisible());

    auto* compressor = static_cast<CComboBox*>(panel.GetDlgItem(IDC_VIDEO_COMPRESSOR));
    Choose(panel, *compressor, compressor->FindStringExact(-1, "Tape Codec"));
    EXPECT_STREQ(type.GetVideoCodec().GetDisplayName(), "Tape Codec");
    for (int id : {IDC_KEEP_SIZE, IDC_WIDTH, IDC_HEIGHT, IDC_WIDTH_LABEL, IDC_KEEP_FRAME_RATE})
        EXPECT_FALSE(panel.GetDlgItem(id)->IsWindowVisible()) << id;
    // The name is changed on the model instead of in the list, and the hidden controls must still
    // come back.
    type.GetVideoCodec().SetDisplayName("Picture Packer"); // from elsewhere
    EXPECT_TRUE(panel.GetDlgItem(IDC_WIDTH)->IsWindowVisible());
    panel.SetVideoCodec(nullptr);
    panel.SetVideoOutput(nullptr);
}

TEST_F(SettingsPanelTest, OtherOwnersGetTheWideLayoutAndAnUnlistedIdBindsNoPicture)
{
    CVideoCodecPanel open(0, nullptr);
    ASSERT_TRUE(open.CreateInWindow(frame));
    open.ShowWindow(SW_SHOW);
    open.SetVideoOutput(&type.GetVideoOutput());
    EXPECT_TRUE(open.GetDlgItem(IDC_SCALING)->IsWindowVisible());
    EXPECT_EQ(static_cast<CComboBox*>(open.GetDlgItem(IDC_FRAME_RATE))->GetCount(), 10);
    // The wide layout is given in dialog units and converted to pixels; only its width is
    // compared.
    CRect wide(0, 0, 284, 94);
    MapDialogRect(open.m_hWnd, &wide);
    EXPECT_EQ(open.GetNativeRect().Width(), wide.Width());

    CVideoCodecPanel inert(7, nullptr);
    ASSERT_TRUE(inert.CreateInWindow(frame));
    inert.SetVideoOutput(&type.GetVideoOutput());
    // An id the panel does not know still gets a window, but its lists stay empty: 0 frame rates
    // against the 10 above.
    EXPECT_EQ(static_cast<CComboBox*>(inert.GetDlgItem(IDC_FRAME_RATE))->GetCount(), 0);
    open.SetVideoOutput(nullptr);
    inert.SetVideoOutput(nullptr);
}

} // namespace

namespace {

TEST_F(SettingsPanelTest, ReleasingTheQualitySliderCommitsTheQualityOnce)
{
    CVideoCodecPanel panel(kApplicationId, nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.SetVideoCodec(&type.GetVideoCodec());
    auto* slider = static_cast<CSliderCtrl*>(panel.GetDlgItem(IDC_QUALITY));
    int changes = 0;
    // The comparison yields 0 or 1, so the sum counts quality messages and ignores other messages
    // from the codec.
    struct Counter : CListener {
        int* count;
        bool Respond(LONG what, CBroadcaster*, LONG_PTR, LONG_PTR) override
        {
            *count += what == msgVideoCodecQualityChanged;
            return true;
        }
    } counter;
    counter.count = &changes;
    // The counter lives on the stack, so it has to be removed from the codec before the test ends.
    type.GetVideoCodec().AddListener(&counter);
    ::SendMessageA(slider->m_hWnd, TBM_SETPOS, TRUE, 37);
    EXPECT_EQ(changes, 0); // moving is not committing
    // The fields are the sending window, its id and the notification code. Releasing the mouse is
    // the moment that stores the slider's 37, with one message for the whole drag.
    NMHDR released{slider->m_hWnd, IDC_QUALITY, NM_RELEASEDCAPTURE};
    LRESULT result = panel.SendMessage(WM_NOTIFY, IDC_QUALITY, reinterpret_cast<LPARAM>(&released));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(type.GetVideoCodec().GetQuality(), 37);
    type.GetVideoCodec().RemoveListener(&counter);
    panel.SetVideoCodec(nullptr);
}

TEST_F(SettingsPanelTest, TheAspectRatioPanelCorrectsTheInputAndSetsTheOutput)
{
    CVideoInfo input;
    // The original ratio is kept apart from the corrected one, which lets the reset button bring
    // back 16:9 after 4:3 was chosen.
    input.SetOriginalAspectRatio(16.0 / 9.0);
    CAspectRatioPanel panel(nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.SetVideoInput(&input);
    panel.SetVideoOutput(&type.GetVideoOutput());
    auto* in = static_cast<CComboBox*>(panel.GetDlgItem(IDC_INPUT_ASPECT));
    auto* out = static_cast<CComboBox*>(panel.GetDlgItem(IDC_OUTPUT_ASPECT));
    auto* scaling = static_cast<CComboBox*>(panel.GetDlgItem(IDC_SCALING));
    ASSERT_EQ(in->GetCount(), 4);
    ASSERT_EQ(out->GetCount(), 4);
    ASSERT_EQ(scaling->GetCount(), 3);
    Choose(panel, *in, 0);
    // The comparison is exact, so the panel has to store the full quotient and not a rounded
    // ratio.
    EXPECT_EQ(input.GetAspectRatio(), 4.0 / 3.0);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RESET_ASPECT, BN_CLICKED),
                      reinterpret_cast<LPARAM>(panel.GetDlgItem(IDC_RESET_ASPECT)->m_hWnd));
    EXPECT_EQ(input.GetAspectRatio(), 16.0 / 9.0);
    Choose(panel, *out, 1);
    EXPECT_EQ(type.GetVideoOutput().GetAspectRatio(), 16.0 / 9.0);
    Choose(panel, *scaling, 2);
    EXPECT_EQ(type.GetVideoOutput().GetScaling(), kPanScan);
    // The flag starts true, so the check shows that an empty summary here does not count as an
    // incomplete setting.
    bool ok = true;
    EXPECT_STREQ(panel.GetDetailedText(ok), "");
    EXPECT_TRUE(ok);
    panel.SetVideoInput(nullptr);
    panel.SetVideoOutput(nullptr);
}

} // namespace
