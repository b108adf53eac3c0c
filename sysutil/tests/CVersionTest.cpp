/*
 * Reads version numbers from a real shared module built beside the test program, and checks that a
 * plain text file, a missing file and a null path all give zeros.
 */
#include "sysutil/CVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/TempHome.h"

namespace {

// Starts from the running program's own path, so the module is found whatever the working
// directory is. The /proc link ties this to Linux.
std::string BesideTheTest(const char* name)
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

TEST(CVersionTest, ReadsTheFourPartsOfTheFileVersion)
{
    const std::string module = BesideTheTest("libktsys_versioned_module.so");
    ASSERT_TRUE(std::filesystem::exists(module));
    const CVersion version(module.c_str());
    EXPECT_EQ(version.GetMajor(), 2);
    EXPECT_EQ(version.GetMinor(), 1);
    EXPECT_EQ(version.GetThird(), 0);
    EXPECT_EQ(version.GetFourth(), 17);
    EXPECT_STREQ(version.GetVersionText(), "2.1.0.17");
    EXPECT_STREQ(version.GetSimpleVersionText(), "2.1.0");
}

TEST(CVersionTest, AFileWithoutVersionShowsZeros)
{
    const std::string dir = kttest::MakeTempDir();
    const std::string text = dir + "/plain.txt";
    std::ofstream(text) << "no version here";
    for (const std::string& path : {text, dir + "/missing.so"}) {
        SCOPED_TRACE(path);
        const CVersion version(path.c_str());
        EXPECT_STREQ(version.GetVersionText(), "0.0.0.0");
        EXPECT_STREQ(version.GetSimpleVersionText(), "0.0.0");
    }
    EXPECT_STREQ(CVersion(nullptr).GetVersionText(), "0.0.0.0");
    kttest::RemoveTree(dir);
}

} // namespace
