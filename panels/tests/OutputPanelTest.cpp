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
#include "panels/COutputPanels.h"
#include "panels/PanelsResource.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/user/CommonControls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "platform/user/WindowImage.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

class OutputPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        system = graphtest::MakeUnprobedSystem();
        CVideoCompressor* packer = system->CreateVideoCompressor("Picture Packer", 0);
        // Both compressors must support the file types used by the tests, or the codec names set
        // below could be replaced when a panel is bound.
        packer->SetMuxSupport(kMuxSupported, kSplitterAvi);
        CAudioCompressor* pcm = system->CreateAudioCompressor("PCM");
        pcm->SetMuxSupport(kMuxSupported, kSplitterAvi);
        pcm->SetMuxSupport(kMuxSupported, kSplitterWav);
        pcm->AddSetting(new CAudioCompressorSetting(44100, 2, 16, 1411200));

        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Output", WS_POPUP, CRect(0, 0, 600, 520)));
        frame->ShowWindow(SW_SHOW);

        type.SetSplitterType(kSplitterAvi);
        type.GetVideoCodec().SetDisplayName("Picture Packer");
        type.GetVideoOutput().SetKeepSize(false);
        type.GetVideoOutput().SetWidth(720);
        type.GetVideoOutput().SetHeight(480);
        type.GetAudioCodec().SetDisplayName("PCM");
        type.GetAudioCodec().SetSampleRate(44100);
        type.GetAudioCodec().SetChannelCount(2);
        // The input is 320 wide and the output 720, so a width field tells which of the two
        // objects it is bound to.
        input.GetVideoInfo().SetWidth(320);
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        // The system is released last, after the windows are gone and their remaining messages
        // have been drained.
        system.reset();
    }
    static CRect InParent(CWnd* window)
    {
        CRect rect;
        UWindowsUtils::GetInParentRect(window, &rect);
        return rect;
    }
    // Gives the area inside the tabs: TCM_ADJUSTRECT with FALSE shrinks the control's client
    // rectangle by the tab strip and borders.
    static CRect DisplayArea(CTabCtrl& tab)
    {
        CRect display;
        tab.GetClientRect(&display);
        tab.SendMessage(TCM_ADJUSTRECT, FALSE,
                        reinterpret_cast<LPARAM>(static_cast<RECT*>(&display)));
        return display;
    }
    // Picks an entry by its exact text and then sends the CBN_SELCHANGE that SetCurSel leaves out.
    // The assertion ends only this helper, not the calling test, so after a missing entry the
    // caller carries on with its own checks.
    static void Choose(CWnd& panel, CComboBox& combo, const char* text)
    {
        combo.SetCurSel(combo.FindStringExact(-1, text));
        ASSERT_GE(combo.GetCurSel(), 0) << text;
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(combo.m_hWnd));
    }
    static void SelectTab(CWnd& panel, CTabCtrl& tab, int index)
    {
        tab.SetCurSel(index);
        // TCN_SELCHANGE is not raised for a selection made from code, so the panel would go on
        // showing the old page without this message.
        NMHDR header{tab.m_hWnd, static_cast<UINT_PTR>(tab.GetDlgCtrlID()), TCN_SELCHANGE};
        panel.SendMessage(WM_NOTIFY, tab.GetDlgCtrlID(), reinterpret_cast<LPARAM>(&header));
    }
    static QImage Shot(CWnd& panel, const char* name)
    {
        QImage shot = RenderWindowToImage(panel.m_hWnd);
        if (const char* keep = std::getenv("LUMETRA_SCREENSHOT_DIR"))
            shot.save(QString::fromStdString(std::string(keep) + "/" + name + ".png"), "PNG");
        return shot;
    }

    graphtest::StCom com;
    std::unique_ptr<CDirectShowSystem> system;
    CFrameWnd* frame = nullptr;
    CVideoType type;
    CVideoInput input;
};

TEST_F(OutputPanelTest, WindowsMediaTakesTheTabsPlaceAndTheTabSelectionSurvives)
{
    COutputPanel panel(nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.ShowWindow(SW_SHOW);
    panel.SetVideoType(&type);
    EXPECT_EQ(panel.GetFileTypeCombo().GetCount(), 2);
    EXPECT_TRUE(panel.GetVideoCodecPanel().IsWindowVisible());
    EXPECT_FALSE(panel.GetWindowsMediaPanel().IsWindowVisible());
    // The codec panel is bound to the type: its width field shows the output's.
    CString width;
    panel.GetVideoCodecPanel().GetDlgItem(IDC_WIDTH)->GetWindowText(width);
    EXPECT_STREQ(width, "720");

    SelectTab(panel, panel.GetTabCtrl(), 1);
    EXPECT_TRUE(panel.GetAudioCodecPanel().IsWindowVisible());
    EXPECT_FALSE(panel.GetVideoCodecPanel().IsWindowVisible());
    const QImage audioTab = Shot(panel, "output-audio-tab");

    Choose(panel, panel.GetFileTypeCombo(), "WMV - Windows Media Video");
    EXPECT_EQ(type.GetSplitterType(), kSplitterWindowsMedia);
    EXPECT_FALSE(panel.GetTabCtrl().IsWindowVisible());
    EXPECT_FALSE(panel.GetAudioCodecPanel().IsWindowVisible());
    EXPECT_TRUE(panel.GetWindowsMediaPanel().IsWindowVisible());
    // The Windows Media panel covers the whole tab control, strip included, and not just the
    // display area within it, because the tabs are hidden at the same time.
    EXPECT_EQ(InParent(&panel.GetWindowsMediaPanel()), InParent(&panel.GetTabCtrl()));
    EXPECT_NE(Shot(panel, "output-windows-media"), audioTab);

    type.SetSplitterType(kSplitterAvi); // from elsewhere: the panel follows the type
    EXPECT_TRUE(panel.GetTabCtrl().IsWindowVisible());
    EXPECT_TRUE(panel.GetAudioCodecPanel().IsWindowVisible());
    // The audio tab was selected before the detour through Windows Media; hiding the control has
    // not reset its index to 0.
    EXPECT_EQ(panel.GetTabCtrl().GetCurSel(), 1);

    type.SetSplitterType(kSplitterMpeg1); // neither layout: what shows stays
    // The audio page was showing before this type was set, and it is still there afterwards.
    EXPECT_TRUE(panel.GetAudioCodecPanel().IsWindowVisible());
    EXPECT_FALSE(panel.GetWindowsMediaPanel().IsWindowVisible());

    // Resizing keeps the tabs' top below the list and fills the rest, codec panels included.
    const CRect before = InParent(&panel.GetTabCtrl());
    panel.MoveWindow(0, 0, 400, 500, TRUE);
    const CRect after = InParent(&panel.GetTabCtrl());
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.Width(), 400);
    // The panel is 500 high, so the tab control reaches down to its lower edge while its top stays
    // put.
    EXPECT_EQ(after.bottom, 500);
    // Both panels measured here are hidden, one by the file type and the other by the selected
    // tab. They are resized all the same, so they have the right place when they next appear.
    EXPECT_EQ(InParent(&panel.GetWindowsMediaPanel()), after);
    EXPECT_EQ(InParent(&panel.GetVideoCodecPanel()), DisplayArea(panel.GetTabCtrl()));

    panel.SetVideoType(nullptr);
    // The type would bring up the Windows Media panel if it were still bound, as it did earlier in
    // this test.
    type.SetSplitterType(kSplitterWindowsMedia); // no longer watched
    EXPECT_FALSE(panel.GetWindowsMediaPanel().IsWindowVisible());
}

TEST_F(OutputPanelTest, TheAudioOutputPanelSwapsTheCodecAreaForWindowsMedia)
{
    CAudioOutputPanel panel(kApplicationId, nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.ShowWindow(SW_SHOW);
    // The type is WAV before it is bound, so the panel has to take its first layout from the type
    // and not from a choice in its list.
    type.SetSplitterType(kSplitterWav);
    panel.SetVideoType(&type);
    CComboBox& fileType = panel.GetFileTypeCombo();
    EXPECT_EQ(fileType.GetCount(), 4);
    EXPECT_TRUE(panel.GetAudioCodecPanel().IsWindowVisible());
    EXPECT_FALSE(panel.GetWindowsMediaPanel().IsWindowVisible());
    CRect area(0, 27, 109, 27 + 175);
    // The area is written in dialog units, from 27 down to 27 + 175 = 202, and becomes pixels
    // through the panel's own font.
    MapDialogRect(panel.m_hWnd, &area);
    EXPECT_EQ(InParent(&panel.GetAudioCodecPanel()), area);

    Choose(panel, fileType, "WMA - Windows Media Audio");
    EXPECT_EQ(type.GetSplitterType(), kSplitterWindowsMedia);
    EXPECT_FALSE(panel.GetAudioCodecPanel().IsWindowVisible());
    EXPECT_TRUE(panel.GetWindowsMediaPanel().IsWindowVisible());
    // Windows Media gets exactly the rectangle that the codec panel had.
    EXPECT_EQ(InParent(&panel.GetWindowsMediaPanel()), area);
    Shot(panel, "audio-output-windows-media");
    bool ok = true;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0
    // means that the text begins with WMA.
    EXPECT_EQ(std::string(panel.GetDetailedText(ok)).rfind("WMA", 0), 0u);
    panel.SetVideoType(nullptr);

    CAudioOutputPanel wide(102, nullptr); // the wide layout: the list beside its caption
    ASSERT_TRUE(wide.CreateInWindow(frame));
    CRect combo(50, 0, 50 + 89, 92);
    MapDialogRect(wide.m_hWnd, &combo);
    EXPECT_EQ(InParent(&wide.GetFileTypeCombo()).left, combo.left);
    // Only the left edge and width are compared. The height given for a drop-down combo includes
    // its opened list, so it would not match that of the closed window.
    EXPECT_EQ(InParent(&wide.GetFileTypeCombo()).Width(), combo.Width());
}

TEST_F(OutputPanelTest, TheConvertPanelSwapsInputAndOutputAndResizesBoth)
{
    CVideoConvertPanel panel(nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.ShowWindow(SW_SHOW);
    panel.SetVideoInput(&input);
    panel.SetVideoType(&type);
    EXPECT_TRUE(panel.GetInputPanel().IsWindowVisible());
    EXPECT_FALSE(panel.GetOutputPanel().IsWindowVisible());
    CString width;
    // Reaches through two levels, since the binding must pass from the convert panel to the input
    // panel and on to its video page.
    panel.GetInputPanel().GetVideoInputPanel().GetDlgItem(IDC_INPUT_WIDTH)->GetWindowText(width);
    EXPECT_STREQ(width, "320");

    SelectTab(panel, panel.GetTabCtrl(), 1);
    EXPECT_FALSE(panel.GetInputPanel().IsWindowVisible());
    EXPECT_TRUE(panel.GetOutputPanel().IsWindowVisible());
    // The output panel's own inner tab decides this; being shown by the outer tab must not disturb
    // it.
    EXPECT_TRUE(panel.GetOutputPanel().GetVideoCodecPanel().IsWindowVisible());
    Shot(panel, "convert-output-tab");

    panel.MoveWindow(0, 0, 420, 480, TRUE);
    CRect tab;
    panel.GetTabCtrl().GetClientRect(&tab);
    EXPECT_EQ(tab.Width(), 420);
    EXPECT_EQ(tab.Height(), 480);
    const CRect display = DisplayArea(panel.GetTabCtrl());
    EXPECT_EQ(InParent(&panel.GetInputPanel()), display); // the hidden one too
    EXPECT_EQ(InParent(&panel.GetOutputPanel()), display);
    CRect inner;
    panel.GetInputPanel().GetTabCtrl().GetClientRect(&inner);
    // The resize travels on inward: the input panel, though hidden, has stretched its own tab
    // control to the new width.
    EXPECT_EQ(inner.Width(), display.Width());
    panel.SetVideoType(nullptr);
    panel.SetVideoInput(nullptr);
}

} // namespace
