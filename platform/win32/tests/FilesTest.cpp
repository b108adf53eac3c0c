/*
 * Runs the Win32-style file calls on a POSIX system and compares their results and last-error
 * codes with the Win32 ones. The fixture gives a test its own temporary folder; WriteText prepares
 * a file there and Open returns the handle that the test then works on. In the asynchronous tests
 * a Completion travels through the hEvent of an OVERLAPPED, and Complete fills it in when an
 * alertable SleepEx runs the routine. The two UserFolder tests at the end use no fixture: they
 * check how the user folder follows environment variables and that the program folder is the
 * executable's own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Files.h"
#include "platform/win32/Sync.h"
#include "platform/win32/UserFolder.h"
#include "testsupport/TempHome.h"

namespace {

// Equals 0x1_4000_0000, so the high half is 1 and the low half 0x40000000. Neither half is zero,
// so losing one of them changes the value.
constexpr ULONGLONG kFiveGiB = 5ull << 30;

// The folder is made by the initializer of mDir, before the test body runs, and TearDown removes
// it with whatever the test left inside.
class FilesTest : public ::testing::Test {
protected:
    void TearDown() override { kttest::RemoveTree(mDir); }
    std::string Path(const char* name) const { return mDir + "/" + name; }

    // Failure is INVALID_HANDLE_VALUE and not null, so callers compare with that. A handle that is
    // returned belongs to the caller, who closes it.
    HANDLE Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags = 0)
    {
        return CreateFileA(path.c_str(), access, 0, nullptr, disposition, flags, nullptr);
    }
    // Replaces whatever the file held. A failed ASSERT here returns from this helper and not from
    // the calling test, which goes on with the failure recorded.
    void WriteText(const std::string& path, const std::string& text)
    {
        HANDLE file = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
        ASSERT_EQ(written, text.size());
        // Closing before returning lets the test open the same path again with the access it wants
        // to examine.
        ASSERT_TRUE(CloseHandle(file));
    }

    std::string mDir = kttest::MakeTempDir("lumetra-files");
};

TEST_F(FilesTest, WritesReadsAndReportsSize)
{
    const std::string path = Path("data.bin");
    WriteText(path, "hello, world");
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at a value other than zero, so the check for 0 below proves that the call wrote the
    // high half.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(file, &high), 12u);
    EXPECT_EQ(high, 0u);
    // Zero-filled and larger than the text, so the 12 bytes read are followed by a terminator and
    // can be compared as a string.
    char buffer[32] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(read, 12u);
    EXPECT_STREQ(buffer, "hello, world");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read,
                         nullptr)); // at the end: success, nothing read
    EXPECT_EQ(read, 0u);
    // A handle opened for reading refuses writes.
    DWORD written = 7;
    // The count starts at 7, so finding 0 afterwards shows that a refused write still resets it.
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
    // The error is read directly after the failing call, because a later call may replace it.
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// One path goes through absent, created, filled and emptied. The steps build on each other, so
// their order matters.
TEST_F(FilesTest, DispositionsFollowWin32)
{
    const std::string path = Path("d.txt");
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    EXPECT_EQ(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    file = Open(path, GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(Open(path, GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);

    // Three bytes make the two dispositions below tell apart: OPEN_ALWAYS must still report 3,
    // CREATE_ALWAYS must report 0.
    WriteText(path, "abc");
    file = Open(path, GENERIC_WRITE, OPEN_ALWAYS); // keeps the content, says it existed
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The last error is set although the open succeeded. ERROR_ALREADY_EXISTS is information here,
    // and success is judged by the handle alone.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(file, nullptr), 3u);
    CloseHandle(file);
    file = Open(path, GENERIC_WRITE, CREATE_ALWAYS); // empties it
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    CloseHandle(file);

    // A folder is not opened as a file.
    EXPECT_EQ(Open(mDir, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// A missing last name gives ERROR_FILE_NOT_FOUND, while a missing or unusable folder before it
// gives ERROR_PATH_NOT_FOUND. Attributes, open and delete must agree on this for the same path.
TEST_F(FilesTest, MissingFilesAndFoldersGiveTheirErrors)
{
    // Needed by the third case, which uses this plain file as if it were a folder.
    WriteText(Path("plain"), "x");
    struct Case {
        std::string path;
        DWORD error;
    };
    const Case cases[] = {
        {Path("missing.txt"), ERROR_FILE_NOT_FOUND},
        {Path("nofolder/missing.txt"), ERROR_PATH_NOT_FOUND},
        {Path("plain/below.txt"), ERROR_PATH_NOT_FOUND}, // a file on the way (ENOTDIR)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(Open(c.path, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_FALSE(DeleteFileA(c.path.c_str()));
        EXPECT_EQ(GetLastError(), c.error);
    }
}

TEST_F(FilesTest, AttributesTellFoldersFilesAndHiddenNames)
{
    WriteText(Path("file"), "x");
    WriteText(Path(".hidden"), "x");
    EXPECT_EQ(GetFileAttributesA(mDir.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              FILE_ATTRIBUTE_DIRECTORY);
    // Compared whole and not masked, because FILE_ATTRIBUTE_NORMAL is valid only when no other
    // attribute is set.
    EXPECT_EQ(GetFileAttributesA(Path("file").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA(Path(".hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN,
              FILE_ATTRIBUTE_HIDDEN);
    // Taking away the write bits turns the answer from NORMAL into READONLY alone; the two are not
    // combined.
    ASSERT_EQ(chmod(Path("file").c_str(), 0444), 0);
    EXPECT_EQ(GetFileAttributesA(Path("file").c_str()), FILE_ATTRIBUTE_READONLY);
    // A link to a folder answers as the folder.
    ASSERT_EQ(symlink(mDir.c_str(), Path("link").c_str()), 0);
    // The link points at the folder it lies in, so a walk through mDir that followed links would
    // go round in a circle.
    EXPECT_NE(GetFileAttributesA(Path("link").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(FilesTest, DeletesFilesButNotFolders)
{
    WriteText(Path("gone"), "x");
    EXPECT_TRUE(DeleteFileA(Path("gone").c_str()));
    EXPECT_EQ(GetFileAttributesA(Path("gone").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(CreateDirectoryA(Path("sub").c_str(), nullptr));
    EXPECT_FALSE(DeleteFileA(Path("sub").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Creating a/b fails until a exists, and creating a twice fails the second time. The last step
// repeats the first call, which now succeeds because its parent is there.
TEST_F(FilesTest, CreatesOneFolderLevelAtATime)
{
    EXPECT_FALSE(CreateDirectoryA(Path("a/b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(CreateDirectoryA(Path("a").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(Path("a").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CreateDirectoryA(Path("a/b").c_str(), nullptr));
    EXPECT_NE(GetFileAttributesA(Path("a/b").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(FilesTest, LongPathsAreNeverCut)
{
    // Well past MAX_PATH: every level of a deep path is made and the file is found again.
    std::string path = mDir;
    // With the level digit a name has 101 characters, below the usual limit of 255 for one name.
    // Only the whole path is long.
    const std::string name(100, 'n');
    for (int level = 0; level < 6; ++level) {
        path += "/" + name + std::to_string(level);
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << GetLastError();
    }
    path += "/file.txt";
    // Six levels add 6 * 102 = 612 characters, slashes included, even before mDir and the file
    // name are counted.
    ASSERT_GT(path.size(), 600u);
    WriteText(path, "deep");
    EXPECT_EQ(GetFileAttributesA(path.c_str()), FILE_ATTRIBUTE_NORMAL);
    // With MAX_PATH at 260 and an mDir of, say, 30 characters, 230 remain: two levels of 102 and
    // 26 characters of the third. Such a prefix names nothing, so a call that cut the path could
    // not have found the file above.
    const std::string shortened = path.substr(0, MAX_PATH);
    EXPECT_EQ(GetFileAttributesA(shortened.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The current directory belongs to the whole process. It is saved first and put back last, so that
// later tests do not start in a folder that TearDown has removed.
TEST_F(FilesTest, CurrentDirectoryAsksForRoomInsteadOfCutting)
{
    char saved[4096];
    ASSERT_GT(GetCurrentDirectoryA(sizeof(saved), saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(mDir.c_str()));
    // Four letters without a terminator: the buffer is too small for the path and shows whether
    // the call touched it.
    char small[4] = {'k', 'e', 'e', 'p'};
    // The real folder may differ from mDir by links in /tmp; compare with getcwd's answer.
    char* real = getcwd(nullptr, 0);
    ASSERT_NE(real, nullptr);
    const std::string expected = real;
    // With a null buffer getcwd allocates the text itself, so it is copied into expected and then
    // freed.
    std::free(real);
    // The two results count differently. For a path of 20 characters the short buffer gives 21,
    // the room needed with the terminator, and a large enough one gives 20, the length without it.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof(small), small), expected.size() + 1);
    EXPECT_EQ(small[0], 'k'); // nothing written
    std::vector<char> room(expected.size() + 1);
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(room.size()), room.data()), expected.size());
    EXPECT_EQ(std::string(room.data()), expected);
    EXPECT_FALSE(SetCurrentDirectoryA(Path("missing").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(SetCurrentDirectoryA(saved));
}

// Moving 5 GiB forward and writing four bytes gives a large file that takes little space on a file
// system with sparse files.
TEST_F(FilesTest, PositionsAndSizesPastFourGiBOnASparseFile)
{
    const std::string path = Path("sparse.bin");
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER move{};
    move.QuadPart = static_cast<LONGLONG>(kFiveGiB);
    LARGE_INTEGER position{};
    ASSERT_TRUE(SetFilePointerEx(file, move, &position, FILE_BEGIN));
    EXPECT_EQ(static_cast<ULONGLONG>(position.QuadPart), kFiveGiB);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "tail", 4, &written, nullptr));

    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(static_cast<ULONGLONG>(size.QuadPart), kFiveGiB + 4);
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // The expected halves are 1 and 0x40000004. The high half is widened before the shift, since
    // shifting a 32-bit value by 32 would be undefined.
    EXPECT_EQ((static_cast<ULONGLONG>(high) << 32) | low, kFiveGiB + 4);
    // Without room for the high half the size is refused, never answered by its low half.
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
    // The return value alone is not enough: 0xFFFFFFFF can also be the low half of a real size, so
    // the last error has to tell the two apart.
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);

    // SetFilePointer with a high half: back 4 bytes from the end, then read the tail.
    LONG distanceHigh = -1;
    // The halves -1 and -4 together form the 64-bit distance -4. From the end at 5 GiB + 4 this
    // leads to 5 GiB, returned as low half 0x40000000 with 1 stored in distanceHigh.
    const DWORD newLow = SetFilePointer(file, -4, &distanceHigh, FILE_END);
    // The cast to DWORD comes first so that a negative high half would not spread its sign over
    // the 64-bit value.
    EXPECT_EQ((static_cast<ULONGLONG>(static_cast<DWORD>(distanceHigh)) << 32) | newLow, kFiveGiB);
    char tail[5] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, tail, 4, &read, nullptr));
    EXPECT_STREQ(tail, "tail");
    // A read at an OVERLAPPED offset past 4 GiB.
    OVERLAPPED at{};
    // One byte past the start of "tail" gives Offset 0x40000001 and OffsetHigh 1, so two bytes
    // read from there are "ai".
    at.Offset = static_cast<DWORD>((kFiveGiB + 1) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>((kFiveGiB + 1) >> 32);
    char two[3] = {};
    ASSERT_TRUE(ReadFile(file, two, 2, &read, &at));
    EXPECT_STREQ(two, "ai");
    // Without a high half, a position past 4 GiB is refused and the file stays where it was.
    ASSERT_EQ(SetFilePointer(file, 16, nullptr, FILE_BEGIN), 16u);
    // Two bytes before the end is 5 GiB + 2, which does not fit in 32 bits. The zero move from
    // FILE_CURRENT below then reads the position back.
    EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 16u);
    // Before the start is refused.
    move.QuadPart = -1;
    EXPECT_FALSE(SetFilePointerEx(file, move, nullptr, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    CloseHandle(file);
}

// The length comes from the file position, so the pointer is moved to 4 first and the ten bytes
// become four.
TEST_F(FilesTest, SetEndOfFileCutsAtThePosition)
{
    const std::string path = Path("cut.bin");
    WriteText(path, "0123456789");
    HANDLE file = Open(path, GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    ASSERT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 4u);
    CloseHandle(file);
}

// The completion routine's record of what it was told.
struct Completion {
    int calls = 0;
    // Differs from ERROR_SUCCESS, so a recorded success must have come from the routine.
    DWORD error = 0xDEAD;
    DWORD bytes = 0;
};

// The routine's signature has no argument for caller data. WriteFileEx leaves hEvent unused, so
// the tests store the address of their record there.
void Complete(DWORD error, DWORD bytes, LPOVERLAPPED overlapped)
{
    auto* record = static_cast<Completion*>(overlapped->hEvent);
    ++record->calls;
    record->error = error;
    record->bytes = bytes;
}

// The write is started first and reported later. The record and the OVERLAPPED live on this stack
// frame, so the test has to collect the completion before it returns.
TEST_F(FilesTest, WriteFileExCompletesInTheNextAlertableWaitAtItsOffset)
{
    const std::string path = Path("async.bin");
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_OVERLAPPED);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Completion record;
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(kFiveGiB & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(kFiveGiB >> 32);
    overlapped.hEvent = &record;
    ASSERT_TRUE(WriteFileEx(file, "abcdef", 6, &overlapped, &Complete));
    EXPECT_EQ(record.calls, 0); // not before an alertable wait
    // Sleeping with FALSE is not alertable: it returns 0 for elapsed time and leaves the routine
    // waiting.
    EXPECT_EQ(SleepEx(0, FALSE), 0u);
    EXPECT_EQ(record.calls, 0);
    // The 1000 ms are an upper limit; the wait ends with WAIT_IO_COMPLETION once the routine has
    // run.
    EXPECT_EQ(SleepEx(1000, TRUE), WAIT_IO_COMPLETION);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.error, ERROR_SUCCESS);
    EXPECT_EQ(record.bytes, 6u);
    EXPECT_EQ(SleepEx(0, TRUE), 0u); // each routine runs once
    EXPECT_EQ(record.calls, 1);

    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    // Six bytes beyond 5 GiB prove that both offset halves of the OVERLAPPED were used, not the
    // handle's own position.
    EXPECT_EQ(static_cast<ULONGLONG>(size.QuadPart), kFiveGiB + 6);
    CloseHandle(file);
}

// Writes to /dev/full fail with a no-space error. The start still succeeds, so the asynchronous
// failure reaches the caller through the routine's error argument, while plain WriteFile returns
// it at once.
TEST_F(FilesTest, WriteFileExReportsAFullDevice)
{
    HANDLE file = Open("/dev/full", GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Completion record;
    OVERLAPPED overlapped{};
    overlapped.hEvent = &record;
    ASSERT_TRUE(WriteFileEx(file, "abc", 3, &overlapped, &Complete));
    EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.error, ERROR_DISK_FULL);
    EXPECT_EQ(record.bytes, 0u);
    DWORD written = 1;
    EXPECT_FALSE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    CloseHandle(file);
}

// A refused start must queue nothing. Read-only access, a null routine and a closed handle are
// tried in turn, and the alertable wait at the end confirms that no routine is pending.
TEST_F(FilesTest, WriteFileExRefusesWhatItCannotStart)
{
    const std::string path = Path("ro.bin");
    WriteText(path, "x");
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Completion record;
    OVERLAPPED overlapped{};
    overlapped.hEvent = &record;
    EXPECT_FALSE(WriteFileEx(file, "a", 1, &overlapped, &Complete));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(WriteFileEx(file, "a", 1, &overlapped, nullptr));
    CloseHandle(file);
    EXPECT_FALSE(WriteFileEx(file, "a", 1, &overlapped, &Complete));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SleepEx(0, TRUE), 0u);
    EXPECT_EQ(record.calls, 0);
}

TEST_F(FilesTest, AReadOnlyFileRefusesWriters)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root: file modes do not stop writers";
    const std::string path = Path("locked.bin");
    WriteText(path, "x");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // The file exists, so OPEN_ALWAYS has nothing to create and the refusal comes from mode 0444.
    EXPECT_EQ(Open(path, GENERIC_WRITE, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Variables are removed one after another so that the next choice in the order takes effect.
// LUMETRA_HOME is used as it stands, while a lumetra folder is added below XDG_CONFIG_HOME and
// below .config in HOME.
TEST(UserFolder, FollowsLumetraHomeThenXdgThenHome)
{
    kttest::TempHome home;
    // Neither level exists yet, so the first use has to make both, unlike CreateDirectoryA, which
    // makes one.
    const std::string nested = home.Path() + "/one/two";
    setenv("LUMETRA_HOME", nested.c_str(), 1);
    EXPECT_EQ(GetUserFolder(), nested);
    EXPECT_NE(GetFileAttributesA(nested.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              0u); // made on first use
    EXPECT_EQ(GetUserFilePath("Lumetra.ini"), nested + "/Lumetra.ini");

    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because setenv and unsetenv may invalidate the pointer that getenv
    // returned. Later the pointer serves just to tell whether the variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    unsetenv("LUMETRA_HOME");
    setenv("XDG_CONFIG_HOME", (home.Path() + "/xdg").c_str(), 1);
    EXPECT_EQ(GetUserFolder(), home.Path() + "/xdg/lumetra");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (home.Path() + "/user").c_str(), 1);
    EXPECT_EQ(GetUserFolder(), home.Path() + "/user/.config/lumetra");
    EXPECT_NE(GetFileAttributesA((home.Path() + "/user/.config/lumetra").c_str()) &
                  FILE_ATTRIBUTE_DIRECTORY,
              0u);

    if (oldXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
}

TEST(UserFolder, ProgramFolderHoldsTheExecutable)
{
    char* real = realpath("/proc/self/exe", nullptr);
    ASSERT_NE(real, nullptr);
    std::string expected = real;
    std::free(real);
    // Cuts at the last slash, dropping it too: /a/b/test becomes /a/b.
    expected.resize(expected.rfind('/'));
    EXPECT_EQ(GetProgramFolder(), expected);
    EXPECT_EQ(GetProgramFilePath("settings.ini"), expected + "/settings.ini");
}

} // namespace
