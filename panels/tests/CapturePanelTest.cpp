/*
 * Drives the capture and slide panels as real windows inside the fixture's frame and checks that
 * panel and model follow each other. A test opens a panel, hands it a model object, then sends the
 * commands a user's click or choice would cause and reads the model; in the other direction it
 * calls the model's setters and reads the controls. Message boxes and dialogs are answered by a
 * scoped handler, so none of them waits for a user. Tests that gave a panel a model take it away
 * again with a null pointer before they end.
 */
#include "panels/CCapturePanels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/UWindowsUtils.h"
#include "graph/system/CDirectShowSystem.h"
#include "media/CAudioSource.h"
#include "media/CScreenInput.h"
#include "media/CScreenRecorderSetting.h"
#include "media/CSlideInfo.h"
#include "media/CSlideShow.h"
#include "media/CVideoSource.h"
#include "panels/PanelsResource.h"
#include "panels/tests/ControllerFixture.h"
#include "testsupport/graph/GraphTestSupport.h"

namespace {

// Answers message boxes and the desktop dialog, and counts what was asked.
class ModalCounter {
public:
    // Message boxes are answered with IDOK whatever the argument is; dialogAnswer applies to
    // dialogs alone. Any other kind of request is declined with false and not counted. The handler
    // keeps a pointer to this object, so the object must stay where it was built.
    explicit ModalCounter(INT_PTR dialogAnswer = IDCANCEL)
        : mScope([this, dialogAnswer](CModalRequest& request, INT_PTR* result) {
              if (request.kind == EModalKind::MessageBox)
                  texts.push_back(request.text);
              else if (request.kind == EModalKind::DialogBox)
                  ++dialogs;
              else
                  return false;
              *result = request.kind == EModalKind::MessageBox ? IDOK : dialogAnswer;
              return true;
          })
    {}
    std::vector<std::string> texts;
    int dialogs = 0;

private:
    // Declared last so that the handler is installed after the text list and the counter exist and
    // removed before they are destroyed.
    CScopedModalAnswerer mScope;
};

class CapturePanelTest : public ControllerFixture {
protected:
    void TearDown() override
    {
        // Takes the messages still queued for this thread and drops them without dispatching, so
        // that nothing posted during one test is delivered in the next.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
        ControllerFixture::TearDown();
    }
    // Returns void because ASSERT_TRUE demands it. A failed assertion leaves this helper, not the
    // test that called it.
    template <typename TPanel>
    void Open(TPanel& panel)
    {
        ASSERT_TRUE(panel.CreateInWindow(frame));
        panel.ShowWindow(SW_SHOW);
    }
    // SetCheck changes the button without telling its parent, so the click notice is sent by hand,
    // with the id in the low word and BN_CLICKED in the high word. The state is set first, so that
    // the panel finds the button as it would be after a real click. SendMessage returns only when
    // the panel has handled it, and the model can be checked at once.
    static void Click(CWnd& panel, int id, bool checked)
    {
        auto* button = static_cast<CButton*>(panel.GetDlgItem(id));
        button->SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(button->m_hWnd));
    }
    // Searching from -1 covers the list from its first entry, and a missing text gives a negative
    // index, which the assertion reports by name. SetCurSel sends no CBN_SELCHANGE, so the notice
    // follows by hand.
    static void Choose(CWnd& panel, int id, const char* text)
    {
        auto* combo = static_cast<CComboBox*>(panel.GetDlgItem(id));
        ASSERT_GE(combo->FindStringExact(-1, text), 0) << text;
        combo->SetCurSel(combo->FindStringExact(-1, text));
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(combo->m_hWnd));
    }
    static int Check(CWnd& panel, int id)
    {
        return static_cast<CButton*>(panel.GetDlgItem(id))->GetCheck();
    }
    static CString Chosen(CWnd& panel, int id)
    {
        return Selected(*static_cast<CComboBox*>(panel.GetDlgItem(id)));
    }
    static CString Field(CWnd& panel, int id) { return Text(*panel.GetDlgItem(id)); }
    static void Type(CWnd& panel, int id, const char* text)
    {
        // The checked cast makes a control of another class fail the test here instead of being
        // used as an entry field.
        auto* field = dynamic_cast<CEntryField*>(panel.GetDlgItem(id));
        ASSERT_NE(field, nullptr);
        Commit(*field, text);
    }
};

TEST_F(CapturePanelTest, TheHotKeyPanelMirrorsItsKeyAndRefusesTheSettingsOtherKeys)
{
    CScreenRecorderSetting setting;
    CHotKey& record = setting.GetHotKey(0);
    CHotKeyPanel panel(nullptr);
    Open(panel);
    // The rivals are the setting's other two keys; the edited key itself is not among them.
    panel.SetRivals({&setting.GetHotKey(1), &setting.GetHotKey(2)});
    panel.SetHotKey(&record);
    panel.SetLabel("Record");

    record.SetCtl(true);
    record.SetAlt(true);
    record.SetShift(false);
    record.SetKeyCode(0x78); // F9
    EXPECT_EQ(Check(panel, IDC_HOT_KEY_CTL), BST_CHECKED);
    EXPECT_EQ(Check(panel, IDC_HOT_KEY_SHIFT), BST_UNCHECKED);
    EXPECT_STREQ(Chosen(panel, IDC_HOT_KEY_CODE), "F9");
    bool ok = true;
    EXPECT_STREQ(panel.GetDetailedText(ok), "Record Ctl-Alt-F9");
    EXPECT_TRUE(ok);

    // Counts from here on. Adding Shift and moving to F10 gives a combination that neither rival
    // holds, so no message may appear.
    ModalCounter answers;
    Click(panel, IDC_HOT_KEY_SHIFT, true);
    EXPECT_TRUE(record.GetShift());
    Choose(panel, IDC_HOT_KEY_CODE, "F10");
    EXPECT_EQ(record.GetKeyCode(), 0x79);
    EXPECT_TRUE(answers.texts.empty());

    // The same combination as another key of the setting is refused and the key shown again.
    CHotKey& other = setting.GetHotKey(1);
    // The edited key is Ctl-Alt-Shift-F10 by now. The rival gets the same three modifiers with
    // F11, so choosing F11 makes the two identical. The refusal has to leave 0x79 in the model,
    // put the list back to F10 and show exactly one message.
    other.SetCtl(true);
    other.SetAlt(true);
    other.SetShift(true);
    other.SetKeyCode(0x7A); // F11
    Choose(panel, IDC_HOT_KEY_CODE, "F11");
    EXPECT_EQ(record.GetKeyCode(), 0x79);
    EXPECT_STREQ(Chosen(panel, IDC_HOT_KEY_CODE), "F10");
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], CHotKeyController::kCollisionText);

    panel.Disable();
    EXPECT_FALSE(panel.GetDlgItem(IDC_HOT_KEY_CODE)->IsWindowEnabled());
    panel.Enable();
    EXPECT_TRUE(panel.GetDlgItem(IDC_HOT_KEY_CODE)->IsWindowEnabled());
    panel.SetHotKey(nullptr);
}

// Adds the DirectShow system that exists while the source panels are tested.
class SourcePanelTest : public CapturePanelTest {
protected:
    void SetUp() override
    {
        CapturePanelTest::SetUp();
        system = graphtest::MakeUnprobedSystem();
    }
    void TearDown() override
    {
        // Released before the base class tears down the rest; com, a member, lives until the
        // fixture itself is destroyed.
        system.reset();
        CapturePanelTest::TearDown();
    }
    graphtest::StCom com;
    std::unique_ptr<CDirectShowSystem> system;
};

TEST_F(SourcePanelTest, TheAudioSourcePanelCommitsTheVolumeWhenTheSliderIsReleased)
{
    CAudioSource source;
    source.SetAutoVolume(true);
    source.SetVolume(40);
    CAudioSourcePanel panel(0, nullptr);
    Open(panel);
    panel.SetAudioSource(&source);
    EXPECT_EQ(Check(panel, IDC_AUTO_VOLUME), BST_CHECKED);

    Click(panel, IDC_MANUAL_VOLUME, true);
    EXPECT_FALSE(source.GetAutoVolume());
    EXPECT_EQ(Check(panel, IDC_AUTO_VOLUME), BST_UNCHECKED);

    auto* slider = static_cast<CSliderCtrl*>(panel.GetDlgItem(IDC_VOLUME));
    EXPECT_EQ(slider->GetPos(), 40);
    // Moving the thumb from code sends the panel no notice, which matches a drag in progress: the
    // source keeps 40 until the release is reported.
    slider->SetPos(75); // dragging
    EXPECT_EQ(source.GetVolume(), 40);
    // The release arrives as WM_NOTIFY with NM_RELEASEDCAPTURE, and only then does the panel store
    // the slider's 75 in the source.
    NMHDR header{slider->m_hWnd, static_cast<UINT_PTR>(IDC_VOLUME),
                 static_cast<UINT>(NM_RELEASEDCAPTURE)};
    panel.SendMessage(WM_NOTIFY, IDC_VOLUME, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(source.GetVolume(), 75);
    source.SetVolume(10);
    EXPECT_EQ(slider->GetPos(), 10);

    Click(panel, IDC_AUTO_VOLUME, true);
    EXPECT_TRUE(source.GetAutoVolume());
    panel.SetAudioSource(nullptr);
}

TEST_F(SourcePanelTest, TheVideoSourcePanelMirrorsTheAudioSwitch)
{
    CVideoSource source;
    CVideoSourcePanel panel(nullptr);
    Open(panel);
    panel.SetVideoSource(&source);
    // The starting state is read rather than assumed, so the test holds for either default. The
    // switch is flipped through the panel and then back through the model.
    const bool before = source.GetCaptureAudio();
    EXPECT_EQ(Check(panel, IDC_CAPTURE_AUDIO), before ? BST_CHECKED : BST_UNCHECKED);
    Click(panel, IDC_CAPTURE_AUDIO, !before);
    EXPECT_EQ(source.GetCaptureAudio(), !before);
    source.SetCaptureAudio(before);
    EXPECT_EQ(Check(panel, IDC_CAPTURE_AUDIO), before ? BST_CHECKED : BST_UNCHECKED);
    panel.SetVideoSource(nullptr);
}

TEST_F(CapturePanelTest, TheScreenPanelEditsTheRectangleAndPicksOnlyWhereTheModeAllows)
{
    CScreenInput input;
    input.SetCapture(kCaptureRectangle);
    input.SetX(12);
    input.SetY(34);
    input.SetWidth(320);
    input.SetHeight(240);
    CScreenInputPanel panel(nullptr);
    Open(panel);
    panel.SetScreenInput(&input);

    // The field beside "X:" is the left, the one beside "Y:" the top.
    EXPECT_STREQ(Field(panel, IDC_X_LABEL), "X:");
    EXPECT_STREQ(Field(panel, IDC_X), "12");
    EXPECT_STREQ(Field(panel, IDC_Y), "34");
    Type(panel, IDC_X, "50");
    Type(panel, IDC_Y, "60");
    EXPECT_EQ(input.GetX(), 50);
    EXPECT_EQ(input.GetY(), 60);
    input.SetWidth(400);
    EXPECT_STREQ(Field(panel, IDC_WIDTH), "400");

    Click(panel, IDC_CAPTURE_CURSOR, !input.GetCaptureCursor());
    const bool cursor = input.GetCaptureCursor();
    EXPECT_EQ(Check(panel, IDC_CAPTURE_CURSOR), cursor ? BST_CHECKED : BST_UNCHECKED);
    Click(panel, IDC_CAPTURE_AUDIO, true);
    EXPECT_TRUE(input.GetCaptureAudio());

    // The picker shares the place of "Pick Region...".
    CRect pick, picker;
    // Both rectangles are taken relative to the panel, so equal values mean the same place and the
    // same size.
    UWindowsUtils::GetInParentRect(panel.GetDlgItem(IDC_PICK_REGION), &pick);
    UWindowsUtils::GetInParentRect(panel.GetDlgItem(IDC_WINDOW_PICKER), &picker);
    EXPECT_EQ(picker, pick);

    // Cancelling the desktop dialog leaves the rectangle as it was.
    {
        // The handler lives only within this block, which gives the later attempt a counter of its
        // own.
        ModalCounter answers(IDCANCEL);
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICK_REGION, BN_CLICKED), 0);
        EXPECT_EQ(answers.dialogs, 1);
    }
    EXPECT_EQ(input.GetX(), 50);
    EXPECT_EQ(input.GetY(), 60);
    EXPECT_EQ(input.GetWidth(), 400);
    EXPECT_EQ(input.GetHeight(), 240);

    // The whole screen has nothing to pick.
    Choose(panel, IDC_CAPTURE_MODE, CScreenCaptureController::kCaptureScreenText);
    EXPECT_EQ(input.GetCapture(), kCaptureFullScreen);
    {
        ModalCounter answers(IDOK);
        // The command goes straight to the panel and would arrive even if the button were disabled
        // or hidden. The panel's own handler must therefore decide that full screen mode opens no
        // dialog.
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PICK_REGION, BN_CLICKED), 0);
        EXPECT_EQ(answers.dialogs, 0);
    }
    EXPECT_EQ(input.GetX(), 50);
    bool ok = true;
    EXPECT_STREQ(panel.GetDetailedText(ok), CScreenCaptureController::kCaptureScreenText);

    panel.Disable();
    EXPECT_FALSE(panel.GetDlgItem(IDC_CAPTURE_MODE)->IsWindowEnabled());
    panel.Enable();
    EXPECT_TRUE(panel.GetDlgItem(IDC_CAPTURE_MODE)->IsWindowEnabled());
    panel.SetScreenInput(nullptr);
}

TEST_F(CapturePanelTest, TheSlideInfoPanelMirrorsTheSlideAndTheShowsDuration)
{
    CSlideShow show;
    show.SetSlideDuration(3);
    CSlideInfo slide;
    CSlideInfoPanel panel(nullptr);
    Open(panel);
    panel.SetSlideInfo(&slide);
    panel.SetSlideShow(&show);
    EXPECT_STREQ(Chosen(panel, IDC_SLIDE_DURATION), "3");
    Choose(panel, IDC_SLIDE_DURATION, "5");
    EXPECT_DOUBLE_EQ(show.GetSlideDuration(), 5.0);
    show.SetSlideDuration(8);
    EXPECT_STREQ(Chosen(panel, IDC_SLIDE_DURATION), "8");

    show.GetInputFile().SetFilePath("/music/theme.wav");
    Click(panel, IDC_AUTO_DURATION, true);
    EXPECT_TRUE(show.GetAutoDuration());
    // With automatic duration on, the list of seconds cannot be used.
    EXPECT_FALSE(panel.GetDlgItem(IDC_SLIDE_DURATION)->IsWindowEnabled());
    Click(panel, IDC_MANUAL_DURATION, true);
    EXPECT_FALSE(show.GetAutoDuration());
    EXPECT_EQ(Check(panel, IDC_AUTO_DURATION), BST_UNCHECKED);

    auto* aspect = static_cast<CComboBox*>(panel.GetDlgItem(IDC_ASPECT_RATIO));
    ASSERT_GT(aspect->GetCount(), 1);
    // Takes entry 1, or entry 2 if 1 is already selected, so that the choice below is a real
    // change and the slide's ratio has to differ afterwards.
    const int other = aspect->GetCurSel() == 1 ? 2 : 1;
    CString ratio;
    aspect->GetLBText(other, ratio);
    const double before = slide.GetAspectRatio();
    Choose(panel, IDC_ASPECT_RATIO, ratio);
    EXPECT_NE(slide.GetAspectRatio(), before);
    EXPECT_STREQ(Chosen(panel, IDC_ASPECT_RATIO), ratio);

    panel.SetSlideShow(nullptr);
    panel.SetSlideInfo(nullptr);
}

// No slide show is ever attached: the panel still has its caption and list, while its detailed
// text is empty and reported as not ok.
TEST_F(CapturePanelTest, TheSlideShowPanelIsABareDurationPanel)
{
    CSlideShowPanel panel(nullptr);
    Open(panel);
    EXPECT_STREQ(Field(panel, IDC_SLIDE_DURATION_CAPTION), "Slide Duration");
    EXPECT_NE(panel.GetDlgItem(IDC_SLIDE_DURATION), nullptr);
    bool ok = false;
    EXPECT_STREQ(panel.GetDetailedText(ok), "");
    EXPECT_FALSE(ok);
}

} // namespace
