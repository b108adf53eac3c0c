#include "appkit/CHalvexApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "platform/mfc/AfxCommandIds.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/MessageMap.h"
#include "platform/shell/Shell.h"
#include "platform/user/Controls.h"
#include "platform/user/MessageFunctions.h"
#include "platform/user/Styles.h"

namespace {

void EnsureQtApp() {
    static QApplication* app = [] {
        static int argc = 1;
        static char name[] = "ktappkit_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}

class CRecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = true;
};

class HalvexAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = frame;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), frame, 401));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 90), frame, 402));
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 100, 100, 160), frame, 403));
    }
    void TearDown() override {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    bool Enabled(UINT id) {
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
};

TEST_F(HalvexAppTest, EditCommandsFollowTheFocusedControlsSelection) {
    edit.SetWindowText("frame rate");
    edit.SetFocus();
    ASSERT_EQ(CHalvexApp::GetFocusEdit(), &edit);
    edit.SendMessage(EM_SETSEL, 2, 2);
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(ID_EDIT_CLEAR));
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));       // even without a selection
    EXPECT_TRUE(Enabled(ID_EDIT_SELECT_ALL));
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    app.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(Enabled(ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(ID_EDIT_CLEAR));
    app.OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr, nullptr);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "");

    // A drop-list has no edit field: no Paste; a drop-down's selected text never enables Clear.
    list.SetFocus();
    EXPECT_EQ(CHalvexApp::GetFocusEdit(), nullptr);
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    combo.SetFocus();
    if (CHalvexApp::GetFocusCombo() == &combo) {  // the focus may rest on the combo's edit part
        combo.SetWindowText("abc");
        app.OnCmdMsg(ID_EDIT_SELECT_ALL, CN_COMMAND, nullptr, nullptr);
        EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
        EXPECT_TRUE(Enabled(ID_EDIT_COPY));
        EXPECT_FALSE(Enabled(ID_EDIT_CLEAR));
    }
}

TEST_F(HalvexAppTest, HelpAndWebGoThroughTheShell) {
    std::vector<std::string> opened;
    ShellOpenHandler previous = SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    app.Web();
    app.OnCmdMsg(ID_HELP_FINDER, CN_COMMAND, nullptr, nullptr);  // no help file beside the tests
    SetShellOpenHandler(std::move(previous));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("http", 0), 0u);
    EXPECT_NE(std::string(CHalvexApp::GetHelpFile().GetString()).find("/help.chm"), std::string::npos);
}

TEST(DirectShowScopeTest, OnlyTheFirstScopeIsCurrent) {
    EXPECT_EQ(StDirectShow::GetCurrent(), nullptr);
    {
        StDirectShow first;
        EXPECT_EQ(StDirectShow::GetCurrent(), &first);
        {
            StDirectShow second;
            EXPECT_EQ(StDirectShow::GetCurrent(), &first);
        }
        EXPECT_EQ(StDirectShow::GetCurrent(), &first);
    }
    EXPECT_EQ(StDirectShow::GetCurrent(), nullptr);
}

}  // namespace
