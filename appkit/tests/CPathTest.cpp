/*
 * Checks path objects and folder helpers against real files and links, made under a fresh
 * temporary root for each test. A directory object gets its text first and is then populated,
 * which reads the disk and builds a tree of child paths that it owns. Collect flattens that tree
 * into a set, so the expectations do not depend on the order in which the system lists entries.
 * Dropped names lead to the same kind of tree, and the remaining tests cover creating, finding and
 * locating folders.
 */
#include "appkit/CPath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "appkit/CDropFileList.h"
#include "appkit/UDirectoryUtils.h"
#include "testsupport/TempHome.h"

namespace {

std::string Text(const CString& text) { return std::string(static_cast<const char*>(text)); }

// The temporary stream closes at the end of the statement, so the file is complete on disk before
// the next step looks at it.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// Every path below a directory object, as text, with a depth bound so a fault that recurses
// for ever shows as a failure, not a hang.
void Collect(CDirectoryPath& directory, std::set<std::string>& out, int depth = 0)
{
    // A fatal assertion leaves only this call: the callers carry on with their own entries, and
    // the test still counts as failed.
    ASSERT_LT(depth, 32);
    for (int i = 0; i < directory.GetPathCount(); ++i) {
        CPath* path = directory.GetPath(i);
        out.insert(Text(path->GetFilePath()));
        // The cast below relies on IsDir being true only for objects that really are directory
        // paths.
        if (path->IsDir())
            Collect(*static_cast<CDirectoryPath*>(path), out, depth + 1);
    }
}

class CPathTest : public ::testing::Test {
protected:
    // The root ends in '/', so names are appended to it directly throughout the tests.
    void SetUp() override { mRoot = kttest::MakeTempDir() + "/"; }
    void TearDown() override { kttest::RemoveTree(mRoot); }
    std::string mRoot;
};

TEST_F(CPathTest, PopulateExpandsFoldersRecursively)
{
    ASSERT_EQ(mkdir((mRoot + "Sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((mRoot + "Sub/deeper").c_str(), 0755), 0);
    Touch(mRoot + "a.avi");
    Touch(mRoot + ".hidden");
    Touch(mRoot + "Sub/B.AVI");
    Touch(mRoot + "Sub/deeper/c.mpg");

    CDirectoryPath root;
    root.SetFilePath(mRoot.c_str());
    EXPECT_TRUE(root.IsDir());
    root.Populate();
    std::set<std::string> found;
    Collect(root, found);
    EXPECT_EQ(found, (std::set<std::string>{mRoot + "a.avi", mRoot + ".hidden", mRoot + "Sub/",
                                            mRoot + "Sub/B.AVI", mRoot + "Sub/deeper/",
                                            mRoot + "Sub/deeper/c.mpg"}));
    // Only direct children count here: a.avi, .hidden and Sub/, although the whole tree holds six
    // paths. Index 3 is thus one past the end and gives null.
    EXPECT_EQ(root.GetPathCount(), 3);
    EXPECT_EQ(root.GetPath(3), nullptr);
    for (int i = 0; i < root.GetPathCount(); ++i) {
        CPath* path = root.GetPath(i);
        EXPECT_EQ(path->IsDir(), CPath::IsDir(path->GetFilePath()));
        if (path->IsDir()) {
            EXPECT_EQ(Text(path->GetFilePath()).back(), '/');
        }
    }

    // LetLoose hands a path over: the directory no longer deletes it.
    CPath* first = root.GetPath(0);
    // The path must be released before it is deleted, or the directory would keep a dangling
    // pointer and delete it a second time.
    root.LetLoose(first);
    EXPECT_EQ(root.GetPathCount(), 2);
    delete first;

    // A second populate appends again.
    root.Populate();
    // The two paths kept plus three read afresh: the released entry is found on disk again, and
    // the other two are now held twice.
    EXPECT_EQ(root.GetPathCount(), 5);
}

TEST_F(CPathTest, PopulateByExtensionSkipsFoldersThatDoNotMatch)
{
    ASSERT_EQ(mkdir((mRoot + "clips").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((mRoot + "more.avi").c_str(), 0755), 0);
    Touch(mRoot + "one.avi");
    Touch(mRoot + "two.mpg");
    Touch(mRoot + "clips/three.avi");
    Touch(mRoot + "more.avi/four.mpg");
    CDirectoryPath root;
    root.SetFilePath(mRoot.c_str());
    // The filter applies to folder names too. The folder clips fails it, so three.avi inside is
    // not reached although its own name would match, while more.avi passes and brings in four.mpg.
    root.Populate("avi");
    std::set<std::string> found;
    Collect(root, found);
    // A matching folder is expanded with every entry.
    EXPECT_EQ(found, (std::set<std::string>{mRoot + "one.avi", mRoot + "more.avi/",
                                            mRoot + "more.avi/four.mpg"}));
}

TEST_F(CPathTest, ALinkLoopIsExpandedOnce)
{
    ASSERT_EQ(mkdir((mRoot + "a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((mRoot + "a/b").c_str(), 0755), 0);
    Touch(mRoot + "a/b/clip.avi");
    // A link's target is resolved from the folder that holds the link, so "../../a" inside a/b
    // leads back to the root's a.
    ASSERT_EQ(symlink("../../a", (mRoot + "a/b/up").c_str()), 0); // back to an ancestor
    ASSERT_EQ(symlink(".", (mRoot + "a/self").c_str()), 0);       // to itself
    ASSERT_EQ(symlink("a/b", (mRoot + "alias").c_str()), 0);      // a second way in
    CDirectoryPath root;
    root.SetFilePath(mRoot.c_str());
    root.Populate();
    std::set<std::string> found;
    Collect(root, found);
    int clips = 0;
    for (const std::string& path : found)
        clips += path.size() >= 8 && path.compare(path.size() - 8, 8, "clip.avi") == 0;
    EXPECT_EQ(clips, 1); // each real folder visited once
    // Either route to the folder may be listed first, and the one taken first gives the clip its
    // path.
    EXPECT_TRUE(found.count(mRoot + "a/b/clip.avi") || found.count(mRoot + "alias/clip.avi"));
}

TEST_F(CPathTest, DroppedNamesBecomeFilesAndExpandedFolders)
{
    ASSERT_EQ(mkdir((mRoot + "Dropped").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((mRoot + "Dropped/inner").c_str(), 0755), 0);
    Touch(mRoot + "Dropped/one.avi");
    Touch(mRoot + "Dropped/inner/two.avi");
    Touch(mRoot + "single.avi");
    CDropFileList drop;
    drop.AddDroppedName((mRoot + "Dropped").c_str());
    drop.AddDroppedName((mRoot + "single.avi").c_str());
    // An empty name adds nothing, which leaves the count at 2, with the entries in the order they
    // were dropped.
    drop.AddDroppedName("");
    ASSERT_EQ(drop.GetPathCount(), 2);
    CPath* folder = drop.GetPath(0);
    ASSERT_TRUE(folder->IsDir());
    // The folder was dropped without a trailing '/', and its stored text has gained one.
    EXPECT_EQ(Text(folder->GetFilePath()), mRoot + "Dropped/");
    std::set<std::string> found;
    Collect(*static_cast<CDirectoryPath*>(folder), found);
    EXPECT_EQ(found, (std::set<std::string>{mRoot + "Dropped/one.avi", mRoot + "Dropped/inner/",
                                            mRoot + "Dropped/inner/two.avi"}));
    EXPECT_FALSE(drop.GetPath(1)->IsDir());
    EXPECT_EQ(Text(drop.GetPath(1)->GetFilePath()), mRoot + "single.avi");
}

TEST_F(CPathTest, EstablishPathCreatesMissingFoldersOutermostFirst)
{
    // The last part is taken as a file name: only the folders in front of it are made, never
    // clip.avi itself.
    const std::string file = mRoot + "Out/Deeper/clip.avi";
    EXPECT_TRUE(UDirectoryUtils::EstablishPath(file.c_str()));
    EXPECT_TRUE(UDirectoryUtils::Exist((mRoot + "Out").c_str()));
    EXPECT_TRUE(UDirectoryUtils::Exist((mRoot + "Out/Deeper").c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(UDirectoryUtils::EstablishPath(file.c_str())); // already there
    // Without a '/' the text names no folder to establish, and the answer is false.
    EXPECT_FALSE(UDirectoryUtils::EstablishPath("clip-without-folder.avi"));

    // A trailing '/' names the same folder.
    EXPECT_TRUE(UDirectoryUtils::CreateDirectoryIfNotExist((mRoot + "With/Slash/").c_str()));
    EXPECT_TRUE(UDirectoryUtils::Exist((mRoot + "With/Slash").c_str()));
    EXPECT_FALSE(
        UDirectoryUtils::CreateDirectoryA((mRoot + "With/Slash/").c_str())); // exists: not created
    EXPECT_TRUE(UDirectoryUtils::CreateDirectoryA((mRoot + "With/Other/").c_str()));
    EXPECT_FALSE(UDirectoryUtils::CreateDirectoryA((mRoot + "No/Parent").c_str()));

    // Below a file nothing can be made.
    Touch(mRoot + "plain");
    EXPECT_FALSE(UDirectoryUtils::EstablishPath((mRoot + "plain/sub/clip.avi").c_str()));
}

TEST_F(CPathTest, ARelativeNameWithoutSlashIsNotCreated)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // A relative name resolves against the current directory, so the test moves into the root,
    // where a folder made by mistake would be noticed and cleaned up.
    std::filesystem::current_path(mRoot);
    EXPECT_FALSE(UDirectoryUtils::CreateDirectoryIfNotExist("NotMade"));
    EXPECT_FALSE(std::filesystem::exists(mRoot + "NotMade"));
    // Reached even after a failed check, since EXPECT does not leave the test; TearDown then does
    // not remove the folder the process is standing in.
    std::filesystem::current_path(before);
}

TEST_F(CPathTest, ExistNeverMovesTheCurrentDirectory)
{
    ASSERT_EQ(mkdir((mRoot + "Folder").c_str(), 0755), 0);
    Touch(mRoot + "file");
    const std::filesystem::path before = std::filesystem::current_path();
    EXPECT_TRUE(UDirectoryUtils::Exist((mRoot + "Folder").c_str()));
    EXPECT_TRUE(UDirectoryUtils::Exist("/"));
    EXPECT_FALSE(UDirectoryUtils::Exist((mRoot + "file").c_str()));
    EXPECT_FALSE(UDirectoryUtils::Exist((mRoot + "missing").c_str()));
    EXPECT_FALSE(UDirectoryUtils::Exist((mRoot + "folder").c_str())); // case kept
    EXPECT_EQ(std::filesystem::current_path(), before);

    // Another thread asking all the while never sees the current directory move.
    std::atomic<bool> done{false};
    // The current directory belongs to the whole process, so a check that changed into the folder
    // and back would be visible from this thread, though a comparison before and after would miss
    // it.
    std::thread asker([&] {
        for (int i = 0; i < 3000; ++i)
            UDirectoryUtils::Exist((mRoot + "Folder").c_str());
        done = true;
    });
    bool moved = false;
    while (!done)
        moved = moved || std::filesystem::current_path() != before;
    asker.join();
    EXPECT_FALSE(moved);
}

TEST_F(CPathTest, AFolderTextWithoutItsSlashStillPopulates)
{
    Touch(mRoot + "clip.avi");
    CDirectoryPath root;
    // Cuts off the final '/'; the child's path must still come out with exactly one between folder
    // and name.
    root.SetFilePath(mRoot.substr(0, mRoot.size() - 1).c_str());
    root.Populate();
    ASSERT_EQ(root.GetPathCount(), 1);
    EXPECT_EQ(Text(root.GetPath(0)->GetFilePath()), mRoot + "clip.avi");
}

TEST_F(CPathTest, TheProgramsFolderIsTheExecutablesFolder)
{
    // On Linux this link points at the running executable, which gives an answer independent of
    // the current directory and of how the program was started.
    const std::string expected =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(Text(UDirectoryUtils::GetAppDirectory()), expected);
    EXPECT_EQ(Text(UDirectoryUtils::GetAppSubDirectory("skins")), expected + "skins/");
}

} // namespace
