// Dialogs from the test resource script: modal through the modal hook, modeless, data
// exchange both ways with DDX_Control subclassing, failed exchanges.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "platform/mfc/CControls.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/tests/MfcTestSupport.h"
#include "platform/mfc/tests/data/MfcTestIds.h"
#include "platform/user/ModalHook.h"

namespace {

// Runs a dialog made from a template and follows values from its members to the controls and back.
// DoDataExchange is the one table for both directions: initialisation uses it to fill the
// controls, OK or UpdateData(TRUE) to read them. In the modal tests a CScopedModalAnswerer must be
// in place before DoModal, because its callback plays the user while DoModal is running; the
// results are checked once DoModal has returned. The later tests work on modeless dialogs, sending
// messages to them directly, and follow keys and commands between the dialog and the application
// object.
class CSettingsDialog : public CDialog {
public:
    CSettingsDialog() : CDialog(IDD_SETTINGS) {}
    CString m_name = "first name";
    int m_count = -12;
    // 0.1 has no exact binary form, so the control must show the short text "0.1" and not a long
    // row of digits.
    double m_ratio = 0.1;
    // This value is above the largest signed 32-bit integer, so an exchange passing through int
    // would show a negative number.
    UINT m_limit = 4000000000u;
    int m_enabled = BST_CHECKED;
    CStatic m_preview;
    int initCalls = 0;
    int okCalls = 0;

    BOOL OnInitDialog() override
    {
        ++initCalls;
        // The base class runs the first exchange, which fills the controls and binds m_preview.
        // Without this call the dialog would open with the template's own contents.
        return CDialog::OnInitDialog();
    }
    void OnOK() override
    {
        // Counted before the base class reads the controls, so a press refused for a bad value
        // counts as well.
        ++okCalls;
        CDialog::OnOK();
    }

protected:
    // The direction travels in pDX, so a new member needs one line here and nothing elsewhere. The
    // function runs again on later exchanges, when m_preview is already bound.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_PREVIEW, m_preview);
        DDX_Text(pDX, IDC_NAME, m_name);
        DDX_Text(pDX, IDC_COUNT, m_count);
        DDX_Text(pDX, IDC_RATIO, m_ratio);
        DDX_Text(pDX, IDC_LIMIT, m_limit);
        DDX_Check(pDX, IDC_ENABLED, m_enabled);
    }
};

std::string ItemText(HWND dialog, int id)
{
    // Zeroed first, so a control without text gives an empty string. Text beyond 255 characters
    // would be cut.
    char buffer[256] = {0};
    GetDlgItemTextA(dialog, id, buffer, sizeof(buffer));
    return buffer;
}

void Press(HWND dialog, int id)
{
    // This is the message a clicked button sends its parent: the id in the low word, the
    // notification in the high word, the button's handle in lParam. It is sent and not posted, so
    // the effect can be checked on the next line.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { kttest::EnsureMfcQtApp(); }
};

TEST_F(DialogTest, ModalDialogShowsTheMembersAndTakesTheEditedValuesBackOnOk)
{
    CSettingsDialog dialog;
    std::string shownName, shownCount, shownRatio, shownLimit;
    // 99 is no button state, so the check fails if the callback never ran.
    UINT shownCheck = 99;
    bool previewBound = false;
    CModalRequest seen;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR*) {
        if (request.kind != EModalKind::DialogBox)
            return false;
        // The request is copied because the expectations read it after the callback has returned.
        seen = request;
        HWND d = request.dialog;
        shownName = ItemText(d, IDC_NAME);
        shownCount = ItemText(d, IDC_COUNT);
        shownRatio = ItemText(d, IDC_RATIO);
        shownLimit = ItemText(d, IDC_LIMIT);
        shownCheck = IsDlgButtonChecked(d, IDC_ENABLED);
        // The binding must hold both ways: the member knows the control's handle, and the
        // permanent map leads from that handle back to the member.
        previewBound = dialog.m_preview.m_hWnd == GetDlgItem(d, IDC_PREVIEW) &&
                       CWnd::FromHandlePermanent(GetDlgItem(d, IDC_PREVIEW)) == &dialog.m_preview;
        SetDlgItemTextA(d, IDC_NAME, "edited name");
        // The blanks around the number must be skipped, and the number itself is the largest int.
        SetDlgItemTextA(d, IDC_COUNT, " 2147483647 ");
        SetDlgItemTextA(d, IDC_RATIO, "-2.5e-3");
        SetDlgItemTextA(d, IDC_LIMIT, "4294967295");
        CheckDlgButton(d, IDC_ENABLED, BST_UNCHECKED);
        // The result pointer stays untouched: the IDOK that DoModal returns comes from the dialog
        // this press ends.
        Press(d, IDOK);
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(seen.templateId, static_cast<UINT>(IDD_SETTINGS));
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_EQ(dialog.okCalls, 1);
    EXPECT_EQ(shownName, "first name");
    EXPECT_EQ(shownCount, "-12");
    EXPECT_EQ(shownRatio, "0.1");
    EXPECT_EQ(shownLimit, "4000000000");
    EXPECT_EQ(shownCheck, static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(previewBound) << "DDX_Control subclasses the template's control into the member";
    EXPECT_STREQ(dialog.m_name, "edited name");
    EXPECT_EQ(dialog.m_count, 2147483647);
    EXPECT_DOUBLE_EQ(dialog.m_ratio, -2.5e-3);
    EXPECT_EQ(dialog.m_limit, 4294967295u);
    EXPECT_EQ(dialog.m_enabled, BST_UNCHECKED);
    EXPECT_EQ(dialog.m_hWnd, nullptr) << "the modal dialog is gone after DoModal";
    EXPECT_EQ(dialog.m_preview.m_hWnd, nullptr) << "its subclassed control let go with it";
}

TEST_F(DialogTest, NumbersAreWrittenAndReadInTheCLocaleWhateverTheProcessLocale)
{
    // Any installed locale with a decimal comma; the exchange must not depend on it.
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : commaLocales)
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    CSettingsDialog dialog;
    // With a decimal comma in force, a locale-dependent exchange would show 1234,5 and would stop
    // reading "0.25" after the zero.
    dialog.m_ratio = 1234.5;
    std::string shown;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR*) {
        if (request.kind != EModalKind::DialogBox)
            return false;
        shown = ItemText(request.dialog, IDC_RATIO);
        SetDlgItemTextA(request.dialog, IDC_RATIO, "0.25");
        Press(request.dialog, IDOK);
        return true;
    });
    const INT_PTR result = dialog.DoModal();
    // The locale belongs to the whole process, so it is put back at once, before the checks.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown, "1234.5");
    EXPECT_DOUBLE_EQ(dialog.m_ratio, 0.25);
    if (!switched)
        std::printf("no decimal-comma locale installed: checked in the C locale only\n");
}

TEST_F(DialogTest, AValueThatDoesNotParseKeepsTheDialogOpenAndTellsTheUser)
{
    struct Case {
        int id;
        const char* text;
        const char* prompt;
    };
    // The limits are missed by one: 2147483648 is one above the largest int and 4294967296 one
    // above the largest 32-bit unsigned value. Empty text is refused and not read as zero, and
    // "nan" is refused although strtod would accept it.
    const Case cases[] = {
        {IDC_COUNT, "12x", kAfxPromptInteger},
        {IDC_COUNT, "2147483648", kAfxPromptInteger},
        {IDC_COUNT, "", kAfxPromptInteger},
        {IDC_LIMIT, "-1", kAfxPromptUnsigned},
        {IDC_LIMIT, "4294967296", kAfxPromptUnsigned},
        {IDC_RATIO, "1,5", kAfxPromptNumber},
        {IDC_RATIO, "nan", kAfxPromptNumber},
    };
    for (const Case& c : cases) {
        CSettingsDialog dialog;
        const int countBefore = dialog.m_count;
        std::vector<std::string> prompts;
        bool stillOpen = false;
        // The callback is entered again from within itself: the first press fails to parse, the
        // exchange raises a message box, and that request arrives here while the dialog's own is
        // still being answered.
        CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
            if (request.kind == EModalKind::MessageBox) {
                prompts.push_back(request.text);
                *result = IDOK;
                return true;
            }
            HWND d = request.dialog;
            SetDlgItemTextA(d, c.id, c.text);
            Press(d, IDOK);
            // This has to be read between the two presses, since the second one ends the dialog.
            stillOpen = !IsDialogEnded(d, nullptr);
            // "7" is valid as int, unsigned and double, so one good value serves for all the
            // cases.
            SetDlgItemTextA(d, c.id, "7");
            Press(d, IDOK);
            return true;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.text;
        EXPECT_TRUE(stillOpen) << c.text;
        EXPECT_EQ(prompts, std::vector<std::string>{c.prompt}) << c.text;
        EXPECT_EQ(dialog.okCalls, 2);
        // In the other cases the count control still shows -12, and the successful exchange reads
        // the same number back.
        if (c.id == IDC_COUNT)
            EXPECT_EQ(dialog.m_count, 7);
        else
            EXPECT_EQ(dialog.m_count, countBefore);
    }
}

TEST_F(DialogTest, CancelLeavesTheMembersAndMissingTemplatesFail)
{
    CSettingsDialog dialog;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR*) {
        SetDlgItemTextA(request.dialog, IDC_NAME, "never taken");
        SendMessageA(request.dialog, WM_CLOSE, 0, 0); // the close box is Cancel
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancelling ends the dialog without an exchange, so the text typed into the control is
    // dropped with its window.
    EXPECT_STREQ(dialog.m_name, "first name");
    CDialog missing(IDD_MISSING);
    // -1 is no button id, which lets a caller tell a dialog that could not be created from one
    // that was cancelled.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.Create(IDD_MISSING));
}

TEST_F(DialogTest, ModelessDialogRunsItsInitialisationAndStaysUntilDestroyed)
{
    CSettingsDialog dialog;
    dialog.m_name = "modeless";
    ASSERT_TRUE(dialog.Create(IDD_SETTINGS));
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_NAME), "modeless");
    EXPECT_NE(dialog.m_preview.m_hWnd, nullptr);
    SetDlgItemTextA(dialog.m_hWnd, IDC_COUNT, "31");
    // The typed text reaches the member only through an exchange, and with no OK pressed the test
    // has to ask for it.
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_count, 31);
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_preview.m_hWnd, nullptr);
}

} // namespace

namespace {

TEST_F(DialogTest, WithoutAParentTheMainWindowOwnsTheModalDialog)
{
    CWinApp app("Owner Test");
    // A frame deletes itself when its window is destroyed, so it must come from new and must not
    // be used after DestroyWindow.
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    HWND owner = nullptr;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        owner = request.owner;
        *result = IDCANCEL;
        return true;
    });
    CSettingsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(owner, frame->m_hWnd);
    frame->DestroyWindow();
    MSG msg;
    // Destroying the main window makes MFC post a quit message. The queue belongs to the thread
    // and outlives the test, so it is emptied here.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

} // namespace

namespace {

// A panel-like dialog: Enter and Escape reach OnOK and OnCancel, which keep it open.
class CKeyPanel : public CSettingsDialog {
public:
    int cancelCalls = 0;
    void OnOK() override { ++okCalls; }
    void OnCancel() override { ++cancelCalls; }
};

TEST_F(DialogTest, EnterAndEscapeInAModelessDialogReachOnOkAndOnCancel)
{
    CWinApp app("Keys Test");
    CKeyPanel panel;
    ASSERT_TRUE(panel.Create(IDD_SETTINGS));
    // The application offers a message to the windows from its target up to the main window. As
    // main window, the panel gets to see keys meant for its edit control.
    app.m_pMainWnd = &panel;
    HWND edit = GetDlgItem(panel.m_hWnd, IDC_NAME);
    for (WPARAM key : {WPARAM{0x0D} /* VK_RETURN */, WPARAM{0x1B} /* VK_ESCAPE */}) {
        MSG msg{edit, WM_KEYDOWN, key, 0, 0, POINT{0, 0}};
        // TRUE means the key has been used up, so a message loop would not pass it on to the edit
        // control.
        EXPECT_TRUE(app.PreTranslateMessage(&msg)) << key;
    }
    EXPECT_EQ(panel.okCalls, 1);
    EXPECT_EQ(panel.cancelCalls, 1);
    EXPECT_TRUE(IsWindow(panel.m_hWnd));
    MSG other{edit, WM_MOUSEMOVE, 0, 0, 0, POINT{0, 0}};
    EXPECT_FALSE(app.PreTranslateMessage(&other)) << "only keys are the dialog's";
    // Cleared first, so that the end of the panel is not taken for the end of the main window,
    // which would post a quit message.
    app.m_pMainWnd = nullptr;
    panel.DestroyWindow();
}

} // namespace

namespace {

class CCommandApp : public CWinApp {
public:
    CCommandApp() : CWinApp("Route Test") {}
    int gamma = 0;

protected:
    void OnGamma() { ++gamma; }
    DECLARE_MESSAGE_MAP()
};

// The three ids share one handler, so the counter also gives away a command that should have
// stopped at the dialog.
BEGIN_MESSAGE_MAP(CCommandApp, CWinApp)
    ON_COMMAND(ID_CMD_GAMMA, OnGamma)
    ON_COMMAND(IDC_NAME, OnGamma)
    ON_COMMAND(0xF060, OnGamma)
END_MESSAGE_MAP()

TEST_F(DialogTest, CommandsADialogDoesNotHandleGoOnToTheApplicationButControlIdsDoNot)
{
    CCommandApp app;
    CSettingsDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SETTINGS));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_GAMMA, 0), 0);
    EXPECT_EQ(app.gamma, 1);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NAME, 0), 0);
    EXPECT_EQ(app.gamma, 1) << "a control's id is the dialog's alone";
    // OnCmdMsg is called directly to see its answer: FALSE although the application has an entry
    // for this id.
    EXPECT_FALSE(dialog.OnCmdMsg(0xF060, CN_COMMAND, nullptr, nullptr)) << "system commands stay";
    EXPECT_EQ(app.gamma, 1);
    dialog.DestroyWindow();
}

} // namespace
