// The picture list over the real list view: a dropped folder is imported in its listing order
// with the files that are no pictures named, the slides take the pictures' sizes, the cells and
// images, and moving selected slides up and down as a block, nothing moving past either end.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <fstream>
#include <string>
#include <vector>

#include "appkit/CDropFileList.h"
#include "media/CSlideShow.h"
#include "panels/CBitmapFileListControl.h"
#include "platform/user/ModalHook.h"
#include "sysutil/UFileUtils.h"
#include "appkit/CPath.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TempHome.h"

namespace {

using Names_t = std::vector<std::string>;

// The format is passed explicitly, so it doesn't depend on the extension. A failed save leaves
// only this helper, not the calling test.
void WritePicture(const std::string& path, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
}

class BitmapListTest : public testing::Test {
protected:
    void SetUp() override
    {
        kttest::EnsureQtApp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 700, 300, nullptr, nullptr));
        ASSERT_TRUE(list.Create(LVS_REPORT, CRect(0, 0, 680, 280), &parent, 53));
        list.SetObject(&show);
    }
    // The list is a child of the parent window, so it is closed first.
    void TearDown() override
    {
        list.DestroyWindow();
        parent.DestroyWindow();
    }
    // Reads the slide show and not the list's rows, so the tests can compare the two with each
    // other.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < show.GetSlideCount(); ++i)
            names.emplace_back(show.GetSlide(i)->GetImageFile().GetFileNameOnly());
        return names;
    }
    // Clears the old selection first, so exactly the given rows are selected and an empty vector
    // selects none.
    void Select(std::vector<int> rows)
    {
        list.SelectAll(false);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Returns the rows in ascending order, so the expected rows have to be written that way too.
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemState(row, LVIS_SELECTED) != 0)
                rows.push_back(row);
        return rows;
    }

    CWnd parent;
    CSlideShow show;
    CBitmapFileListControl list;
};

TEST_F(BitmapListTest, AFolderIsImportedInOrderAndTheFilesThatAreNoPicturesNamed)
{
    const std::string folder = kttest::MakeTempDir("pictures");
    WritePicture(folder + "/a.bmp", 320, 240, "bmp");
    WritePicture(folder + "/b.jpg", 64, 48, "jpg");
    std::ofstream(folder + "/c.txt") << "not a picture";
    WritePicture(folder + "/d.png", 16, 16, "png");
    std::vector<std::string> messages;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        // Only message boxes are answered here, as dropping a folder should open no prompter.
        if (request.kind != EModalKind::MessageBox)
            return false;
        messages.push_back(request.text);
        *result = IDOK;
        return true;
    });
    CDropFileList dropped;
    dropped.AddDroppedName(folder.c_str());
    list.AddDroppedPaths(dropped);

    // The expected order is taken from a listing of the same folder. Fixed names in alphabetical
    // order would tie the test to how the file system happens to list them.
    CDirectoryPath listing;
    listing.SetFilePath((folder + "/").c_str());
    listing.Populate();
    std::vector<std::string> expected;
    for (int i = 0; i < listing.GetPathCount(); ++i) {
        std::string name = UFileUtils::GetFileNameOnly(listing.GetPath(i)->GetFilePath());
        // The text file is left out of the expected slides, since it must turn up in the message
        // instead.
        if (name != "c.txt")
            expected.push_back(name);
    }
    EXPECT_EQ(expected, Names()) << "the folder's listing order";
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(std::string(CBitmapFileListControl::kRejectedFiles) + "\tc.txt\n", messages[0]);

    for (int row = 0; row < show.GetSlideCount(); ++row) {
        CSlideInfo* slide = show.GetSlide(row);
        const std::string name = Names()[row];
        SCOPED_TRACE(name);
        EXPECT_STREQ(name.c_str(), list.GetItemText(row, 0));
        // The second column shows the folder without a closing slash.
        EXPECT_STREQ(folder.c_str(), list.GetItemText(row, 1));
        const struct {
            const char* name;
            int width, height;
            // The image index depends on the kind of picture: the JPEG has an image of its own,
            // while BMP and PNG share image 0.
            long image;
        } pictures[] = {{"a.bmp", 320, 240, 0}, {"b.jpg", 64, 48, 2}, {"d.png", 16, 16, 0}};
        for (const auto& picture : pictures) {
            // The listing order isn't known, so each row looks up its expected values by file
            // name.
            if (name != picture.name)
                continue;
            EXPECT_EQ(picture.width, slide->GetWidth());
            EXPECT_EQ(picture.height, slide->GetHeight()) << "a positive height";
            EXPECT_EQ(picture.image, list.GetObjectImage(slide));
        }
    }
}

TEST_F(BitmapListTest, ChosenFilesAreLoadedAndTheOthersNamed)
{
    const std::string folder = kttest::MakeTempDir("chosen");
    WritePicture(folder + "/shot.jpg", 40, 30, "jpg");
    // The file has the extension and the first two letters of a bitmap, so only a real attempt to
    // load it shows that it is no picture.
    std::ofstream(folder + "/fake.bmp") << "BM but nothing else";
    std::vector<std::string> messages;
    std::vector<std::string> chosen;
    int prompts = 0;
    CScopedModalAnswerer answerer([&](CModalRequest& request, INT_PTR* result) {
        if (request.kind == EModalKind::MessageBox) {
            messages.push_back(request.text);
            *result = IDOK;
            return true;
        }
        if (request.kind != EModalKind::FileOpen)
            return false;
        ++prompts;
        // An empty vector makes the prompter end as cancelled, as in the first Add below.
        request.paths = chosen;
        *result = chosen.empty() ? IDCANCEL : IDOK;
        return true;
    });
    list.Add(); // cancelled
    EXPECT_EQ(1, prompts);
    EXPECT_EQ(0, show.GetSlideCount());
    // The bad file comes first, which shows that a failed load doesn't keep the next file from
    // being added.
    chosen = {folder + "/fake.bmp", folder + "/shot.jpg"};
    list.Add();
    EXPECT_EQ(Names_t{"shot.jpg"}, Names());
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(std::string(CBitmapFileListControl::kRejectedFiles) + "\tfake.bmp\n", messages[0]);
}

TEST_F(BitmapListTest, TheImageFollowsTheLoweredExtension)
{
    // Only the path is looked at, so none of these files exists. In the last case the dot belongs
    // to the folder's name, so the file has no extension and gets image 0.
    const struct {
        const char* path;
        long image;
    } cases[] = {{"/p/a.GIF", 1}, {"/p/a.jpg", 2}, {"/p/a.JPEG", 2}, {"/p/a.jfif", 2},
                 {"/p/a.bmp", 0}, {"/p/a.png", 0}, {"/p.gif/a", 0}};
    for (const auto& test : cases) {
        CSlideInfo slide;
        slide.GetImageFile().SetFilePath(test.path);
        EXPECT_EQ(test.image, list.GetObjectImage(&slide)) << test.path;
    }
    // A null slide is allowed and gives the default image.
    EXPECT_EQ(0, list.GetObjectImage(nullptr));
}

TEST_F(BitmapListTest, SelectedSlidesMoveAsABlockAndNeverPastEitherEnd)
{
    const std::string folder = kttest::MakeTempDir("slides");
    for (const char* name : {"0.bmp", "1.bmp", "2.bmp", "3.bmp"}) {
        WritePicture(folder + "/" + name, 8, 8, "bmp");
        // AddFile loads the picture, so the file has to be written before this call.
        ASSERT_TRUE(list.AddFile((folder + "/" + name).c_str()));
    }
    // A file that can't be loaded is refused and leaves no slide behind, so the rows below start
    // with exactly four.
    EXPECT_FALSE(list.AddFile((folder + "/missing.bmp").c_str()));
    // The rows refer to the list before the move, while the order and the second set of rows
    // describe it afterwards.
    struct SCase {
        const char* what;
        std::vector<int> selected;
        bool up;
        Names_t order;
        std::vector<int> selectedAfter;
    };
    // Each case starts from the order the one before it left. "Two down" makes 0 1 2 3 into 0 3 1
    // 2, and "two up" restores it. Rows that lie apart are gathered: rows 1 and 3 going up become
    // rows 0 and 1, giving 1 3 0 2, and rows 0 and 2 going down then become rows 2 and 3, giving 3
    // 2 1 0.
    const SCase cases[] = {
        {"the first up", {0}, true, {"0.bmp", "1.bmp", "2.bmp", "3.bmp"}, {0}},
        {"the last down", {3}, false, {"0.bmp", "1.bmp", "2.bmp", "3.bmp"}, {3}},
        {"two down", {1, 2}, false, {"0.bmp", "3.bmp", "1.bmp", "2.bmp"}, {2, 3}},
        {"two up", {2, 3}, true, {"0.bmp", "1.bmp", "2.bmp", "3.bmp"}, {1, 2}},
        {"apart, up", {1, 3}, true, {"1.bmp", "3.bmp", "0.bmp", "2.bmp"}, {0, 1}},
        {"apart, down", {0, 2}, false, {"3.bmp", "2.bmp", "1.bmp", "0.bmp"}, {2, 3}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        Select(test.selected);
        if (test.up)
            list.MoveUp();
        else
            list.MoveDown();
        EXPECT_EQ(test.order, Names());
        // The selection has to travel with the slides, so that pressing the same button again
        // moves the same block on.
        EXPECT_EQ(test.selectedAfter, SelectedRows());
        // Compares row by row with the show, as the slides could be reordered while the cells keep
        // their old text.
        for (int row = 0; row < list.GetItemCount(); ++row)
            EXPECT_STREQ(Names()[row].c_str(), list.GetItemText(row, 0)) << "rows follow";
    }
    Select({});
    list.MoveUp();
    EXPECT_EQ(4, show.GetSlideCount()) << "nothing selected: nothing moves";

    // Selecting one row shows that Remove takes out only that slide, while Clear afterwards
    // empties both the show and the list.
    Select({1});
    list.Remove();
    EXPECT_EQ(3, show.GetSlideCount());
    list.Clear();
    EXPECT_EQ(0, show.GetSlideCount());
    EXPECT_EQ(0, list.GetItemCount());
}

} // namespace
