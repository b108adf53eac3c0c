/*
 * Drives CFile against the real file system and compares what it reports with what plain POSIX
 * calls see on disk. The fixture gives each test a temporary folder of its own and removes it
 * afterwards, so no test depends on files left by another. Reference contents are written and read
 * without CFile, so a mistake in the class cannot hide itself. Outcomes are read from the return
 * value, the cause kept in the object and the last error, and the last error has to be read before
 * a later call replaces it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/mfc/CFile.h"
#include "platform/win32/HResult.h"
#include "testsupport/TempHome.h"

namespace {

class CFileTest : public ::testing::Test {
protected:
    void SetUp() override { mFolder = kttest::MakeTempDir("ktmfc-file"); }
    void TearDown() override { kttest::RemoveTree(mFolder); }

    std::string PathOf(const char* name) const { return mFolder + "/" + name; }

    // Reference contents read with plain POSIX calls.
    static std::string Contents(const std::string& path)
    {
        std::string text;
        const int fd = ::open(path.c_str(), O_RDONLY);
        // The marker lets an expectation tell an absent file from an empty one, which gives "".
        if (fd < 0) {
            return "<missing>";
        }
        char buffer[256];
        // One read may return less than was asked for, so the loop runs until 0 (the end) or -1
        // (an error). Appending by count keeps zero bytes in the text.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
        return text;
    }
    static void Put(const std::string& path, const std::string& text)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A fatal assertion returns from Put alone, not from the calling test, which goes on with
        // the failure recorded.
        ASSERT_GE(fd, 0);
        ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(fd, text.data(), text.size()));
        ::close(fd);
    }

    std::string mFolder;
};

// The rows run in order and share existing.bin: the first two need its old contents, and the third
// empties it. A new row that expects "old contents" has to come before the truncating one.
TEST_F(CFileTest, OpenModesAndTheirFailures)
{
    const std::string existing = PathOf("existing.bin");
    Put(existing, "old contents");
    ASSERT_EQ(0, ::mkdir(PathOf("folder").c_str(), 0755));

    struct Case {
        std::string path;
        UINT flags;
        bool opens;
        int cause;
        DWORD lastError;
        const char* contentsAfter; // null: not checked
        const char* what;
    };
    const std::vector<Case> cases{
        {existing, CFile::modeRead | CFile::typeBinary, true, CFileException::none, ERROR_SUCCESS,
         "old contents", "read an existing file"},
        {existing, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true,
         CFileException::none, ERROR_SUCCESS, "old contents", "modeNoTruncate keeps the contents"},
        {existing, CFile::modeCreate | CFile::modeWrite, true, CFileException::none, ERROR_SUCCESS,
         "", "modeCreate truncates"},
        {PathOf("new.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, true,
         CFileException::none, ERROR_SUCCESS, "", "modeCreate makes a new file"},
        {PathOf("absent.bin"), CFile::modeRead, false, CFileException::fileNotFound,
         ERROR_FILE_NOT_FOUND, "<missing>", "a missing file is not made without modeCreate"},
        {PathOf("no/such/folder.bin"), CFile::modeCreate | CFile::modeWrite, false,
         CFileException::badPath, ERROR_PATH_NOT_FOUND, nullptr, "a missing folder"},
        {PathOf("folder"), CFile::modeRead, false, CFileException::accessDenied,
         ERROR_ACCESS_DENIED, nullptr, "a folder is not a file"},
        {"", CFile::modeRead, false, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, nullptr,
         "empty path"},
    };
    for (const Case& c : cases) {
        CFileException error;
        // Preset so that a failed Open has to write the cause itself to match the table.
        error.m_cause = -1;
        CFile file;
        // A stale error code, so that a successful Open must set ERROR_SUCCESS; a zero left from
        // earlier would otherwise pass unnoticed.
        SetLastError(12345);
        EXPECT_EQ(c.opens, file.Open(c.path.c_str(), c.flags, &error)) << c.what;
        EXPECT_EQ(c.opens, file.IsOpen()) << c.what;
        // Read after IsOpen, so this also requires that IsOpen leaves the last error alone.
        EXPECT_EQ(c.lastError, GetLastError()) << c.what;
        EXPECT_EQ(c.cause, file.GetLastCause()) << c.what;
        if (!c.opens) {
            EXPECT_EQ(c.cause, error.m_cause) << c.what;
            EXPECT_NE(0, error.m_lOsError) << c.what;
            EXPECT_STREQ(c.path.c_str(), error.m_strFileName) << c.what;
        }
        // The path is kept after a refused Open too, the empty path included.
        EXPECT_STREQ(c.path.c_str(), file.GetFilePath()) << c.what;
        // Close also returns true for a file that never opened. It runs before the contents check,
        // which therefore sees the state after closing.
        EXPECT_TRUE(file.Close());
        if (c.contentsAfter) {
            EXPECT_EQ(c.contentsAfter, Contents(c.path)) << c.what;
        }
    }
    CFile unnamed;
    // Neither a path nor an exception object is given, so the refusal can only show in the return
    // value.
    EXPECT_FALSE(unnamed.Open(nullptr, CFile::modeRead));
    EXPECT_STREQ("existing.bin", CFile(existing.c_str(), CFile::modeRead).GetFileName());
}

// One file goes through writing, seeking and shortening; each step starts from the position the
// step before it left.
TEST_F(CFileTest, ReadWriteSeekAndLength)
{
    const std::string path = PathOf("data.bin");
    CFile file;
    ASSERT_TRUE(
        file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    const char text[] = "0123456789";
    // The array holds 11 bytes with its terminator; only the ten digits are written.
    ASSERT_TRUE(file.Write(text, 10));
    EXPECT_EQ(10u, file.GetLength());
    EXPECT_EQ(10u, file.GetPosition());
    EXPECT_TRUE(file.Write(nullptr, 0));

    file.SeekToBegin();
    char buffer[32] = {};
    EXPECT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ("0123", std::string(buffer, 4));
    // The read left the position at 4, so 3 further on is 7.
    EXPECT_EQ(7u, file.Seek(3, CFile::current));
    // 10 - 2 = 8, which leaves two bytes for the next read although 32 are asked for.
    EXPECT_EQ(8u, file.Seek(-2, CFile::end));
    EXPECT_EQ(2u, file.Read(buffer, sizeof buffer)) << "short read at the end";
    EXPECT_EQ("89", std::string(buffer, 2));
    // A short read is no error: the cause stays none, and only the next read, at the very end,
    // returns 0.
    EXPECT_EQ(CFileException::none, file.GetLastCause());
    EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));

    // 10 - 11 = -1 lies before the start, so the seek is refused and the position stays at 10,
    // where the reads ended.
    EXPECT_EQ(CFile::kSeekFailed, file.Seek(-11, CFile::end)) << "before the start";
    EXPECT_EQ(CFileException::badSeek, file.GetLastCause());
    EXPECT_EQ(ERROR_NEGATIVE_SEEK, GetLastError());
    EXPECT_EQ(10u, file.GetPosition()) << "a failed seek leaves the position";
    // 7 names no seek origin, so it is refused even with an offset of 0.
    EXPECT_EQ(CFile::kSeekFailed, file.Seek(0, 7));

    EXPECT_EQ(10u, file.SeekToEnd());
    ASSERT_TRUE(file.SetLength(4));
    EXPECT_EQ(4u, file.GetLength());
    ASSERT_TRUE(file.Flush());
    ASSERT_TRUE(file.Close());
    EXPECT_EQ("0123", Contents(path));

    // Every operation on a closed file fails and says so.
    EXPECT_EQ(0u, file.Read(buffer, 4));
    EXPECT_EQ(CFileException::invalidFile, file.GetLastCause());
    EXPECT_FALSE(file.Write(text, 1));
    EXPECT_EQ(CFile::kSeekFailed, file.Seek(0, CFile::begin));
    // Length and position have no separate error value; on a closed file they return the same
    // constant as a failed seek.
    EXPECT_EQ(CFile::kSeekFailed, file.GetLength());
    EXPECT_EQ(CFile::kSeekFailed, file.GetPosition());
    EXPECT_FALSE(file.Flush());
    EXPECT_TRUE(file.Close());
}

TEST_F(CFileTest, PositionsAndLengthsPastFourGigabytes)
{
    const std::string path = PathOf("sparse.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
    const ULONGLONG far = (5ull << 30) + 3; // 5 GiB + 3: wraps to 1 GiB + 3 in 32 bits
    // Seeking past the end writes nothing. The file grows only with the write that follows, which
    // leaves a hole below it.
    ASSERT_EQ(far, file.Seek(static_cast<LONGLONG>(far), CFile::begin));
    // This write doubles as the probe for large file support, so a refusal skips the test instead
    // of failing it.
    if (!file.Write("tail", 4)) {
        GTEST_SKIP() << "the temporary folder's file system cannot hold a file past 4 GiB";
    }
    EXPECT_EQ(far + 4, file.GetLength());
    EXPECT_EQ(far + 4, file.GetPosition());
    EXPECT_EQ(far + 4, file.SeekToEnd());
    EXPECT_EQ(far, file.Seek(-4, CFile::current));
    char buffer[4] = {};
    ASSERT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ(0, std::memcmp(buffer, "tail", 4));

    // The hole below reads as zeros, and the short file a 32-bit position would have meant is not
    // there.
    ASSERT_EQ(far - 2, file.Seek(static_cast<LONGLONG>(far - 2), CFile::begin));
    ASSERT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ(0, std::memcmp(buffer, "\0\0ta", 4));
    struct stat info {};
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    EXPECT_EQ(static_cast<off_t>(far + 4), info.st_size);
    // The low 32 bits of 1 << 32 are all zero, so a length cut to 32 bits would empty the file.
    ASSERT_TRUE(file.SetLength(1ull << 32));
    EXPECT_EQ(1ull << 32, file.GetLength());
}

TEST_F(CFileTest, FailedWritesAreReported)
{
    // A full device.
    CFile full;
    // This Linux device can be opened for writing but fails each write with "no space left", which
    // gives a full disk without filling one.
    if (full.Open("/dev/full", CFile::modeWrite)) {
        EXPECT_FALSE(full.Write("abc", 3));
        EXPECT_EQ(CFileException::diskFull, full.GetLastCause());
        EXPECT_EQ(ERROR_DISK_FULL, GetLastError());
    } else {
        // A non-fatal failure, so the read-only and write-only parts below still run.
        ADD_FAILURE() << "/dev/full is missing; the full-disk case was not checked";
    }

    // A file opened for reading only refuses writes, whoever runs the test.
    const std::string path = PathOf("read-only.bin");
    Put(path, "keep");
    CFile reader;
    ASSERT_TRUE(reader.Open(path.c_str(), CFile::modeRead));
    EXPECT_FALSE(reader.Write("xx", 2));
    // Only the presence of a cause is required here, not which one.
    EXPECT_NE(CFileException::none, reader.GetLastCause());
    EXPECT_EQ("keep", Contents(path));

    // A write-only file refuses reads.
    CFile writer;
    ASSERT_TRUE(writer.Open(path.c_str(), CFile::modeWrite | CFile::modeNoTruncate));
    char buffer[4];
    EXPECT_EQ(0u, writer.Read(buffer, 4));
    EXPECT_NE(CFileException::none, writer.GetLastCause());
}

// All the competing files belong to one process, so sharing has to be enforced per open file.
// POSIX record locks belong to the process and would not conflict here.
TEST_F(CFileTest, ShareModes)
{
    const std::string path = PathOf("shared.bin");
    Put(path, "first owner's data");

    CFile owner;
    ASSERT_TRUE(owner.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive));

    struct Case {
        UINT flags;
        bool opens;
    };
    // Beside an exclusive owner only the request that denies nothing gets in. The second row also
    // asks for truncation, so the lock has to be tested before the file is emptied, as the
    // contents check after the loop confirms.
    for (const Case& c : {Case{CFile::modeRead | CFile::shareExclusive, false},
                          Case{CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, false},
                          Case{CFile::modeRead | CFile::shareDenyWrite, false},
                          Case{CFile::modeRead | CFile::shareDenyNone, true}}) {
        CFile other;
        CFileException error;
        EXPECT_EQ(c.opens, other.Open(path.c_str(), c.flags, &error)) << std::hex << c.flags;
        if (!c.opens) {
            EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
            EXPECT_EQ(32u, GetLastError()); // ERROR_SHARING_VIOLATION
        }
    }
    EXPECT_EQ("first owner's data", Contents(path)) << "a refused modeCreate truncated nothing";
    ASSERT_TRUE(owner.Close());

    CFile readerA, readerB, writer;
    EXPECT_TRUE(readerA.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_TRUE(readerB.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite))
        << "readers coexist";
    // The refused object is used again below, so a failed Open must leave it ready for another
    // try.
    EXPECT_FALSE(writer.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive));
    readerA.Close();
    readerB.Close();
    EXPECT_TRUE(writer.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive))
        << "locks go with Close";
}

} // namespace
