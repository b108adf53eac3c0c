/*
 * Runs the file search calls against a real temporary folder with five small files and one
 * subfolder. The fixture builds the folder before each test and removes it afterwards. Its Find
 * helper drives a whole search from first entry to close and checks attributes, sizes and the
 * final error on the way, so tests of matching only compare sets of names.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "platform/win32/Files.h"
#include "testsupport/TempHome.h"

namespace {

class FileFindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The five bytes written here are the size that Find expects of every entry that is not a
        // folder.
        for (const char* name : {"a.avi", "B.AVI", "c.txt", "noext", ".hidden"})
            std::ofstream(mDir + "/" + name) << "12345";
        ASSERT_TRUE(CreateDirectoryA((mDir + "/folder").c_str(), nullptr));
    }
    void TearDown() override { kttest::RemoveTree(mDir); }

    // Every name the pattern finds, with its attributes checked against the entry's kind.
    std::set<std::string> Find(const std::string& pattern)
    {
        std::set<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(pattern.c_str(), &data);
        // A failed search looks like an empty result here, so the test of error codes calls
        // FindFirstFileA itself.
        if (search == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFileA has already filled data with the first entry, so the body runs before
        // FindNextFileA is asked.
        do {
            names.insert(data.cFileName);
            const std::string name = data.cFileName;
            const bool folder = name == "." || name == ".." || name == "folder";
            EXPECT_EQ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, folder) << name;
            if (!folder) {
                EXPECT_EQ(data.nFileSizeLow, 5u) << name;
            }
        } while (FindNextFileA(search, &data));
        // The last error is read before FindClose, which could change it, and shows that the loop
        // ended for lack of entries.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    std::string mDir = kttest::MakeTempDir("lumetra-find");
};

TEST_F(FileFindTest, StarDotStarListsEverythingWithDotEntries)
{
    const std::set<std::string> expected = {".",     "..",    "a.avi",   "B.AVI",
                                            "c.txt", "noext", ".hidden", "folder"};
    // "*.*" must also find noext and folder, which have no dot, and so equals "*".
    EXPECT_EQ(Find(mDir + "/*.*"), expected);
    EXPECT_EQ(Find(mDir + "/*"), expected);
}

TEST_F(FileFindTest, ExtensionPatternsMatchWithoutRegardToCase)
{
    EXPECT_EQ(Find(mDir + "/*.avi"), (std::set<std::string>{"a.avi", "B.AVI"}));
    EXPECT_EQ(Find(mDir + "/?.txt"), (std::set<std::string>{"c.txt"}));
}

TEST_F(FileFindTest, NothingFoundAndMissingFoldersGiveTheirErrors)
{
    WIN32_FIND_DATAA data;
    // An existing folder without a match and a folder that does not exist must give different
    // errors.
    EXPECT_EQ(FindFirstFileA((mDir + "/*.mpg").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA((mDir + "/missing/*.*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileFindTest, SearchHandlesCloseOnlyWithFindClose)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((mDir + "/*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // CloseHandle must refuse the search handle and leave it open, since the FindClose after it
    // still has to succeed. The second FindClose then meets a closed handle.
    EXPECT_FALSE(CloseHandle(search));
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileFindTest, LongestLinuxNamesFitWhole)
{
    // 255 bytes is the usual limit for one name on Linux. Comparing the whole name reveals any
    // truncation in cFileName, and the pattern x* keeps the dot entries out.
    const std::string longest(255, 'x');
    std::ofstream(mDir + "/folder/" + longest) << "12345";
    EXPECT_EQ(Find(mDir + "/folder/x*"), (std::set<std::string>{longest}));
}

} // namespace
