/*
 * Checks how a web address is looked up by its tag in an ini file. A stored address is returned as
 * it is; a missing or empty one gives the home page, which is also written back to the file. Each
 * test has its own settings file in a temporary home, and the lookup and the direct checks share
 * one profile object.
 */
#include "appkit/UWebAddresses.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "appkit/CRegistry.h"
#include "testsupport/TempHome.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class UWebAddressesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPath = mHome.Path() + "/settings.ini";
        mLinks.SetIniFile(mPath.c_str());
    }
    kttest::TempHome mHome;
    std::string mPath;
    CIniProfile mLinks;
};

TEST_F(UWebAddressesTest, AMissingAddressFallsBackToTheHomePageAndIsWrittenBack)
{
    const CString home(UWebAddresses::GetHomePageAddress());
    EXPECT_EQ(UWebAddresses::GetAddressByTag("Download DX", mLinks), home);
    // Reads with a default of its own, so "absent" would come back if the lookup had returned the
    // home page without storing it.
    CRegistry stored("Link", "Download DX", &mLinks);
    EXPECT_EQ(stored.GetTextValue("absent"), home);
}

TEST_F(UWebAddressesTest, AStoredAddressIsReturnedAndTheFileLeftAlone)
{
    CRegistry stored("Link", "Download QT", &mLinks);
    stored.SetTextValue("https://example.org/qt");
    // The whole file is compared, so a needless rewrite that changed any other part would show
    // too.
    const std::string before = ReadAll(mPath);
    EXPECT_EQ(UWebAddresses::GetAddressByTag("Download QT", mLinks),
              CString("https://example.org/qt"));
    EXPECT_EQ(ReadAll(mPath), before);
}

TEST_F(UWebAddressesTest, AnEmptyAddressCountsAsMissing)
{
    CRegistry stored("Link", "Download AC3", &mLinks);
    stored.SetTextValue("");
    EXPECT_EQ(UWebAddresses::GetAddressByTag("Download AC3", mLinks),
              CString(UWebAddresses::GetHomePageAddress()));
    EXPECT_EQ(stored.GetTextValue("absent"), CString(UWebAddresses::GetHomePageAddress()));
}

TEST_F(UWebAddressesTest, AFileThatCannotBeWrittenStillGivesTheHomePage)
{
    CIniProfile unwritable;
    // The folder does not exist, so the write-back cannot succeed, and the caller must still get
    // an address.
    unwritable.SetIniFile((mHome.Path() + "/no-such-folder/settings.ini").c_str());
    EXPECT_EQ(UWebAddresses::GetAddressByTag("Download WMF", unwritable),
              CString(UWebAddresses::GetHomePageAddress()));
}

TEST_F(UWebAddressesTest, TheLinksFileIsBesideTheProgram)
{
    const CString file = UWebAddresses::GetLinksFile();
    const std::string text(static_cast<const char*>(file));
    // "/settings.ini" has 13 characters. A shorter path would make the subtraction wrap and substr
    // throw, which also fails the test.
    EXPECT_EQ(text.substr(text.size() - 13), "/settings.ini");
}

} // namespace
