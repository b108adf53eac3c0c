/*
 * Checks reading and writing of INI files through the private profile calls. Tests write with
 * WritePrivateProfileStringA, read back through Get, and compare the raw file through ReadFile, so
 * both the value and its form on disk are covered. Further tests cover an interrupted replacement,
 * several writing threads, and batches that hold writes back from disk until the last batch of a
 * file ends or is flushed. The fixture keeps the file and the user folder inside a temporary home.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/AtomicFile.h"
#include "platform/win32/Profile.h"
#include "platform/win32/ProfileBatch.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/TempHome.h"

namespace {

// Reads the raw bytes without the profile calls. A file that cannot be opened gives an empty text,
// which the flush test below relies on.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of the folder's entries that start with the prefix.
std::vector<std::string> EntriesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // The condition also covers a folder that could not be opened: the null pointer ends the loop
    // before readdir is called.
    while (dirent* entry = dir ? readdir(dir) : nullptr)
        if (std::string(entry->d_name).rfind(prefix, 0) == 0)
            names.push_back(entry->d_name);
    if (dir)
        closedir(dir);
    return names;
}

class ProfileTest : public ::testing::Test {
protected:
    std::string Get(const char* section, const char* key, const char* defaultValue = "none")
    {
        char buffer[1024];
        // The default "none" lets a test tell a missing key from one with an empty value.
        GetPrivateProfileStringA(section, key, defaultValue, buffer, 1023, mFile.c_str());
        return buffer;
    }

    kttest::TempHome mHome;
    // Built from mHome, so it must stay declared after it; members are initialised in the order of
    // declaration.
    std::string mFile = mHome.Path() + "/test.ini";
};

TEST_F(ProfileTest, NamesCompareWithoutCaseAndMissingValuesGiveTheDefault)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Has Data", "1", mFile.c_str()));
    EXPECT_EQ(Get("settings", "HAS DATA"), "1");
    EXPECT_EQ(Get(" SETTINGS ", "has data"), "1");
    EXPECT_EQ(Get("Settings", "missing", "fallback"), "fallback");
    EXPECT_EQ(Get("Other", "Has Data", "fallback"), "fallback");
    EXPECT_EQ(Get("Settings", "missing", nullptr), "");
    // Writing under another case replaces the value instead of adding a second key.
    ASSERT_TRUE(WritePrivateProfileStringA("SETTINGS", "has data", "2", mFile.c_str()));
    EXPECT_EQ(Get("Settings", "Has Data"), "2");
    // The section keeps the spelling it was created with, while the key takes that of the latest
    // write.
    EXPECT_EQ(ReadFile(mFile), "[Settings]\nhas data=2\n");
}

TEST_F(ProfileTest, NullValueDeletesTheKeyAndNullKeyTheSection)
{
    WritePrivateProfileStringA("A", "one", "1", mFile.c_str());
    WritePrivateProfileStringA("A", "two", "2", mFile.c_str());
    WritePrivateProfileStringA("B", "three", "3", mFile.c_str());
    // Deleting matches names without case too: "a" and "ONE" remove the key written as one in
    // section A.
    ASSERT_TRUE(WritePrivateProfileStringA("a", "ONE", nullptr, mFile.c_str()));
    EXPECT_EQ(Get("A", "one"), "none");
    EXPECT_EQ(Get("A", "two"), "2");
    ASSERT_TRUE(WritePrivateProfileStringA("a", nullptr, nullptr, mFile.c_str()));
    EXPECT_EQ(Get("A", "two"), "none");
    EXPECT_EQ(Get("B", "three"), "3");
    // Not just the keys but the section's heading has to go.
    EXPECT_EQ(ReadFile(mFile).find("[A]"), std::string::npos);
}

TEST_F(ProfileTest, IntegersReadTheirLeadingNumberAndNegativesRoundTrip)
{
    struct Case {
        const char* text;
        UINT expected;
    };
    // The unsigned result holds -1 as 0xFFFFFFFF. A value without a leading number gives 0, not
    // the default of 99, which is kept for missing keys.
    const Case cases[] = {{"42", 42u}, {"-1", 0xFFFFFFFFu}, {"  17 apples", 17u},
                          {"abc", 0u}, {"+5", 5u},          {"3.9", 3u}};
    for (const Case& c : cases) {
        WritePrivateProfileStringA("N", "v", c.text, mFile.c_str());
        EXPECT_EQ(GetPrivateProfileIntA("N", "v", 99, mFile.c_str()), c.expected) << c.text;
    }
    EXPECT_EQ(GetPrivateProfileIntA("N", "missing", -7, mFile.c_str()), static_cast<UINT>(-7));
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("N", "missing", -1, mFile.c_str())), -1);
}

TEST_F(ProfileTest, HandWrittenFilesKeepTheirOtherLines)
{
    std::ofstream(mFile)
        << "; a comment\r\n[Link]\r\n  Home = \"http://example.org\" \r\n\r\n[Next]\r\nx=1\r\n";
    EXPECT_EQ(Get("link", "home"), "http://example.org"); // spaces and quotes go
    ASSERT_TRUE(WritePrivateProfileStringA("Link", "Mail", "m", mFile.c_str()));
    // Rewriting turns CRLF into LF, yet the untouched line keeps its indentation, quotes and
    // trailing space. The new key goes after the section's last key, before the blank line that
    // separates it from the next one.
    EXPECT_EQ(ReadFile(mFile),
              "; a comment\n[Link]\n  Home = \"http://example.org\" \nMail=m\n\n[Next]\nx=1\n");
}

TEST_F(ProfileTest, ValuesAreCutToTheBufferAndListsEndInTwoZeros)
{
    WritePrivateProfileStringA("S", "k", "abcdef", mFile.c_str());
    WritePrivateProfileStringA("T", "k", "x", mFile.c_str());
    char small[4];
    // Four bytes hold three characters and the terminator, and the result counts the characters
    // stored.
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", small, sizeof(small), mFile.c_str()), 3u);
    EXPECT_STREQ(small, "abc");

    char list[64];
    const DWORD n = GetPrivateProfileSectionNamesA(list, sizeof(list), mFile.c_str());
    // Each name ends in a zero that is counted, so S and T give 4. The extra zero that closes the
    // list stands at index 4 and is not counted.
    EXPECT_EQ(std::string(list, n), std::string("S\0T\0", 4));
    EXPECT_EQ(list[n], '\0');
    char keys[64];
    EXPECT_EQ(GetPrivateProfileStringA("s", nullptr, "", keys, sizeof(keys), mFile.c_str()), 2u);
    EXPECT_STREQ(keys, "k");
    char cut[3];
    // Two of the three bytes are needed for the closing zeros, which leaves room for one character
    // and gives the result 1.
    EXPECT_EQ(GetPrivateProfileSectionNamesA(cut, sizeof(cut), mFile.c_str()), 1u);
    EXPECT_EQ(cut[1], '\0');
    EXPECT_EQ(cut[2], '\0');
}

// The bare name is looked up in the temporary home that the fixture provides, so the test does not
// reach the real settings.
TEST_F(ProfileTest, ANameWithoutFolderIsAFileOfTheUserFolder)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "0", "zero", "Lumetra.ini"));
    EXPECT_EQ(ReadFile(mHome.Path() + "/Lumetra.ini"), "[Settings]\n0=zero\n");
    char buffer[16];
    GetPrivateProfileStringA("Settings", "0", "", buffer, sizeof(buffer), "Lumetra.ini");
    EXPECT_STREQ(buffer, "zero");
}

TEST_F(ProfileTest, AWriteIntoAMissingFolderFails)
{
    const std::string missing = mHome.Path() + "/no/such.ini";
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", missing.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(ProfileTest, TextsThatWouldBreakTheLinesNeverAddKeysOrSections)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Batch", "0", "/videos/a.avi", mFile.c_str()));
    // A file name with a line break would otherwise add a section and a key of its own: it is
    // stored on one line and comes back as it was.
    const std::string name = "/videos/b\n[Settings]\r\nHas Data=1";
    ASSERT_TRUE(WritePrivateProfileStringA("Batch", "1", name.c_str(), mFile.c_str()));
    EXPECT_EQ(Get("Batch", "1"), name);
    EXPECT_EQ(Get("Batch", "0"), "/videos/a.avi");
    // Taken before the refused calls, so the comparison below shows that they left the file alone.
    const std::string before = ReadFile(mFile);
    // Names that would break the lines are refused.
    EXPECT_FALSE(WritePrivateProfileStringA("Batch", "k=v", "x", mFile.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(WritePrivateProfileStringA("Bat]ch", "k", "x", mFile.c_str()));
    // Even a delete is refused when the section name holds a line break.
    EXPECT_FALSE(WritePrivateProfileStringA("Batch\r", nullptr, nullptr, mFile.c_str()));
    EXPECT_EQ(ReadFile(mFile), before);
    EXPECT_EQ(Get("Settings", "Has Data"), "none");
}

// Every text a file name may hold comes back byte for byte, and the key after it is untouched;
// values that the plain form keeps are written exactly as Win32 writes them.
TEST_F(ProfileTest, AwkwardTextsComeBackByteForByte)
{
    struct Case {
        const char* value;
        const char* line; // the key line in the file
    };
    // A value stays plain unless that would lose something. Blanks at either end, a pair of quotes
    // around the text, a lone quote or a line break make the writer add quotes. Within added
    // quotes line breaks become \n or \r and a backslash is doubled, so a real backslash followed
    // by n is not mistaken for a break. Plain values keep their backslashes single.
    const Case cases[] = {
        {"/v/a.avi", "v=/v/a.avi"},
        {"C:\\in\\new\\", "v=C:\\in\\new\\"},
        {"a\tb;c=d[e]f", "v=a\tb;c=d[e]f"},
        {";starts", "v=;starts"},
        {"=", "v=="},
        {"[x]", "v=[x]"},
        {"", "v="},
        {"mid \" quote", "v=mid \" quote"},
        {"/v/trailing  ", "v=\"/v/trailing  \""},
        {"  /v/leading", "v=\"  /v/leading\""},
        {"\ttab\t", "v=\"\ttab\t\""},
        {"\"quoted\"", "v=\"\"quoted\"\""},
        {"'single'", "v=\"'single'\""},
        {"\"", "v=\"\"\""},
        {"line\nbreak\rreturn\\n", "v=\"line\\nbreak\\rreturn\\\\n\""},
        {"\n", "v=\"\\n\""},
        {" ", "v=\" \""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePrivateProfileStringA("S", "v", c.value, mFile.c_str())) << c.value;
        // The key after the awkward value shows whether its line ended where it should. Both keys
        // are overwritten on the next round, so the file stays at three lines.
        ASSERT_TRUE(WritePrivateProfileStringA("S", "w", "next", mFile.c_str()));
        EXPECT_EQ(Get("S", "v"), c.value);
        EXPECT_EQ(Get("S", "w"), "next") << c.value;
        EXPECT_EQ(ReadFile(mFile), std::string("[S]\n") + c.line + "\nw=next\n") << c.value;
    }
}

// Files written before read as they always did: plain values stay as they are (backslashes
// included), and quotes around a value go.
TEST_F(ProfileTest, FilesWrittenBeforeReadTheSame)
{
    std::ofstream(mFile) << "[S]\na=C:\\dir\\n\\\nb= spaced  \nc=\"quoted\"\nd='single'\ne=\"\"\n";
    // The plain value ends in a backslash and contains \n as two characters. Neither is taken as
    // an escape, and the last backslash does not join the next line to this one.
    EXPECT_EQ(Get("S", "a"), "C:\\dir\\n\\");
    EXPECT_EQ(Get("S", "b"), "spaced");
    EXPECT_EQ(Get("S", "c"), "quoted");
    EXPECT_EQ(Get("S", "d"), "single");
    EXPECT_EQ(Get("S", "e"), "");
}

// Used as the replacement hook: returning false stops the write after the temporary file is
// complete but before it takes the target's place.
bool Crash(const std::string&) { return false; }

TEST_F(ProfileTest, ACrashBetweenWritesLeavesThePreviousCompleteFile)
{
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "first", mFile.c_str()));
    const std::string before = ReadFile(mFile);
    ktwin32::SetReplaceInterruption(&Crash);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "second", mFile.c_str()));
    // The hook stays set until it is cleared, and the write of "third" below needs it gone.
    ktwin32::SetReplaceInterruption(nullptr);
    EXPECT_EQ(ReadFile(mFile), before);
    EXPECT_EQ(Get("S", "k"), "first");
    // The crash left its complete temporary file beside the target: it is never read...
    const std::vector<std::string> leftOver = EntriesStartingWith(mHome.Path(), "test.ini.tmp-");
    ASSERT_EQ(leftOver.size(), 1u);
    EXPECT_NE(ReadFile(mHome.Path() + "/" + leftOver[0]).find("second"), std::string::npos);
    // ...and does not stand in the way of the next write.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "third", mFile.c_str()));
    EXPECT_EQ(Get("S", "k"), "third");
}

// The threads use different keys in one file, 4 * 25 = 100 in total. A write has to keep what the
// file already holds, so two overlapping writes that started from the same old content would lose
// a key.
TEST_F(ProfileTest, WritersOnSeveralThreadsLoseNothing)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i) {
                const std::string key = std::to_string(t) + "-" + std::to_string(i);
                WritePrivateProfileStringA("Shared", key.c_str(), key.c_str(), mFile.c_str());
            }
        });
    }
    // The threads use the fixture's file, so they are joined before the keys are read and before
    // the fixture goes away.
    for (std::thread& writer : writers)
        writer.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i) {
            const std::string key = std::to_string(t) + "-" + std::to_string(i);
            EXPECT_EQ(Get("Shared", key.c_str()), key);
        }
}

} // namespace

namespace {

class ProfileBatchTest : public ProfileTest {};

TEST_F(ProfileBatchTest, WritesWaitForTheLastBatchAndAreSeenOnTheirThreadAtOnce)
{
    ASSERT_TRUE(WritePrivateProfileStringA("List", "Keep", "old", mFile.c_str()));
    const std::string before = ReadFile(mFile);
    {
        ktwin32::ProfileWriteBatch outer(mFile.c_str());
        // Held by a pointer so that it can be ended before the outer batch, inside the same scope.
        auto inner = std::make_unique<ktwin32::ProfileWriteBatch>(mFile.c_str());
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(WritePrivateProfileStringA("List", std::to_string(i).c_str(),
                                                   std::to_string(i * 7).c_str(), mFile.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringA("List", "Keep", nullptr, mFile.c_str()));
        // The loop stores seven times the key, so key 49 holds 343 and key 3 holds 21. The values
        // come from the pending batch, as the file has not changed yet.
        EXPECT_EQ(Get("List", "49"), "343");
        EXPECT_EQ(Get("List", "Keep"), "none");
        EXPECT_EQ(GetPrivateProfileIntA("List", "3", -1, mFile.c_str()), 21u);
        // Another thread sees the file as it is on disk.
        std::string seen;
        // Joined at once, so seen is complete before it is compared and the thread reads while
        // both batches are open.
        std::thread([&] { seen = Get("List", "Keep"); }).join();
        EXPECT_EQ(seen, "old");
        inner.reset(); // not the last batch of the file: still nothing on disk
        EXPECT_EQ(ReadFile(mFile), before);
    }
    EXPECT_EQ(Get("List", "49"), "343");
    EXPECT_EQ(Get("List", "Keep"), "none");
    std::string seen;
    // The outer batch has ended, so another thread now finds key 0 with its value 0 * 7 = 0 in the
    // file.
    std::thread([&] { seen = Get("List", "0"); }).join();
    EXPECT_EQ(seen, "0");
}

TEST_F(ProfileBatchTest, WritesOfOthersMeanwhileAreKeptAndTheBatchWinsItsOwnKeys)
{
    ASSERT_TRUE(WritePrivateProfileStringA("S", "Mine", "1", mFile.c_str()));
    {
        ktwin32::ProfileWriteBatch batch(mFile.c_str());
        // Equal to what the file holds now, so it changes nothing here...
        ASSERT_TRUE(WritePrivateProfileStringA("S", "Mine", "1", mFile.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringA("S", "Added", "yes", mFile.c_str()));
        // The other thread finishes before the batch ends, so its two writes are in the file by
        // the time the batch is applied.
        std::thread([&] {
            WritePrivateProfileStringA("S", "Mine", "2", mFile.c_str());
            WritePrivateProfileStringA("Other", "Theirs", "kept", mFile.c_str());
        }).join();
    }
    // ...but it was written after the other thread's, so it wins.
    EXPECT_EQ(Get("S", "Mine"), "1");
    EXPECT_EQ(Get("S", "Added"), "yes");
    // Applying the batch changes the keys it wrote itself and leaves the rest of the file, so a
    // section added meanwhile survives.
    EXPECT_EQ(Get("Other", "Theirs"), "kept");
}

TEST_F(ProfileBatchTest, TheFlushCallPutsTheBatchOnDisk)
{
    ktwin32::ProfileWriteBatch batch(mFile.c_str());
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "v", mFile.c_str()));
    // No file exists yet, and ReadFile gives an empty text for that.
    EXPECT_EQ(ReadFile(mFile), "");
    // Null for section, key and value is the flush request. It writes the pending changes while
    // the batch is still open.
    ASSERT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, mFile.c_str()));
    EXPECT_NE(ReadFile(mFile).find("K=v"), std::string::npos);
}

TEST_F(ProfileTest, AFileChangedBehindTheReadersBackIsReadAgain)
{
    // Reads reuse the parsed file only while its bytes are the same.
    ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "first", mFile.c_str()));
    EXPECT_EQ(Get("S", "K"), "first");
    {
        // The inner scope closes the stream, so the new content is in the file before Get reads
        // it.
        std::ofstream out(mFile, std::ios::trunc);
        out << "[S]\nK=second\n";
    }
    EXPECT_EQ(Get("S", "K"), "second");
    {
        std::ofstream out(mFile, std::ios::trunc);
        // "second" and "third!" both have six characters, so comparing file sizes would miss this
        // change.
        out << "[S]\nK=third!\n"; // the same length as before
    }
    EXPECT_EQ(Get("S", "K"), "third!");
    ASSERT_TRUE(WritePrivateProfileStringA("S", "Other", "x", mFile.c_str()));
    // The write must start from the file's present content. Building on an older parsed copy would
    // bring back one of the former values of K.
    EXPECT_EQ(ReadFile(mFile), "[S]\nK=third!\nOther=x\n");
}

} // namespace
