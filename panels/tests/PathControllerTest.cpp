/*
 * Tests the controllers that link an edit field and its buttons to a stored path. Text committed
 * in the field goes to the file object, and a path set on the object comes back into the field.
 * The choosers are answered by a helper that returns a prepared path and records what kind of
 * dialog was asked for. Folder paths gain a trailing slash on the way in, while file paths are
 * stored as given.
 */
#include "panels/CPathControllers.h"

#include <string>
#include <vector>

#include "appkit/CRegistry.h"
#include "panels/tests/ControllerFixture.h"
#include "platform/shell/Shell.h"

namespace {

class PathControllerTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        Make(field);
        Make(browse, BS_PUSHBUTTON);
        Make(explore, BS_PUSHBUTTON);
    }
    CEntryField field;
    CButton browse, explore;
    CPersistFile file;
};

TEST_F(PathControllerTest, ADirectoryIsStoredAndShownWithItsTrailingSlash)
{
    CDirectoryPathController controller(false);
    controller.SetControls(&field, &browse, &explore);
    file.SetFilePath("/out/");
    controller.SetObject(&file);
    EXPECT_STREQ(Text(field), "/out/");

    Commit(field, "/home/me/Videos");
    EXPECT_STREQ(file.GetFilePath(), "/home/me/Videos/");
    EXPECT_STREQ(Text(field), "/home/me/Videos/");
    Commit(field, "/home/me/Videos/"); // the same again: nothing changes, the field re-shows it
    EXPECT_STREQ(Text(field), "/home/me/Videos/");
    Commit(field, "");
    // Empty input stays empty; adding the slash here would turn it into the root folder.
    EXPECT_STREQ(file.GetFilePath(), "");
    file.SetFilePath("/elsewhere/");
    EXPECT_STREQ(Text(field), "/elsewhere/");
    controller.SetObject(nullptr);
}

TEST_F(PathControllerTest, TheFolderChooserFillsTheFieldAndStoresTheFolder)
{
    CDirectoryPathController controller(false);
    controller.SetControls(&field, &browse, &explore);
    controller.SetObject(&file);
    ChooserAnswerer chooser;
    chooser.chosen = {"/media/disc/Out"};
    controller.PromptFilePath();
    EXPECT_EQ(chooser.last.kind, EModalKind::FolderChooser);
    EXPECT_FALSE(chooser.last.type & BIF_NONEWFOLDERBUTTON); // may create a folder
    EXPECT_STREQ(file.GetFilePath(), "/media/disc/Out/");
    EXPECT_STREQ(Text(field), "/media/disc/Out/");

    chooser.answer = IDCANCEL;
    // The path differs from the stored one, so the check below would notice if a cancelled chooser
    // were still read.
    chooser.chosen = {"/never"};
    controller.PromptFilePath();
    EXPECT_STREQ(file.GetFilePath(), "/media/disc/Out/");

    CDirectoryPathController open(true);
    // The buttons are optional, so this controller is given the field alone. It shares field and
    // file with the first one, which is still bound.
    open.SetControls(&field, nullptr, nullptr);
    open.SetObject(&file);
    chooser.answer = IDOK;
    open.PromptFilePath();
    EXPECT_TRUE(chooser.last.type & BIF_NONEWFOLDERBUTTON);
    // The folder left over from the cancelled prompt is stored now that the answer is OK again.
    EXPECT_STREQ(file.GetFilePath(), "/never/");
    open.SetObject(nullptr);
    controller.SetObject(nullptr);
}

TEST_F(PathControllerTest, DisablingAndEnablingReachEveryControl)
{
    CDirectoryPathController controller(false);
    controller.SetControls(&field, &browse, &explore);
    controller.SetObject(&file);
    controller.Disable();
    EXPECT_FALSE(field.IsWindowEnabled());
    EXPECT_FALSE(explore.IsWindowEnabled());
    file.SetFilePath("/a/");
    // The stale text is written straight into the window, so only a fresh read of the file can
    // replace it.
    field.SetWindowText("stale");
    controller.Enable();
    EXPECT_TRUE(browse.IsWindowEnabled());
    EXPECT_STREQ(Text(field), "/a/"); // enabling refreshes
    controller.SetObject(nullptr);
}

TEST_F(PathControllerTest, AFileIsTypedAsItStandsAndSummarisedByItsName)
{
    CFilePathController controller(true);
    controller.SetControls(&field, &browse);
    controller.SetFile(&file);
    bool ok = true;
    EXPECT_STREQ(controller.GetText(ok), "");
    // An empty path on a bound file counts as incomplete and sets the flag to false. With no file
    // bound, at the end of this test, the text is also empty but the flag keeps its value. The
    // flag is put back to true before each call because the controller may only lower it.
    EXPECT_FALSE(ok);
    Commit(field, "/clips/holiday.avi");
    EXPECT_STREQ(file.GetFilePath(), "/clips/holiday.avi"); // no slash added
    ok = true;
    EXPECT_STREQ(controller.GetText(ok), "holiday.avi");
    EXPECT_TRUE(ok);
    EXPECT_EQ(controller.GetFile(), &file);
    controller.SetFile(nullptr);
    ok = true;
    EXPECT_STREQ(controller.GetText(ok), "");
    EXPECT_TRUE(ok);
}

TEST_F(PathControllerTest, TheFileChooserStartsAtThePathAndStoresTheChosenFile)
{
    CFilePathController controller(true);
    controller.SetControls(&field, &browse);
    file.SetFilePath("/clips/old.avi");
    controller.SetFile(&file);
    ChooserAnswerer chooser;
    chooser.chosen = {"/clips/new.mov"};
    controller.PromptFilePath();
    EXPECT_EQ(chooser.last.kind, EModalKind::FileOpen);
    EXPECT_NE(chooser.last.filter.find("avi"), std::string::npos); // video files listed
    EXPECT_STREQ(file.GetFilePath(), "/clips/new.mov");
    EXPECT_STREQ(Text(field), "/clips/new.mov");

    controller.SetOpenFile(false);
    CMediaInfo info;
    info.SetSplitterType(static_cast<ESplitterType>(4));
    controller.SetMediaInfo(&info);
    chooser.chosen = {"/clips/out.wmv"};
    controller.PromptFilePath();
    EXPECT_EQ(chooser.last.kind, EModalKind::FileSave);
    // When saving, the filter follows the splitter type of the media info, which here has to list
    // wmv.
    EXPECT_NE(chooser.last.filter.find("wmv"), std::string::npos);
    EXPECT_STREQ(file.GetFilePath(), "/clips/out.wmv");

    // The controller is still in save mode, and the directory setting takes precedence over it.
    controller.SetIsDirectory(true);
    chooser.chosen = {"/clips/folder"};
    controller.PromptFilePath();
    EXPECT_EQ(chooser.last.kind, EModalKind::FolderChooser);
    EXPECT_STREQ(file.GetFilePath(), "/clips/folder"); // a file path gains no slash

    chooser.answer = IDCANCEL;
    // Back to a file dialog, this time cancelled: the folder stored above has to remain.
    controller.SetIsDirectory(false);
    controller.PromptFilePath();
    EXPECT_STREQ(file.GetFilePath(), "/clips/folder");
    controller.SetFile(nullptr);
}

} // namespace
