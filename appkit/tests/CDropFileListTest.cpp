#include "appkit/CDropFileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/shell/Shell.h"
#include "testsupport/TempHome.h"

namespace {

TEST(CDropFileListShellTest, ReadsEveryNameOfADropWhole)
{
    const std::string dir = kttest::MakeTempDir();
    // A name longer than the 255 chars a fixed buffer would have held.
    const std::string longFile = dir + "/" + std::string(280, 'c') + ".avi";
    const std::string shortFile = dir + "/a.avi";
    std::ofstream(longFile) << "x";
    std::ofstream(shortFile) << "x";
    HDROP drop = KtCreateDropHandle({shortFile, "", longFile});
    {
        CDropFileList list(drop);
        ASSERT_EQ(list.GetPathCount(), 2); // the empty name is skipped
        std::vector<std::string> got;
        for (int i = 0; i < list.GetPathCount(); ++i)
            got.push_back(static_cast<const char*>(list.GetPath(i)->GetFilePath()));
        EXPECT_EQ(got[0], shortFile);
        EXPECT_EQ(got[1], longFile);
    }
    // The list neither keeps nor frees the handle.
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 3u);
    DragFinish(drop);
    std::filesystem::remove_all(dir);
}

} // namespace
