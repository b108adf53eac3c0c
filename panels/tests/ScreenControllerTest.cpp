/*
 * Checks that the screen capture and recorder controllers keep a model and its controls in step in
 * both directions. The fixture makes the controls, hands them to the controller once, and each
 * test then attaches its own CScreenInput. User actions are imitated by changing a control and
 * calling the matching Enter method, after which the model is read; model setters are called
 * directly and the controls are read. The last test does the same for the recorder, whose audio
 * switch also enables two panels.
 */
#include "panels/CScreenControllers.h"

#include <memory>
#include <string>

#include "panels/tests/ControllerFixture.h"

namespace {

class ScreenControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the controls are made and
        // unbound within its lifetime.
        ControllerFixture::SetUp();
        Make(capture, CBS_DROPDOWNLIST);
        for (CEntryField* field : {&x, &y, &width, &height})
            Make(*field);
        for (CStatic* label : {&xLabel, &yLabel, &widthLabel, &heightLabel, &title})
            Make(*label);
        Make(region, BS_PUSHBUTTON);
        Make(cursor);
        Make(audio);
        picker = std::make_unique<CWindowPicker>();
        // The picker is created without WS_VISIBLE, so it shows only when something makes it
        // visible.
        ASSERT_TRUE(
            picker->CreateEx(0, nullptr, "Finder", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr));
        // Controls and labels are bound before a test attaches a model, so the first attachment
        // can already fill and arrange them.
        controller.SetControls(&capture, &x, &y, &width, &height, &region, picker.get(), &title,
                               &cursor, &audio);
        controller.SetStatics(&xLabel, &yLabel, &widthLabel, &heightLabel);
    }
    void TearDown() override
    {
        controller.SetScreenCapture(nullptr);
        picker->DestroyWindow();
        ControllerFixture::TearDown();
    }
    void Choose(const char* text)
    {
        // SetCurSel sends no selection notification, so the controller's handler is called
        // directly. The -1 makes the search start at the first entry.
        capture.SetCurSel(capture.FindStringExact(-1, text));
        controller.EnterCapture();
    }
    std::string Summary(bool& ok) { return controller.GetText(ok); }

    CComboBox capture;
    CEntryField x, y, width, height;
    CStatic xLabel, yLabel, widthLabel, heightLabel, title;
    CButton region, cursor, audio;
    std::unique_ptr<CWindowPicker> picker;
    CScreenCaptureController controller;
};

TEST_F(ScreenControllerTest, EachModeShowsTheControlsItUses)
{
    CScreenInput input;
    input.SetCapture(kCaptureFullScreen);
    controller.SetScreenCapture(&input);
    EXPECT_EQ(capture.GetCount(), 4);
    EXPECT_STREQ(Selected(capture), "Screen");
    struct Row {
        const char* text;
        EScreenCapture mode;
        bool fields, titleShown, regionShown, pickerShown;
    };
    // Screen is selected at the start and comes again last, so the final row proves that controls
    // shown by the other modes are hidden again.
    const Row rows[] = {
        {"Region", kCaptureRectangle, true, false, true, false},
        {"Window", kCaptureWindow, false, true, false, true},
        {"Cursor Area", kCaptureFollowCursor, true, false, false, false},
        {"Screen", kCaptureFullScreen, false, false, false, false},
    };
    for (const Row& row : rows) {
        Choose(row.text);
        // The streamed text names the failing row, since the same checks run for all four modes.
        EXPECT_EQ(input.GetCapture(), row.mode) << row.text;
        for (CWnd* control : std::initializer_list<CWnd*>{&x, &y, &width, &height, &xLabel, &yLabel,
                                                          &widthLabel, &heightLabel})
            EXPECT_EQ(bool(control->IsWindowVisible()), row.fields) << row.text;
        EXPECT_EQ(bool(title.IsWindowVisible()), row.titleShown) << row.text;
        EXPECT_EQ(bool(region.IsWindowVisible()), row.regionShown) << row.text;
        EXPECT_EQ(bool(picker->IsWindowVisible()), row.pickerShown) << row.text;
    }
    bool ok = true;
    EXPECT_EQ(Summary(ok), "Screen");

    // In Cursor Area the position is not the user's: it reads "N/A" and cannot be typed.
    input.SetX(12);
    input.SetWidth(320);
    input.SetHeight(240);
    input.SetCapture(kCaptureFollowCursor);
    EXPECT_STREQ(Selected(capture), "Cursor Area");
    EXPECT_STREQ(Text(x), "N/A");
    EXPECT_STREQ(Text(y), "N/A");
    EXPECT_FALSE(x.IsWindowEnabled());
    EXPECT_FALSE(y.IsWindowEnabled());
    EXPECT_STREQ(Text(width), "320");
    EXPECT_EQ(Summary(ok), "Cursor - 320 x 240");
    // The 12 set earlier comes back, so showing "N/A" did not overwrite the stored position.
    input.SetCapture(kCaptureRectangle);
    EXPECT_TRUE(x.IsWindowEnabled());
    EXPECT_STREQ(Text(x), "12");
}

TEST_F(ScreenControllerTest, TypedNumbersAreBoundedBeforeTheyAreStored)
{
    CScreenInput input;
    input.SetCapture(kCaptureRectangle);
    input.SetX(5);
    controller.SetScreenCapture(&input);

    Commit(x, "-40");
    // A negative position is raised to 0, and the field is rewritten to show the stored value
    // instead of the typed one.
    EXPECT_EQ(input.GetX(), 0);
    EXPECT_STREQ(Text(x), "0");
    Commit(y, "30");
    EXPECT_EQ(input.GetY(), 30);
    Commit(width, "400");
    EXPECT_EQ(input.GetWidth(), 400);
    Commit(height, "10");
    // The typed 10 is below the smallest height, so 32 is stored and shown.
    EXPECT_EQ(input.GetHeight(), 32);
    EXPECT_STREQ(Text(height), "32");
    // A number past 16 bits would wrap around: it is refused and the stored one shown again.
    Commit(width, "70000");
    EXPECT_EQ(input.GetWidth(), 400);
    EXPECT_STREQ(Text(width), "400");
    bool ok = true;
    // The summary gives edges, not sizes: the right edge is 0 + 400 and the bottom edge is 30 + 32
    // = 62.
    EXPECT_EQ(Summary(ok), "Region - (0, 30, 400, 62)");

    // The model's changes show in the fields.
    input.SetY(44);
    EXPECT_STREQ(Text(y), "44");
    input.SetHeight(100);
    EXPECT_STREQ(Text(height), "100");
}

TEST_F(ScreenControllerTest, TheWindowTitleAndThePickedWindow)
{
    CScreenInput input;
    input.SetCapture(kCaptureWindow);
    controller.SetScreenCapture(&input);
    EXPECT_STREQ(Text(title), "No window selected");
    bool ok = true;
    Summary(ok);
    // Without a window the summary clears the flag, which is how a caller learns that the setting
    // is incomplete.
    EXPECT_FALSE(ok);

    CFrameWnd* named = new CFrameWnd;
    ASSERT_TRUE(named->Create(nullptr, "Notes", WS_OVERLAPPEDWINDOW));
    named->ShowWindow(SW_SHOW);
    input.SetWindow(named->m_hWnd);
    EXPECT_STREQ(Text(title), "Notes");
    ok = true;
    EXPECT_EQ(Summary(ok), "Window - Notes");
    EXPECT_TRUE(ok);
    named->SetWindowText("");
    // Changing the window's title calls no setter on the input, so the controller has to be told
    // to read it again.
    controller.ReflectWindow();
    EXPECT_STREQ(Text(title), "Unnamed window selected");
    named->DestroyWindow();
    // The input was last given the handle of a window that no longer exists, and the controller
    // treats it like no window at all.
    controller.ReflectWindow();
    EXPECT_STREQ(Text(title), "No window selected");

    // A pick from the controller's picker stores what it picked (nothing here).
    input.SetWindow(frame->m_hWnd);
    picker->Broadcast(msgWindowPicked, static_cast<CBroadcaster*>(picker.get()), nullptr);
    // The frame's handle was stored just before, so a null here proves that the pick replaced it.
    EXPECT_EQ(input.GetWindow(), nullptr);
}

TEST_F(ScreenControllerTest, SwitchesFollowTheModelAndTheUser)
{
    CScreenInput input;
    controller.SetScreenCapture(&input);
    // The check box is set to the opposite of the model, so the test holds whatever the model's
    // default is.
    cursor.SetCheck(input.GetCaptureCursor() ? BST_UNCHECKED : BST_CHECKED);
    const bool wanted = !input.GetCaptureCursor();
    controller.EnterCaptureCursor();
    EXPECT_EQ(input.GetCaptureCursor(), wanted);
    // From here the other direction is checked: the model's setter alone must move the check box.
    input.SetCaptureAudio(true);
    EXPECT_EQ(audio.GetCheck(), BST_CHECKED);
    audio.SetCheck(BST_UNCHECKED);
    controller.EnterCaptureAudio();
    EXPECT_FALSE(input.GetCaptureAudio());

    controller.Disable();
    for (CWnd* control :
         std::initializer_list<CWnd*>{&capture, &x, &region, picker.get(), &cursor, &audio})
        EXPECT_FALSE(control->IsWindowEnabled());
    controller.Enable();
    EXPECT_TRUE(capture.IsWindowEnabled());
    EXPECT_TRUE(audio.IsWindowEnabled());
}

// Stands in for the audio panels the recorder's switch enables.
class CTestPanel : public CPanel {
public:
    // The test never creates a window for these panels, so IsEnabled is checked on the panel
    // object alone.
    CTestPanel() : CPanel(0, nullptr) {}
};

TEST_F(ScreenControllerTest, TheRecorderEnablesItsAudioPanelsWhileAudioIsCaptured)
{
    CScreenRecorderSetting setting;
    setting.GetScreenInput().SetCaptureAudio(false);
    CButton minimize;
    Make(minimize);
    CTestPanel first, second;
    CScreenRecorderController recorder;
    recorder.SetRecorderControls(&minimize);
    recorder.SetAudioPanels(&first, &second);
    // The controls and panels are bound first, so attaching the setting brings them in line with
    // it: audio is off, and both panels become disabled.
    recorder.SetScreenRecorder(&setting);
    EXPECT_FALSE(first.IsEnabled());
    EXPECT_FALSE(second.IsEnabled());
    EXPECT_EQ(minimize.GetCheck(), setting.GetMinimizeWhenCapture() ? BST_CHECKED : BST_UNCHECKED);

    setting.GetScreenInput().SetCaptureAudio(true);
    EXPECT_TRUE(first.IsEnabled());
    EXPECT_TRUE(second.IsEnabled());

    minimize.SetCheck(setting.GetMinimizeWhenCapture() ? BST_UNCHECKED : BST_CHECKED);
    const bool wanted = !setting.GetMinimizeWhenCapture();
    recorder.EnterMinimizeWhenCapture();
    EXPECT_EQ(setting.GetMinimizeWhenCapture(), wanted);
    // The value is turned back through the model this time, and the check box has to follow
    // without any call to the recorder.
    setting.SetMinimizeWhenCapture(!wanted);
    EXPECT_EQ(minimize.GetCheck(), wanted ? BST_UNCHECKED : BST_CHECKED);
    recorder.SetScreenRecorder(nullptr);
    setting.GetScreenInput().SetCaptureAudio(false); // no longer heard
    // The panels were enabled before the setting was detached. They stay so, because detaching
    // leaves them alone and the later change no longer reaches the recorder.
    EXPECT_TRUE(first.IsEnabled());
}

} // namespace
