/*
 * Runs CAsyncFileWriter against real files and devices, then compares what reached the disk with
 * what was handed in. Each round trip sets a path, calls Create and Open, passes blocks to
 * WriteData and calls Close before the file is read, because accepted blocks can still be queued
 * until then. The later tests take targets that refuse data or cannot be opened, where the failure
 * has to show in a return value or in HasWriteError.
 */
#include "sysutil/CAsyncFileWriter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/TempHome.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Block i is size + i bytes of one letter, so a lost, repeated or swapped block changes the joined
// text. Blocks(40, 3000) gives lengths 3000 to 3039; block 26 is 'a' again but 3026 bytes long.
std::vector<std::string> Blocks(int count, size_t size)
{
    std::vector<std::string> blocks;
    for (int i = 0; i < count; ++i)
        blocks.emplace_back(size + static_cast<size_t>(i), static_cast<char>('a' + i % 26));
    return blocks;
}

bool Write(CAsyncFileWriter& writer, const std::string& block)
{
    return writer.WriteData(reinterpret_cast<const unsigned char*>(block.data()),
                            static_cast<ULONG>(block.size()));
}

class CAsyncFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { mDir = kttest::MakeTempDir(); }
    void TearDown() override { kttest::RemoveTree(mDir); }
    std::string mDir;
};

TEST_F(CAsyncFileWriterTest, WritesEveryBlockInOrderIncludingThoseQueuedAtClose)
{
    const std::string path = mDir + "/Out File.bin";
    // The unnamed stream closes at the end of the statement, so the old text is in the file before
    // the writer opens it.
    std::ofstream(path) << "old contents that are replaced";
    CAsyncFileWriter writer;
    writer.SetFilePath(path.c_str(), true);
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(writer.Open());
    std::string expected;
    for (const std::string& block : Blocks(40, 3000)) {
        ASSERT_TRUE(Write(writer, block));
        expected += block;
    }
    // The position counts accepted bytes, queued ones included: 40 * 3000 + (0 + ... + 39) =
    // 120780 before Close.
    EXPECT_EQ(writer.GetPosition(), expected.size());
    writer.Close(); // the last two blocks may still be queued here
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.HasWriteError());
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(CAsyncFileWriterTest, AppendingContinuesAtTheEnd)
{
    const std::string path = mDir + "/append.bin";
    std::ofstream(path) << "head-";
    CAsyncFileWriter writer;
    writer.SetFilePath(path.c_str(), false);
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(writer.Open());
    // With false as the second argument Open keeps the file and starts at its end, here after the
    // 5 bytes of "head-".
    EXPECT_EQ(writer.GetPosition(), 5u);
    std::string expected = "head-";
    for (const std::string& block : Blocks(5, 10)) {
        ASSERT_TRUE(Write(writer, block));
        expected += block;
    }
    writer.Close();
    EXPECT_EQ(ReadAll(path), expected);
    char copied[4096] = {};
    writer.GetFilePath(copied);
    EXPECT_EQ(std::string(copied), path);
}

TEST_F(CAsyncFileWriterTest, PositionsPastFourGibibytesDoNotWrap)
{
    const std::string path = mDir + "/sparse.bin";
    // 4294967396, which cut to 32 bits is 100, the offset probed at the end of this test. The cast
    // comes before the shift because shifting a 32-bit int by 32 is undefined.
    const off_t start = (static_cast<off_t>(1) << 32) + 100; // beyond what 32 bits can hold
    {
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        // Growing the file this way stores no data; the gap reads as zeros, which the final check
        // on the low bytes relies on.
        ASSERT_EQ(ftruncate(fd, start), 0) << "no sparse files here";
        ::close(fd);
    }
    CAsyncFileWriter writer;
    writer.SetFilePath(path.c_str(), false);
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(writer.Open());
    EXPECT_EQ(writer.GetPosition(), static_cast<ULONGLONG>(start));
    std::string expected;
    for (const std::string& block : Blocks(6, 5000)) {
        ASSERT_TRUE(Write(writer, block));
        expected += block;
    }
    writer.Close();
    ASSERT_FALSE(writer.HasWriteError());

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, start + static_cast<off_t>(expected.size()));
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string back(expected.size(), 0);
    EXPECT_EQ(pread(fd, back.data(), back.size(), start), static_cast<ssize_t>(back.size()));
    // Nothing landed at the wrapped position either.
    char low[16] = {};
    EXPECT_EQ(pread(fd, low, sizeof low, 100), static_cast<ssize_t>(sizeof low));
    ::close(fd);
    EXPECT_EQ(back, expected);
    EXPECT_EQ(std::string(low, sizeof low), std::string(sizeof low, '\0'));
}

TEST_F(CAsyncFileWriterTest, AFullTargetIsReportedNotTakenAsWritten)
{
    CAsyncFileWriter writer;
    writer.SetFilePath("/dev/full", false);
    ASSERT_TRUE(writer.Create());
    ASSERT_TRUE(writer.Open());
    bool refused = false;
    const std::string block(4096, 'x');
    // Writing is asynchronous, so the first blocks may be accepted before the device's error is
    // known; the refusal only has to come within ten.
    for (int i = 0; i < 10 && !refused; ++i)
        refused = !Write(writer, block);
    writer.Close();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(writer.HasWriteError());
    EXPECT_FALSE(Write(writer, block)); // closed
}

TEST_F(CAsyncFileWriterTest, ATargetThatCannotBeCreatedFailsToOpen)
{
    CAsyncFileWriter writer;
    ASSERT_TRUE(writer.Create());
    // Create has already succeeded with no path set; a bad path shows only at Open.
    writer.SetFilePath((mDir + "/missing-folder/out.bin").c_str(), true);
    EXPECT_FALSE(writer.Open());
    writer.SetFilePath("/proc/lumetra-out.bin", true); // a file system that takes no files
    EXPECT_FALSE(writer.Open());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(Write(writer, "data"));
}

TEST_F(CAsyncFileWriterTest, AReadOnlyFolderTakesNoFile)
{
    CAsyncFileWriter writer;
    ASSERT_TRUE(writer.Create());
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions are not enforced for root";
    const std::string readOnly = mDir + "/read-only";
    // Mode 0500 lets the owner list and enter the folder but not add entries, so creating out.bin
    // fails.
    ASSERT_EQ(mkdir(readOnly.c_str(), 0500), 0);
    writer.SetFilePath((readOnly + "/out.bin").c_str(), true);
    EXPECT_FALSE(writer.Open());
    // Gives write permission back before TearDown, since entries of a folder without it cannot be
    // deleted. The check above is an EXPECT, so this line runs even when it fails.
    chmod(readOnly.c_str(), 0700);
}

} // namespace
