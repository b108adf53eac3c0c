/*
 * Drives the directory and file path panels as a user would, inside a popup frame, and checks the
 * path that ends up in the bound CPersistFile. The fixture creates a fresh frame for each test,
 * and each test builds its panel on the stack and creates its window in that frame. Typed text and
 * chooser answers travel through the panel into the file, and the summary is read back from the
 * panel. The layout tests compare child rectangles after resizing, aligning or picking another
 * template.
 */
#include "panels/CPathPanels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/UWindowsUtils.h"
#include "panels/PanelsResource.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/user/MessageFunctions.h"
#include "panels/tests/ControllerFixture.h"
#include "platform/user/Styles.h"
#include "testsupport/QtTestApp.h"

namespace {

class PathPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Paths", WS_POPUP, CRect(0, 0, 900, 200)));
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The frame is destroyed but not deleted, because an MFC frame window frees itself once
        // its window is gone. Draining the queue afterwards keeps leftover messages out of the
        // next test.
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    // The rectangle is in the panel's own coordinates, so it compares directly only with other
    // children of the same panel.
    static CRect Place(CWnd& panel, int id)
    {
        CRect rect;
        UWindowsUtils::GetInParentRect(panel.GetDlgItem(id), &rect);
        return rect;
    }
    static void Click(CWnd& panel, int id)
    {
        // SendMessage returns after the handler has run, so the caller can check the effects at
        // once. The low word carries the control id and the high word the notification code.
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(panel.GetDlgItem(id)->m_hWnd));
    }
    static CString Text(CWnd& panel, int id)
    {
        CString text;
        panel.GetDlgItem(id)->GetWindowText(text);
        return text;
    }
    CFrameWnd* frame = nullptr;
    CPersistFile file;
};

TEST_F(PathPanelTest, TheDirectoryPanelCommitsTypedAndChosenFolders)
{
    CDirectoryPathPanel panel(nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.ShowWindow(SW_SHOW);
    panel.SetFile(&file);
    panel.SetText("Output Directory");
    EXPECT_STREQ(Text(panel, IDC_PATH_CAPTION), "Output Directory");

    // Setting the text changes only the control. EnterFilePath stores it, and the closing slash
    // then shows in both the file and the field.
    panel.GetDlgItem(IDC_PATH)->SetWindowText("/home/me/out");
    panel.EnterFilePath(); // typed without Enter
    EXPECT_STREQ(file.GetFilePath(), "/home/me/out/");
    EXPECT_STREQ(Text(panel, IDC_PATH), "/home/me/out/");

    ChooserAnswerer chooser;
    chooser.chosen = {"/media/disc"};
    Click(panel, IDC_PATH_BROWSE);
    ASSERT_EQ(chooser.asked, 1);
    EXPECT_EQ(chooser.last.kind, EModalKind::FolderChooser);
    EXPECT_STREQ(file.GetFilePath(), "/media/disc/");
    bool ok = true;
    EXPECT_STREQ(panel.GetDetailedText(ok), "");
    EXPECT_TRUE(ok);
    panel.SetFile(nullptr);
}

TEST_F(PathPanelTest, WideningMovesTheButtonsAndStretchesTheField)
{
    CDirectoryPathPanel panel(nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    CRect outer;
    UWindowsUtils::GetInParentRect(&panel, &outer);
    const CRect caption = Place(panel, IDC_PATH_CAPTION), field = Place(panel, IDC_PATH),
                browse = Place(panel, IDC_PATH_BROWSE), explore = Place(panel, IDC_PATH_EXPLORE);
    // The caption and Explore button move down by the extra 20, so they keep their distance from
    // the bottom edge. Of the extra 100 in width, the field takes all and the buttons shift by it.
    panel.MoveWindow(outer.left, outer.top, outer.Width() + 100, outer.Height() + 20);
    EXPECT_EQ(Place(panel, IDC_PATH_CAPTION).left, caption.left);
    EXPECT_EQ(Place(panel, IDC_PATH_CAPTION).top, caption.top + 20);
    EXPECT_EQ(Place(panel, IDC_PATH).left, field.left);
    EXPECT_EQ(Place(panel, IDC_PATH).Width(), field.Width() + 100);
    EXPECT_EQ(Place(panel, IDC_PATH_BROWSE).left, browse.left + 100);
    EXPECT_EQ(Place(panel, IDC_PATH_EXPLORE).left, explore.left + 100);
    EXPECT_EQ(Place(panel, IDC_PATH_EXPLORE).top, explore.top + 20);
}

TEST_F(PathPanelTest, AligningPutsTheFieldsRightEdgeOnTheOthers)
{
    CDirectoryPathPanel panel(nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    CStatic list;
    ASSERT_TRUE(list.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 100, 610, 150), frame, 500));
    CRect before;
    UWindowsUtils::GetInParentRect(&panel, &before);
    panel.AlignRightWith(nullptr);
    CRect after;
    UWindowsUtils::GetInParentRect(&panel, &after);
    EXPECT_EQ(after, before);

    panel.AlignRightWith(&list);
    UWindowsUtils::GetInParentRect(&panel, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.Height(), before.Height());
    // Place answers in panel coordinates, so the panel's left edge is added to reach frame
    // coordinates, where the list ends at 610.
    EXPECT_EQ(after.left + Place(panel, IDC_PATH).right, 610);
}

TEST_F(PathPanelTest, TheFilePanelBrowsesForAFileAndSummarisesItsName)
{
    CFilePathPanel panel(0, true, nullptr);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    panel.SetFile(&file);
    bool ok = true;
    EXPECT_STREQ(panel.GetDetailedText(ok), "");
    EXPECT_FALSE(ok); // no file yet
    ChooserAnswerer chooser;
    chooser.chosen = {"/clips/trip.mov"};
    Click(panel, IDC_PATH_BROWSE);
    ASSERT_EQ(chooser.asked, 1);
    EXPECT_EQ(chooser.last.kind, EModalKind::FileOpen);
    EXPECT_STREQ(file.GetFilePath(), "/clips/trip.mov");
    // The earlier call cleared the flag, so it is set again to show that a chosen file does not
    // clear it.
    ok = true;
    EXPECT_STREQ(panel.GetDetailedText(ok), "trip.mov");
    EXPECT_TRUE(ok);
    EXPECT_NE(panel.GetDlgItem(IDC_PATH_PLAY)->SendMessage(BM_GETIMAGE, IMAGE_ICON, 0), 0);
    panel.SetFile(nullptr);
}

TEST_F(PathPanelTest, TheTwoLineTemplatePutsTheButtonsBelowTheField)
{
    CFilePathPanel panel(0, false, nullptr);
    // The id selects the dialog template, so it has to be set before the window is created.
    panel.SetId(IDD_FILE_PATH_PANEL_TWO_LINES);
    ASSERT_TRUE(panel.CreateInWindow(frame));
    const CRect field = Place(panel, IDC_PATH);
    EXPECT_TRUE(GetWindowLongA(panel.GetDlgItem(IDC_PATH)->m_hWnd, GWL_STYLE) & ES_MULTILINE);
    const CRect folder = Place(panel, IDC_PATH_FOLDER), play = Place(panel, IDC_PATH_PLAY),
                browse = Place(panel, IDC_PATH_BROWSE);
    EXPECT_GE(folder.top, field.bottom);
    EXPECT_LT(folder.left, play.left);
    EXPECT_LT(play.left, browse.left);
    EXPECT_EQ(browse.right, field.right);
}

} // namespace
