/*
 * Tests the modal prompts by operating their real dialogs. Each prompt blocks inside its call, and
 * while it does, DialogAnswerer runs the test's steps on the dialog window: they read the controls
 * into local variables and then press a button. Once the call returns, the test compares its
 * result with what the steps recorded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "appkit/AppkitResource.h"
#include "appkit/CErrorDialog.h"
#include "appkit/CPrompter.h"
#include "appkit/CRepeatPrompter.h"
#include "appkit/CSelector.h"
#include "platform/user/Controls.h"
#include "platform/user/DialogFunctions.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/ModalHook.h"
#include "platform/user/WindowFunctions.h"
#include "testsupport/QtTestApp.h"

namespace {

// Gives the text of one dialog item, cut to 511 characters by the buffer.
std::string ItemText(HWND dialog, int id)
{
    char buffer[512] = {0};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// Sends the notification a control would send to its dialog, with the control's own handle in
// lParam, so the dialog takes its usual path.
void Command(HWND dialog, int id, WORD code)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Answers every dialog with the given steps, counting the dialogs shown.
class DialogAnswerer {
public:
    explicit DialogAnswerer(std::function<void(HWND)> steps)
        : mScope([this, steps](CModalRequest& request, INT_PTR*) {
              if (request.kind != EModalKind::DialogBox)
                  return false;
              ++shown;
              templateId = request.templateId;
              steps(request.dialog);
              return true;
          })
    {}
    int shown = 0;
    UINT templateId = 0;

private:
    // Declared last, so the counters exist before the hook that writes to them is installed and
    // outlive it. The hook holds this object's address, so the object must stay where it is.
    CScopedModalAnswerer mScope;
};

class PromptersTest : public ::testing::Test {
protected:
    void SetUp() override { kttest::EnsureQtApp(); }
};

TEST_F(PromptersTest, ErrorDialogGivesTrueOnlyThroughItsShownButton)
{
    std::string text;
    // Both start at the opposite of what is expected, so the checks fail if the steps never run.
    bool okVisible = false, frameVisible = true;
    std::string okCaption;
    DialogAnswerer pressOk([&](HWND d) {
        text = ItemText(d, IDC_KT_ERROR_TEXT);
        // Reads the control's own style bit, since IsWindowVisible would also depend on the
        // windows above it.
        okVisible = (GetWindowLongA(GetDlgItem(d, IDOK), GWL_STYLE) & WS_VISIBLE) != 0;
        okCaption = ItemText(d, IDOK);
        frameVisible =
            (GetWindowLongA(GetDlgItem(d, IDC_KT_ERROR_FRAME), GWL_STYLE) & WS_VISIBLE) != 0;
        Command(d, IDOK, BN_CLICKED);
    });
    EXPECT_TRUE(CErrorDialog::Prompt("The codec failed.", "Retry"));
    EXPECT_EQ(pressOk.templateId, static_cast<UINT>(IDD_KT_ERROR));
    EXPECT_EQ(text, "The codec failed.");
    EXPECT_TRUE(okVisible);
    EXPECT_EQ(okCaption, "Retry");
    EXPECT_FALSE(frameVisible);

    // Without a button text there is no OK to press: even IDOK does not give true.
    for (const char* button : {static_cast<const char*>(nullptr), ""}) {
        // Set back to true, so that the false below must come from this run and not from an
        // earlier one.
        okVisible = true;
        EXPECT_FALSE(CErrorDialog::Prompt("No way on.", button));
        EXPECT_FALSE(okVisible);
    }
    // One dialog with a button text, then one each for the null and the empty text.
    EXPECT_EQ(pressOk.shown, 3);
}

TEST_F(PromptersTest, ErrorDialogCancelGivesFalse)
{
    DialogAnswerer cancel([](HWND d) { Command(d, IDCANCEL, BN_CLICKED); });
    EXPECT_FALSE(CErrorDialog::Prompt("x", "Retry"));
}

TEST_F(PromptersTest, PrompterCopiesTheAnswerBackOnlyOnOk)
{
    std::string shownPrompt, shownText;
    bool cancel = false;
    DialogAnswerer answer([&](HWND d) {
        shownPrompt = ItemText(d, IDC_KT_PROMPT_TEXT);
        shownText = ItemText(d, IDC_KT_RESPONSE_EDIT);
        // Types before either button is pressed, so the cancelled run shows that the edited text
        // is dropped.
        SetDlgItemTextA(d, IDC_KT_RESPONSE_EDIT, "typed name");
        Command(d, cancel ? IDCANCEL : IDOK, BN_CLICKED);
    });
    CString text = "old name";
    EXPECT_TRUE(CPrompter::Prompt("Name of the list:", text));
    EXPECT_EQ(shownPrompt, "Name of the list:");
    EXPECT_EQ(shownText, "old name");
    EXPECT_STREQ(text, "typed name");
    cancel = true;
    text = "kept";
    EXPECT_FALSE(CPrompter::Prompt("Again:", text));
    EXPECT_STREQ(text, "kept");
}

TEST_F(PromptersTest, RepeatPrompterRemembersOnlyATickedAnswer)
{
    // Each step: the button to press and whether to tick "Apply to All" first.
    struct SStep {
        int button;
        bool tick;
    };
    std::vector<SStep> steps;
    std::string question;
    DialogAnswerer answer([&](HWND d) {
        question = ItemText(d, IDC_KT_PROMPT_TEXT);
        // Copied because the erase below removes the original. Each dialog uses up one step, so
        // there must be at least one for every dialog that opens.
        const SStep step = steps.front();
        steps.erase(steps.begin());
        if (step.tick)
            CheckDlgButton(d, IDC_KT_APPLY_TO_ALL, BST_CHECKED);
        // Escape names no control, so lParam is zero here.
        if (step.button == IDCANCEL)
            SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
        else
            Command(d, step.button, BN_CLICKED);
    });
    CRepeatPrompter prompter;
    steps = {{IDYES, false}, {IDCANCEL, true}, {IDNO, true}};
    EXPECT_TRUE(prompter.Prompt("Overwrite a.avi?"));
    EXPECT_EQ(question, "Overwrite a.avi?");
    EXPECT_FALSE(prompter.Prompt("Overwrite b.avi?")); // Escape: not remembered, even ticked
    EXPECT_FALSE(prompter.Prompt("Overwrite c.avi?")); // No, ticked
    EXPECT_EQ(answer.shown, 3);
    // The ticked No now answers for the prompter, and the count of dialogs stays at 3.
    EXPECT_FALSE(prompter.Prompt("Overwrite d.avi?"));
    EXPECT_FALSE(prompter.Prompt("Overwrite e.avi?"));
    EXPECT_EQ(answer.shown, 3); // answered without a dialog
    // Forgets the remembered No, so the next question opens a fourth dialog and can be answered
    // Yes.
    prompter.Reset();
    steps = {{IDYES, false}};
    EXPECT_TRUE(prompter.Prompt("Overwrite f.avi?"));
    EXPECT_EQ(answer.shown, 4);
}

TEST_F(PromptersTest, SelectorPreselectsByPrefixAndNeedsASelection)
{
    std::vector<std::string> items;
    // Neither an index nor the -1 that the list box gives for no selection, so a run that never
    // reads it stands out.
    int preselected = -2;
    std::string caption;
    int pick = -1; // the item double-clicked; -1: OK without a selection, then Cancel
    DialogAnswerer answer([&](HWND d) {
        HWND list = GetDlgItem(d, IDC_KT_SELECTOR_LIST);
        items.clear();
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXT is given no buffer size, so the items used here must stay under 256
            // characters.
            char buffer[256] = {0};
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
            items.push_back(buffer);
        }
        preselected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        char title[128] = {0};
        GetWindowTextA(d, title, sizeof title);
        caption = title;
        if (pick < 0) {
            // An index of -1 clears the preselection, which was recorded above, so that OK is
            // pressed with nothing chosen.
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            Command(d, IDOK, BN_CLICKED); // must be ignored: the Cancel below decides
            Command(d, IDCANCEL, BN_CLICKED);
        } else {
            SendMessageA(list, LB_SETCURSEL, pick, 0);
            Command(d, IDC_KT_SELECTOR_LIST, LBN_DBLCLK);
        }
    });
    CSelector selector;
    selector.SetTitle("Pick a codec");
    selector.AddSelection("zeta", false);
    selector.AddSelection("MPEG-4 Visual", false);
    selector.AddSelection("alpha", false);
    selector.AddSelection("mpeg", true); // the first item beginning with it, in any case
    EXPECT_FALSE(selector.Prompt());
    EXPECT_EQ(items, (std::vector<std::string>{"zeta", "MPEG-4 Visual", "alpha", "mpeg"}));
    // "MPEG-4 Visual" at index 1 wins over the exact "mpeg" at index 3, because the first item
    // with the prefix is taken. The items also keep the order in which they were added.
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(caption, "Pick a codec");
    // A second run shows only what was added since; a double-click takes the item.
    selector.AddSelection("late", false);
    selector.AddSelection("later", false);
    pick = 1;
    EXPECT_TRUE(selector.Prompt());
    // The first run's items are gone even though it was cancelled, so index 1 now means "later".
    EXPECT_EQ(items, (std::vector<std::string>{"late", "later"}));
    EXPECT_STREQ(selector.GetResponseText(), "later");
}

} // namespace
