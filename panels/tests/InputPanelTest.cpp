/*
 * Drives the input panels as real child windows of a popup frame, with user actions imitated by
 * the messages a control would send to its parent. The fixture fills one video input with known
 * values; the tests bind the panels to it, read the controls back by their ids, and change the
 * input to see the panels follow. The last test covers the panel that holds the other two behind
 * tabs: which one is visible, how both are resized, and what they show once the input is taken
 * away.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "appkit/UWindowsUtils.h"
#include "panels/CInputPanels.h"
#include "panels/PanelsResource.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/user/CommonControls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowImage.h"
#include "testsupport/QtTestApp.h"

namespace {

class InputPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        // By MFC convention a frame window deletes its own object when its window is destroyed, so
        // the teardown has no delete.
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Input", WS_POPUP, CRect(0, 0, 260, 420)));
        frame->ShowWindow(SW_SHOW);
        CVideoInfo& video = input.GetVideoInfo();
        video.SetWidth(720);
        video.SetHeight(576);
        video.SetFrameRate(29.97);
        video.SetOriginalAspectRatio(16.0 / 9.0);
        CAudioInfo& audio = input.GetAudioInfo();
        audio.SetSampleRate(44100);
        audio.SetChannelCount(1);
        audio.SetBitsPerSample(8);
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        MSG msg;
        // Empties the message queue, so that nothing posted during one test is handled in the
        // next.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    static CString Text(CWnd& panel, int id)
    {
        CString text;
        panel.GetDlgItem(id)->GetWindowText(text);
        return text;
    }
    static CRect InParent(CWnd* window)
    {
        CRect rect;
        UWindowsUtils::GetInParentRect(window, &rect);
        return rect;
    }
    // Selecting a tab from code does not raise TCN_SELCHANGE, so the helper sends the notification
    // that a click would have caused. The panel must be the tab control's parent, since that is
    // where the real one would arrive.
    static void SelectTab(CWnd& panel, CTabCtrl& tab, int index)
    {
        tab.SetCurSel(index);
        NMHDR header{tab.m_hWnd, static_cast<UINT_PTR>(tab.GetDlgCtrlID()), TCN_SELCHANGE};
        panel.SendMessage(WM_NOTIFY, tab.GetDlgCtrlID(), reinterpret_cast<LPARAM>(&header));
    }
    // Paints the window into an image for comparison. A PNG is written as well, but only when the
    // environment variable names a folder, so ordinary runs leave no files behind.
    static QImage Shot(CWnd& panel, const char* name)
    {
        QImage shot = RenderWindowToImage(panel.m_hWnd);
        if (const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR"))
            shot.save(QString::fromStdString(std::string(keep) + "/" + name + ".png"), "PNG");
        return shot;
    }

    CFrameWnd* frame = nullptr;
    // A fixture member outlives the panels, which are locals of the test bodies, so no panel is
    // left bound to a destroyed input.
    CVideoInput input;
};

TEST_F(InputPanelTest, TheVideoPanelShowsTheProbeAndEditsOnlyTheAspectRatio)
{
    CVideoInputPanel panel(nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.SetVideoInfo(&input.GetVideoInfo());

    // The width value sits where the codec panel's width field sits.
    CRect expected(0, 65, 48, 65 + 12);
    // The rectangle is in dialog units, as in a dialog template; mapping it to pixels through the
    // panel keeps the check independent of the dialog font's size.
    MapDialogRect(panel.m_hWnd, &expected);
    EXPECT_EQ(InParent(panel.GetDlgItem(IDC_INPUT_WIDTH)), expected);

    EXPECT_STREQ(Text(panel, IDC_INPUT_WIDTH), "720");
    EXPECT_STREQ(Text(panel, IDC_INPUT_HEIGHT), "576");
    EXPECT_STREQ(Text(panel, IDC_INPUT_FRAME_RATE), "29.97 fps - NTSC");
    input.GetVideoInfo().SetHeight(480); // the object changes: the panel follows
    EXPECT_STREQ(Text(panel, IDC_INPUT_HEIGHT), "480");

    auto* aspect = static_cast<CComboBox*>(panel.GetDlgItem(IDC_INPUT_ASPECT_RATIO));
    aspect->SetCurSel(aspect->FindStringExact(-1, "4 x 3 - TV"));
    // A text that is not in the list gives index -1, which clears the selection; stopping here
    // keeps the next message from testing an empty choice.
    ASSERT_GE(aspect->GetCurSel(), 0);
    // SetCurSel sends no CBN_SELCHANGE, so the panel is told by hand, with the control id and code
    // packed into WPARAM as Windows does.
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INPUT_ASPECT_RATIO, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(aspect->m_hWnd));
    EXPECT_DOUBLE_EQ(input.GetVideoInfo().GetAspectRatio(), 4.0 / 3.0);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INPUT_RESET_ASPECT, BN_CLICKED),
                      reinterpret_cast<LPARAM>(panel.GetDlgItem(IDC_INPUT_RESET_ASPECT)->m_hWnd));
    // Reset goes back to the original ratio given in SetUp, 16:9, not to the last value shown.
    EXPECT_DOUBLE_EQ(input.GetVideoInfo().GetAspectRatio(), 16.0 / 9.0);
    bool ok = true;
    EXPECT_STREQ(panel.GetDetailedText(ok), panel.GetController().GetText(ok));
    panel.SetVideoInfo(nullptr);
}

TEST_F(InputPanelTest, TheAudioPanelShowsTheChannelCountWithoutTakingClicks)
{
    CAudioInputPanel panel(nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.SetAudioInfo(&input.GetAudioInfo());
    EXPECT_STREQ(Text(panel, IDC_INPUT_SAMPLE_RATE), "44.1 khz - CD Quality");
    EXPECT_STREQ(Text(panel, IDC_INPUT_RESOLUTION), "8");
    auto* mono = static_cast<CButton*>(panel.GetDlgItem(IDC_MONO));
    auto* stereo = static_cast<CButton*>(panel.GetDlgItem(IDC_STEREO));
    EXPECT_EQ(mono->GetCheck(), BST_CHECKED);
    EXPECT_FALSE(stereo->IsWindowEnabled());
    // The message goes straight to the panel, past the disabled button that would swallow a real
    // click. The count staying at 1 shows that the panel itself does not act on it.
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STEREO, BN_CLICKED),
                      reinterpret_cast<LPARAM>(stereo->m_hWnd));
    EXPECT_EQ(input.GetAudioInfo().GetChannelCount(), 1);
    input.GetAudioInfo().SetChannelCount(2);
    EXPECT_EQ(stereo->GetCheck(), BST_CHECKED);
    panel.SetAudioInfo(nullptr);
}

TEST_F(InputPanelTest, TheTabsSwapThePanelsANullInputEmptiesBothAndResizingFitsBoth)
{
    CInputPanel panel(nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.ShowWindow(SW_SHOW);
    panel.SetVideoInput(&input);
    CVideoInputPanel& video = panel.GetVideoInputPanel();
    CAudioInputPanel& audio = panel.GetAudioInputPanel();
    EXPECT_EQ(panel.GetTabCtrl().GetItemCount(), 2);
    EXPECT_TRUE(video.IsWindowVisible());
    EXPECT_FALSE(audio.IsWindowVisible());
    EXPECT_STREQ(Text(video, IDC_INPUT_WIDTH), "720");
    const QImage videoTab = Shot(panel, "input-video-tab");

    SelectTab(panel, panel.GetTabCtrl(), 1);
    EXPECT_FALSE(video.IsWindowVisible());
    EXPECT_TRUE(audio.IsWindowVisible());
    EXPECT_STREQ(Text(audio, IDC_INPUT_SAMPLE_RATE), "44.1 khz - CD Quality");
    // Visibility flags alone would not show that the new tab was really painted, so the two
    // pictures must differ.
    EXPECT_NE(Shot(panel, "input-audio-tab"), videoTab);

    panel.MoveWindow(0, 0, 240, 400, TRUE);
    CRect display;
    panel.GetTabCtrl().GetClientRect(&display);
    EXPECT_EQ(display.Width(), 240);
    // With FALSE the message turns the control's whole rectangle into the area inside the tabs,
    // where the two panels belong.
    panel.GetTabCtrl().SendMessage(TCM_ADJUSTRECT, FALSE,
                                   reinterpret_cast<LPARAM>(static_cast<RECT*>(&display)));
    EXPECT_EQ(InParent(&video), display); // the hidden tab too
    EXPECT_EQ(InParent(&audio), display);

    panel.SetVideoInput(nullptr);
    EXPECT_STREQ(Text(video, IDC_INPUT_WIDTH), "");
    EXPECT_STREQ(Text(audio, IDC_INPUT_SAMPLE_RATE), "");
    // The input still exists and still changes; the field staying empty shows that the panel has
    // stopped listening to it.
    input.GetVideoInfo().SetWidth(640); // detached
    EXPECT_STREQ(Text(video, IDC_INPUT_WIDTH), "");
}

} // namespace
