/*
 * Checks that the application's edit commands act on the control that has the focus, be it an
 * edit, a combo or a rich edit. Tests set the focus and a selection, then pass a command ID to the
 * app's OnCmdMsg: CN_UPDATE_COMMAND_UI asks whether the command is enabled, CN_COMMAND carries it
 * out. The remaining tests catch what the app opens through the shell and check which of two
 * nested StDirectShow scopes counts as current.
 */
#include "appkit/CHalvexApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/AfxCommandIds.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/MessageMap.h"
#include "platform/shell/Shell.h"
#include "platform/user/Controls.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"
#include "testsupport/QtTestApp.h"

namespace {

class CRecordingCmdUI : public CCmdUI {
public:
    // Only notes the state, so no menu or button is needed to learn what an update handler
    // decided.
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = true;
};

class HalvexAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kttest::EnsureQtApp());
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), frame, 401));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 90),
                                frame, 402));
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 100, 100, 160),
                                 frame, 403));
        ASSERT_TRUE(rich.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 170, 100, 210), frame, 404));
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    // Runs one update for the command and returns the state its handler set. The recorder starts
    // as enabled, so a command whose handler never calls Enable counts as enabled.
    bool Enabled(UINT id)
    {
        CRecordingCmdUI ui;
        ui.m_nID = id;
        app.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.enabled;
    }
    CHalvexApp app;
    CFrameWnd* frame = nullptr;
    CEdit edit;
    CComboBox list;
    CComboBox combo;
    CRichEditCtrl rich;
};

TEST_F(HalvexAppTest, EditCommandsFollowTheFocusedControlsSelection)
{
    edit.SetWindowText("frame rate");
    edit.SetFocus();
    ASSERT_EQ(CHalvexApp::GetFocusEdit(), &edit);
    // Equal start and end place the caret without selecting anything, which leaves Cut and Clear
    // with nothing to work on.
    edit.SendMessage(EM_SETSEL, 2, 2);
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(ID_EDIT_CLEAR));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE)); // even without a selection
    EXPECT_TRUE(Enabled(ID_EDIT_SELECT_ALL));
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    // Selects the ten characters of the text, which is what turns Copy and Clear on below.
    app.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(ID_EDIT_CLEAR));
    // A read-only field keeps its text: Clear is off and does nothing.
    edit.SendMessage(EM_SETREADONLY, TRUE, 0);
    EXPECT_FALSE(Enabled(ID_EDIT_CLEAR));
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    app.OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr, nullptr);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "frame rate");
    edit.SendMessage(EM_SETREADONLY, FALSE, 0);
    // The selection lasted through the read-only switch, so Clear now removes the whole text.
    EXPECT_TRUE(Enabled(ID_EDIT_CLEAR));
    app.OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr, nullptr);
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "");

    // A drop-list has no edit field: no Paste; a drop-down's selected text never enables Clear.
    list.SetFocus();
    EXPECT_EQ(CHalvexApp::GetFocusEdit(), nullptr);
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    combo.SetFocus();
    if (CHalvexApp::GetFocusCombo() == &combo) { // the focus may rest on the combo's edit part
        combo.SetWindowText("abc");
        // Selects all of "abc", so Clear staying off below is not for want of a selection.
        app.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr, nullptr);
        EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
        EXPECT_TRUE(Enabled(ID_EDIT_COPY));
        EXPECT_FALSE(Enabled(ID_EDIT_CLEAR));
    }
}

TEST_F(HalvexAppTest, EditCommandsServeAFocusedRichEdit)
{
    rich.SetWindowText("rich text");
    rich.SetFocus();
    ASSERT_EQ(CHalvexApp::GetFocusRichEdit(), &rich);
    EXPECT_EQ(CHalvexApp::GetFocusEdit(), nullptr);
    EXPECT_EQ(CHalvexApp::GetFocusCombo(), nullptr);
    // Reads the control again on every call, so each check sees the text after the latest command.
    auto text = [&] {
        CString now;
        rich.GetWindowText(now);
        return std::string(now.GetString());
    };

    // Without a selection only Paste and Select All; Undo and Redo never.
    rich.SetSel(4, 4);
    const struct {
        UINT id;
        bool enabled;
    } empty[] = {{ID_EDIT_CUT, false},  {ID_EDIT_COPY, false},      {ID_EDIT_CLEAR, false},
                 {ID_EDIT_PASTE, true}, {ID_EDIT_SELECT_ALL, true}, {ID_EDIT_UNDO, false},
                 {ID_EDIT_REDO, false}};
    for (const auto& c : empty)
        EXPECT_EQ(Enabled(c.id), c.enabled) << c.id;

    app.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr, nullptr);
    LONG start = -1, end = -1;
    rich.GetSel(start, end);
    EXPECT_EQ(start, 0);
    // The range has to end with the text itself, at 9 for "rich text", and not beyond it.
    EXPECT_EQ(end, rich.GetTextLength());
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR})
        EXPECT_TRUE(Enabled(id)) << id;

    // Cut, then Paste at the end, go through the clipboard; Clear can be undone.
    rich.SetSel(0, 5);
    // The first five characters are "rich " with its space, which leaves "text"; pasting them at
    // position 4 then gives "textrich ".
    app.OnCmdMsg(ID_EDIT_CUT, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(text(), "text");
    rich.SetSel(4, 4);
    app.OnCmdMsg(ID_EDIT_PASTE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(text(), "textrich ");
    rich.SetSel(0, 4);
    // Copy replaces "rich " on the clipboard with "text". Clear leaves the clipboard alone, so the
    // last paste below still finds "text" there.
    app.OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr, nullptr);
    app.OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(text(), "rich ");
    ASSERT_TRUE(rich.CanUndo());
    rich.Undo();
    EXPECT_EQ(text(), "textrich ");
    // 9 is the end of "textrich ", four characters and five.
    rich.SetSel(9, 9);
    app.OnCmdMsg(ID_EDIT_PASTE, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(text(), "textrich text");

    // The commands leave a rich edit alone once an edit has the focus.
    edit.SetWindowText("plain");
    edit.SetFocus();
    app.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr, nullptr);
    app.OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(text(), "textrich text");
    CString plain;
    edit.GetWindowText(plain);
    EXPECT_STREQ(plain, "");
}

TEST_F(HalvexAppTest, HelpAndWebGoThroughTheShell)
{
    std::vector<std::string> opened;
    ShellOpenHandler previous = SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    app.Web();
    app.OnCmdMsg(ID_HELP_FINDER, CN_COMMAND, nullptr, nullptr); // no help file beside the tests
    // The old handler goes back before the first ASSERT, which would leave the test at once if it
    // failed. The handler set above refers to the local list opened and must not outlive it.
    SetShellOpenHandler(std::move(previous));
    // The single entry comes from Web; the help command finds no file and opens nothing.
    ASSERT_EQ(opened.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(opened[0].rfind("http", 0), 0u);
    EXPECT_NE(std::string(CHalvexApp::GetHelpFile().GetString()).find("/help.chm"),
              std::string::npos);
}

TEST(DirectShowScopeTest, OnlyTheFirstScopeIsCurrent)
{
    EXPECT_EQ(StDirectShow::GetCurrent(), nullptr);
    {
        StDirectShow first;
        EXPECT_EQ(StDirectShow::GetCurrent(), &first);
        {
            StDirectShow second;
            // The inner scope does not take over from the outer one, and the check after its end
            // shows that leaving it does not clear the outer one either.
            EXPECT_EQ(StDirectShow::GetCurrent(), &first);
        }
        EXPECT_EQ(StDirectShow::GetCurrent(), &first);
    }
    EXPECT_EQ(StDirectShow::GetCurrent(), nullptr);
}

} // namespace
