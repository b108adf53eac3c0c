/*
 * Checks how skin locations follow the current CSkinFolder. A test writes a "skin.ini", makes a
 * folder object for it, which becomes current if there is none, and then makes locations that each
 * name a section. Locations made while a folder is current listen to it: loading moves their
 * windows to the rectangle in the file, and saving writes back the numbers they hold. The order
 * matters, since a location made before the folder does not join it later. The current folder is
 * state shared by the whole process, so each test must leave none behind.
 */
#include "appkit/CSkinFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/user/Styles.h"
#include "platform/user/WindowFunctions.h"

namespace {

namespace fs = std::filesystem;

// A skin folder under the test's home with the given "skin.ini" text; its name ends with '/'.
std::string MakeSkin(const char* name, const std::string& ini)
{
    // LUMETRA_HOME must be set by now: getenv returns null otherwise, and a path cannot be built
    // from null.
    const fs::path folder = fs::path(std::getenv("LUMETRA_HOME")) / "skins" / name;
    fs::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // caller opens the folder.
    std::ofstream(folder / "skin.ini") << ini;
    return folder.string() + "/";
}

// Builds one section; the last two numbers are a size, not the right and bottom edges.
std::string SkinIni(const char* section, int left, int top, int width, int height)
{
    return "[" + std::string(section) + "]\nLeft=" + std::to_string(left) +
           "\nTop=" + std::to_string(top) + "\nWidth=" + std::to_string(width) +
           "\nHeight=" + std::to_string(height) + "\n";
}

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A local static is set up once per process. Registering the same class name again for the
        // next test would fail.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &DefWindowProcA;
            wc.lpszClassName = "KtSkinTestWindow";
            return RegisterClassA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        parent = CreateWindowExA(0, "KtSkinTestWindow", "", WS_POPUP, 0, 0, 600, 400, nullptr,
                                 nullptr, nullptr, nullptr);
        // The save test relies on these numbers, 5, 6, 70 and 80, as the rectangle read from the
        // window.
        child = CreateWindowExA(0, "KtSkinTestWindow", "", WS_CHILD | WS_VISIBLE, 5, 6, 70, 80,
                                parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent && child);
    }
    void TearDown() override
    {
        // Destroying the parent takes the child with it. The check also covers a SetUp that
        // stopped before the parent existed.
        if (IsWindow(parent))
            DestroyWindow(parent);
    }
    RECT ChildInParent() const
    {
        RECT rect;
        GetWindowRect(child, &rect);
        // GetWindowRect answers in screen coordinates. A null source window means the screen, and
        // the count of 2 converts the rectangle's two corners as points.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    HWND parent = nullptr;
    HWND child = nullptr;
};

TEST_F(SkinTest, SwitchingTheFolderMovesEveryWindowToTheNewFilesRectangle)
{
    const std::string first = MakeSkin("first", SkinIni("Main", 10, 20, 300, 200));
    const std::string second = MakeSkin("second", SkinIni("Main", 40, 50, 120, 90));
    CSkinFolder folder(first.c_str());
    ASSERT_EQ(CSkinFolder::GetCurrent(), &folder);
    // Has to come after the folder, because a location joins the folder that is current when it is
    // made.
    CSkinWindowLocation location("Main", CWnd::FromHandle(child));
    CSkinFolder::LoadAll();
    RECT rect = ChildInParent();
    EXPECT_EQ(
        (std::array<LONG, 4>{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}),
        (std::array<LONG, 4>{10, 20, 300, 200}));

    // No LoadAll follows: the change of folder must move the window by itself.
    folder.SetFolder(second.c_str());
    EXPECT_EQ(std::string(folder.GetFolder()), second);
    rect = ChildInParent();
    EXPECT_EQ(
        (std::array<LONG, 4>{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}),
        (std::array<LONG, 4>{40, 50, 120, 90}));

    // The same text again broadcasts nothing: a window moved by hand stays where it is.
    MoveWindow(child, 1, 2, 3, 4, TRUE);
    folder.SetFolder(second.c_str());
    rect = ChildInParent();
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.right - rect.left, 3);
}

TEST_F(SkinTest, SaveWritesTheLastReadRectangleAndMissingKeysKeepTheirNumbers)
{
    const std::string folderText = MakeSkin("save", "[Other]\nLeft=1\n");
    CSkinFolder folder(folderText.c_str());
    CSkinWindowLocation location("Pane", CWnd::FromHandle(child));
    location.SetWindow(CWnd::FromHandle(child)); // reads 5, 6, 70 x 80
    MoveWindow(child, 0, 0, 10, 10, TRUE);       // not read again: Save writes the old numbers
    CSkinFolder::SaveAll();

    // A fresh object starts without the saved numbers, so what it reports must come from what
    // SaveAll stored.
    CSkinLocation reader("Pane");
    ASSERT_TRUE(reader.Load());
    EXPECT_EQ(reader.GetLeft(), 5u);
    EXPECT_EQ(reader.GetTop(), 6u);
    EXPECT_EQ(reader.GetWidth(), 70u);
    EXPECT_EQ(reader.GetHeight(), 80u);

    // The section has only Left=1. Load still succeeds, replaces the left edge and keeps the 33
    // and 44 set beforehand.
    CSkinLocation partial("Other");
    partial.SetTop(33);
    partial.SetWidth(44);
    ASSERT_TRUE(partial.Load());
    EXPECT_EQ(partial.GetLeft(), 1u);
    EXPECT_EQ(partial.GetTop(), 33u);
    EXPECT_EQ(partial.GetWidth(), 44u);
}

TEST_F(SkinTest, ALocationMadeBeforeAnyFolderNeitherListensNorUsesItsFile)
{
    ASSERT_EQ(CSkinFolder::GetCurrent(), nullptr);
    CSkinLocation early("Early");
    early.SetLeft(7);
    EXPECT_FALSE(early.Load());
    EXPECT_FALSE(early.Save());
    {
        // The file does hold a section Early, with Left=90, so reading 7 below shows that the
        // location passes it by.
        const std::string folderText = MakeSkin("early", SkinIni("Early", 90, 91, 92, 93));
        CSkinFolder folder(folderText.c_str());
        EXPECT_FALSE(folder.HasListener(&early));
        // Not in "skin.ini": the registry (section Early) has no value, so the number stays.
        ASSERT_TRUE(early.Load());
        EXPECT_EQ(early.GetLeft(), 7u);
        ASSERT_TRUE(early.Save());
        // Destroyed at the end of the block before folder is, in reverse order of creation;
        // afterwards no folder may be current.
        CSkinFolder later("/nowhere/");
        EXPECT_EQ(CSkinFolder::GetCurrent(), &folder); // a later folder does not take over
    }
    EXPECT_EQ(CSkinFolder::GetCurrent(), nullptr);
    EXPECT_FALSE(early.Load());
    // What Save wrote went to the application's registry key, section Early.
    CRegistry value("Early", "Left");
    EXPECT_EQ(value.GetValue(0), 7u);
}

TEST_F(SkinTest, DestroyingTheCurrentFolderDropsItsListeners)
{
    const std::string folderText = MakeSkin("drop", SkinIni("Main", 10, 20, 30, 40));
    // Held by pointer so that the folder can go first; as plain locals, the location declared
    // after it would be destroyed before it.
    auto folder = std::make_unique<CSkinFolder>(folderText.c_str());
    CSkinWindowLocation location("Main", CWnd::FromHandle(child));
    EXPECT_EQ(location.GetBroadcasterCount(), 1);
    folder.reset();
    // The folder's destructor has to detach its listeners, or the location would keep a pointer to
    // a freed broadcaster.
    EXPECT_EQ(location.GetBroadcasterCount(), 0);
    EXPECT_FALSE(location.Load());
    CSkinFolder::LoadAll(); // nothing current: nothing happens
}

} // namespace
