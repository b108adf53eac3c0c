/*
 * Checks path splitting, extension replacement, the existence test and deletion in UFileUtils
 * against expected results. One table of paths with their expected parts drives both splitting
 * tests, while the others use literals, a very long generated path, or files in a temporary folder
 * that they remove at the end. The tests share no mutable state, so their order does not matter.
 */
#include "sysutil/UFileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "testsupport/TempHome.h"

namespace {

struct SplitCase {
    const char* path;
    // Without its dot; empty when the name has no dot or ends in one.
    const char* extension;
    const char* name;
    // Without the final slash; the whole path again when the path holds no slash.
    const char* folder;
};

// Splitting follows '/' only; a backslash is an ordinary character of a Linux name.
const SplitCase kSplitCases[] = {
    {"/home/u/clip.avi", "avi", "clip.avi", "/home/u"},
    {"/home/u.v1/clip", "", "clip", "/home/u.v1"}, // only dot is in a folder name
    {"/home/u/clip.part.mpg", "mpg", "clip.part.mpg", "/home/u"},
    {"/home/u/clip.", "", "clip.", "/home/u"},   // ends in a dot
    {"clip.avi", "avi", "clip.avi", "clip.avi"}, // no separator
    {"/clip.avi", "avi", "clip.avi", ""},
    {"/home/u/", "", "", "/home/u"},
    {"/home/U/Clip.AVI", "AVI", "Clip.AVI", "/home/U"}, // case kept
    {"/home/u/a\\b.avi", "avi", "a\\b.avi", "/home/u"},
    {"/home/ü/fïlm.ögg", "ögg", "fïlm.ögg", "/home/ü"},
    {"", "", "", ""},
};

TEST(UFileUtilsTest, SplitsPathsAtTheLastSlash)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(UFileUtils::GetFileExtension(c.path), c.extension);
        EXPECT_STREQ(UFileUtils::GetFileNameOnly(c.path), c.name);
        EXPECT_STREQ(UFileUtils::GetPathOnly(c.path), c.folder);
    }
}

TEST(UFileUtilsTest, FolderAndNameJoinBackIntoThePath)
{
    for (const SplitCase& c : kSplitCases) {
        const std::string path = c.path;
        // With no slash the folder comes back as the whole path, so clip.avi would join to
        // clip.avi/clip.avi.
        if (path.find('/') == std::string::npos)
            continue;
        SCOPED_TRACE(c.path);
        const std::string joined = std::string(UFileUtils::GetPathOnly(c.path)) + "/" +
                                   UFileUtils::GetFileNameOnly(c.path);
        EXPECT_EQ(joined, path);
    }
}

TEST(UFileUtilsTest, ReplacesTheExtensionWithOrWithoutDot)
{
    EXPECT_STREQ(UFileUtils::ReplaceExtension("/v/clip.avi", "mpg"), "/v/clip.mpg");
    EXPECT_STREQ(UFileUtils::ReplaceExtension("/v/clip.avi", ".mpg"), "/v/clip.mpg");
    // An empty extension takes the dot away as well.
    EXPECT_STREQ(UFileUtils::ReplaceExtension("/v/clip.avi", ""), "/v/clip");
    // The dot in v.d belongs to the folder, so the new extension is appended to clip.
    EXPECT_STREQ(UFileUtils::ReplaceExtension("/v.d/clip", "wmv"), "/v.d/clip.wmv");
    EXPECT_STREQ(UFileUtils::ReplaceExtension("/v/Clip.Part.AVI", "mpg"), "/v/Clip.Part.mpg");
    EXPECT_STREQ(UFileUtils::ReplaceExtension("", "mpg"), "");
}

TEST(UFileUtilsTest, LongPathsAreNeverCutShort)
{
    std::string path = "/";
    // Grows by 24 characters a turn from 1 to 5017, past Linux's PATH_MAX of 4096, so a fixed
    // buffer of that size would show up as a shortened result.
    while (path.size() < 5000)
        path += "folder-with-a-long-name/";
    const std::string stem = path + "clip";
    const std::string input = stem + ".avi";
    EXPECT_EQ(std::string(UFileUtils::ReplaceExtension(input.c_str(), "mpg")), stem + ".mpg");
    EXPECT_EQ(std::string(UFileUtils::GetFileNameOnly(input.c_str())), "clip.avi");
    EXPECT_EQ(std::string(UFileUtils::GetPathOnly(input.c_str())), path.substr(0, path.size() - 1));
    EXPECT_EQ(std::string(UFileUtils::GetFileExtension(input.c_str())), "avi");
}

TEST(UFileUtilsTest, FileExistAndDelete)
{
    const std::string dir = kttest::MakeTempDir();
    const std::string file = dir + "/Present.avi";
    // The temporary stream is destroyed at the end of the statement, so the file is closed before
    // the checks.
    std::ofstream(file) << "x";
    EXPECT_TRUE(UFileUtils::FileExist(file.c_str()));
    EXPECT_FALSE(UFileUtils::FileExist((dir + "/present.avi").c_str())); // case-sensitive
    EXPECT_FALSE(UFileUtils::FileExist((dir + "/missing/clip.avi").c_str()));
    EXPECT_FALSE(UFileUtils::FileExist(nullptr));
    EXPECT_TRUE(UFileUtils::FileExist(dir.c_str()));

    UFileUtils::DeleteFileA(file.c_str());
    EXPECT_FALSE(UFileUtils::FileExist(file.c_str()));
    UFileUtils::DeleteFileA(file.c_str()); // already gone: ignored
    UFileUtils::DeleteFileA(nullptr);
    kttest::RemoveTree(dir);
}

// With mode 0 on the folder, a lookup inside it fails for lack of permission rather than because
// nothing is there. FileExist is expected to answer true for the first and false for a missing
// folder.
TEST(UFileUtilsTest, AFileThatCannotBeReachedStillExists)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions are not enforced for root";
    const std::string dir = kttest::MakeTempDir();
    const std::string locked = dir + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    std::ofstream(locked + "/clip.avi") << "x";
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    EXPECT_TRUE(UFileUtils::FileExist((locked + "/clip.avi").c_str()));
    // Access has to come back first, or the folder's contents could not be removed.
    chmod(locked.c_str(), 0700);
    kttest::RemoveTree(dir);
}

} // namespace
