/*
 * Drives a registry kept in a text file through its Win32-style calls, and checks both what the
 * calls return and what the file holds. Keys are created, opened under other spellings, enumerated
 * and deleted. Several tests write or replace the store file directly and then look at what the
 * next call makes of it. Google Test builds a new RegistryTest object for each test, so mHome is
 * in place before the body's first registry call. The later tests cover failed writes, two
 * processes writing together, and store lines that must be refused without losing their
 * neighbours.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/AtomicFile.h"
#include "platform/win32/Registry.h"
#include "testsupport/TempHome.h"

namespace {

// The rights asked for on every open and create in these tests: reading and enumerating, making
// sub-keys, and setting values.
constexpr REGSAM kAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

class RegistryTest : public ::testing::Test {
protected:
    // Makes all missing levels of the path in one call. It checks with EXPECT because an ASSERT
    // needs a function returning void, so after a failure the test goes on with a null key.
    HKEY Create(HKEY parent, const char* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, 0, kAccess, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // The size passed on includes the terminating zero, so "Both" is stored with 5 bytes. A null
    // name addresses the default value. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void SetText(HKEY key, const char* name, const char* text)
    {
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 static_cast<DWORD>(std::strlen(text) + 1)),
                  ERROR_SUCCESS);
    }
    // Reads as the framework does: the size first, then into size + 1.
    LSTATUS GetText(HKEY key, const char* name, std::string& text)
    {
        DWORD size = 0;
        LSTATUS result = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size);
        if (result != ERROR_SUCCESS)
            return result;
        // The extra zero byte ends the text even if the stored value has no terminator of its own.
        // For "yes" the size query gives 4 and the buffer has 5 bytes.
        std::string buffer(size + 1, '\0');
        DWORD room = size + 1;
        result = RegQueryValueExA(key, name, nullptr, nullptr,
                                  reinterpret_cast<BYTE*>(buffer.data()), &room);
        // Taking c_str() cuts the text at its first zero, which also drops the padding. When the
        // size query fails, this is not reached and the caller's text keeps its old content.
        text = buffer.c_str();
        return result;
    }
    // Reads the store as raw text, past the registry calls. A store that can't be opened gives an
    // empty string.
    std::string StoreText() const
    {
        std::ifstream in(mHome.Path() + "/" + RegistryStoreFileName());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    kttest::TempHome mHome;
};

// Software can be opened in a store nobody has written to, while a name below it has to be created
// first. The disposition tells a new key from one found under another spelling.
TEST_F(RegistryTest, SoftwareOpensButOtherKeysAreNeverMadeByOpening)
{
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, kAccess, &software), ERROR_SUCCESS);
    HKEY company = nullptr;
    EXPECT_EQ(RegOpenKeyExA(software, "Halvex", 0, kAccess, &company), ERROR_FILE_NOT_FOUND);
    // The handle began as null, so this shows that the failed open put no key into it.
    EXPECT_EQ(company, nullptr);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(software, "Halvex\\Lumetra", 0, nullptr, 0, kAccess, nullptr,
                              &company, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    RegCloseKey(company);
    // The same path in other letter case must find the key just made, not make a second one beside
    // it.
    ASSERT_EQ(RegCreateKeyExA(software, "HALVEX\\lumetra", 0, nullptr, 0, kAccess, nullptr,
                              &company, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(company);
    HKEY machine = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, kAccess, &machine), ERROR_SUCCESS);
    RegCloseKey(machine);
    EXPECT_EQ(RegCloseKey(software), ERROR_SUCCESS);
    // A handle counts as invalid once closed, so a second close is reported and not accepted
    // silently.
    EXPECT_EQ(RegCloseKey(software), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, TextsAndNumbersRoundTripWithCaseInsensitiveNames)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Halvex\\Lumetra\\Open");
    // A quote, a backslash and a line break would each spoil the store's quoted one-line values if
    // written raw, so this text needs escaping on the way out and undoing on the way in.
    SetText(key, "File Type", "avi \"quoted\" \\ back\nline");
    // With all 32 bits set, a number that was cut short or passed through a signed type could come
    // back different.
    const DWORD number = 0xFFFFFFFFu;
    ASSERT_EQ(
        RegSetValueExA(key, "Graph Type", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
        ERROR_SUCCESS);
    RegCloseKey(key);

    HKEY again = nullptr;
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\halvex\\LUMETRA\\open", 0, kAccess, &again),
        ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(GetText(again, "file type", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "avi \"quoted\" \\ back\nline");
    DWORD read = 0, size = 4, type = 0;
    EXPECT_EQ(RegQueryValueExA(again, "GRAPH TYPE", nullptr, &type, reinterpret_cast<BYTE*>(&read),
                               &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(read, number);
    // Size queries and short buffers.
    size = 0;
    // With no data buffer the call succeeds and reports only the size. Here that is 24 characters
    // and the terminating zero, 25 in all.
    EXPECT_EQ(RegQueryValueExA(again, "File Type", nullptr, nullptr, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, std::strlen("avi \"quoted\" \\ back\nline") + 1);
    char small[4];
    DWORD room = sizeof(small);
    EXPECT_EQ(RegQueryValueExA(again, "File Type", nullptr, nullptr, reinterpret_cast<BYTE*>(small),
                               &room),
              ERROR_MORE_DATA);
    // The short read changes room from 4 to the 25 bytes needed, so a caller can allocate that
    // much and try again.
    EXPECT_EQ(room, size);
    EXPECT_EQ(GetText(again, "missing", text), ERROR_FILE_NOT_FOUND);
    RegCloseKey(again);
}

// Covers removal from the smallest unit up: a value, a key without sub-keys, then a whole tree.
// The order matters, since each step relies on what the one before it left behind.
TEST_F(RegistryTest, DeletingValuesAndKeys)
{
    HKEY key =
        Create(HKEY_CLASSES_ROOT, "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32");
    // Written with a null name and read back below with an empty one, which shows that both reach
    // the same value.
    SetText(key, nullptr, "/opt/lumetra/ktfsource.ax");
    SetText(key, "ThreadingModel", "Both");
    std::string text;
    EXPECT_EQ(GetText(key, "", text), ERROR_SUCCESS); // null and empty name: the default value
    EXPECT_EQ(text, "/opt/lumetra/ktfsource.ax");
    EXPECT_EQ(RegDeleteValueA(key, "threadingmodel"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "ThreadingModel"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    HKEY clsid = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, kAccess, &clsid), ERROR_SUCCESS);
    char name[64];
    // On input this is the room in the buffer, with the terminating zero. On output it is the
    // length of the name without it, 38 for this one.
    DWORD nameSize = sizeof(name);
    ASSERT_EQ(RegEnumKeyExA(clsid, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(nameSize, std::strlen(name));
    // The call before left 38 here, so the full room has to be given again before the next one.
    nameSize = sizeof(name);
    // Only direct sub-keys are listed. InprocServer32 lies one level further down, so index 1 is
    // already past the end.
    EXPECT_EQ(RegEnumKeyExA(clsid, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    // A key with sub-keys is not deleted by RegDeleteKeyA; the tree form takes it all.
    EXPECT_EQ(RegDeleteKeyA(clsid, "{11111111-2222-3333-4444-555555555555}"), ERROR_ACCESS_DENIED);
    // Once its only sub-key is gone, the parent can be deleted by the same call that was refused
    // above. A further attempt finds nothing.
    EXPECT_EQ(RegDeleteKeyA(clsid, "{11111111-2222-3333-4444-555555555555}\\InprocServer32"),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(clsid, "{11111111-2222-3333-4444-555555555555}"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(clsid, "{11111111-2222-3333-4444-555555555555}"), ERROR_FILE_NOT_FOUND);
    Create(clsid, "a\\b\\c");
    // The tree was made as "a", so this also shows that deleting ignores letter case. One call
    // takes all three levels.
    EXPECT_EQ(RegDeleteTreeA(clsid, "A"), ERROR_SUCCESS);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExA(clsid, "a\\b", 0, kAccess, &gone), ERROR_FILE_NOT_FOUND);
    RegCloseKey(clsid);
    // Software is there from the start, and deleting it is refused with the same code as a key
    // that still has sub-keys.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software"), ERROR_ACCESS_DENIED);
}

// The key is deleted by its path while a handle to it is open. The handle can still be passed to
// calls, but a write through it gets an error of its own, not the one for an invalid handle.
TEST_F(RegistryTest, AnOpenKeyThatWasDeletedSaysSo)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Doomed");
    ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Doomed"), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2),
              ERROR_KEY_DELETED);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EveryWriteIsOnDiskAndACrashLeavesThePreviousStore)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Halvex\\Lumetra\\Crash Guard");
    const DWORD running = 1;
    ASSERT_EQ(
        RegSetValueExA(key, "Running", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&running), 4),
        ERROR_SUCCESS);
    // Taken after the first write succeeded, this is the text the store must still hold, byte for
    // byte, after the failed one.
    const std::string before = StoreText();
    // Numbers are stored as eight hexadecimal digits, so 1 appears as 00000001.
    EXPECT_NE(before.find("\"Running\"=dword:00000001"), std::string::npos);

    // While this callback returns false, replacing the store does not complete and the write must
    // report an error.
    ktwin32::SetReplaceInterruption([](const std::string&) { return false; });
    const DWORD stopped = 0;
    EXPECT_NE(
        RegSetValueExA(key, "Running", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stopped), 4),
        ERROR_SUCCESS);
    // The callback is not part of the fixture, so it is taken off by hand. Left in place, it would
    // go on interrupting later writes.
    ktwin32::SetReplaceInterruption(nullptr);
    EXPECT_EQ(StoreText(), before);
    // The 7 is neither the old value 1 nor the refused 0, so a query that wrote nothing would be
    // noticed.
    DWORD value = 7, size = 4;
    ASSERT_EQ(
        RegQueryValueExA(key, "Running", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    // The file alone is not enough: a copy kept in memory must not hold the refused 0 either, or
    // readers would see a value that was never saved.
    EXPECT_EQ(value, running);

    // A half-written temporary file from another crash sits beside the store: it is ignored.
    std::ofstream(mHome.Path() + "/" + RegistryStoreFileName() + ".tmp-1-0")
        << "[HKEY_CURRENT_USER\\Software\\Bro";
    ASSERT_EQ(
        RegQueryValueExA(key, "Running", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(value, running);
    RegCloseKey(key);
}

TEST_F(RegistryTest, TwoProcessesWritingTheStoreLoseNothing)
{
    // Made before the fork, so that both processes find the key and neither depends on the other
    // to create it.
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Shared");
    RegCloseKey(key);
    // From here both processes run the same loop. One writes child0 to child19 and the other
    // parent0 to parent19, so 40 values must be there at the end.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const char* who = child == 0 ? "child" : "parent";
    for (int i = 0; i < 20; ++i) {
        HKEY shared = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, kAccess, &shared) !=
            ERROR_SUCCESS)
            break;
        const std::string name = std::string(who) + std::to_string(i);
        // The result is not checked here. A write that failed or was overwritten shows up as a
        // missing name in the final loop, for either process.
        RegSetValueExA(shared, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(who),
                       static_cast<DWORD>(std::strlen(who) + 1));
        RegCloseKey(shared);
    }
    // Leaves at once, without running the fixture's destructor or the remaining tests a second
    // time in the child.
    if (child == 0)
        _exit(0);
    int status = 0;
    // The child must have finished before the values are counted, or its last writes could be
    // missing for no fault of the store.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    HKEY shared = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, kAccess, &shared),
              ERROR_SUCCESS);
    for (const char* name : {"child", "parent"})
        for (int i = 0; i < 20; ++i) {
            std::string text;
            EXPECT_EQ(GetText(shared, (name + std::to_string(i)).c_str(), text), ERROR_SUCCESS)
                << name << i;
            // The value is the writer's own name. A process that saved an outdated copy over the
            // other's work would leave some of these names missing.
            EXPECT_EQ(text, name);
        }
    RegCloseKey(shared);
}

// A store line naming a key of a hundred thousand levels is refused, not followed down (which
// overflowed the stack on every call); keys within the bounds and the rest of the store load.
TEST_F(RegistryTest, KeysTooDeepOrTooLongAreRefusedAndTheRestLoads)
{
    std::string deep = "HKEY_CURRENT_USER\\Software";
    for (int i = 0; i < 100000; ++i)
        deep += "\\a";
    // Written before this test makes any registry call, so the first open below has to parse it.
    // The good key comes after the refused line, which shows that loading goes on.
    std::ofstream(mHome.Path() + "/" + RegistryStoreFileName())
        << "[" << deep << "]\n\"x\"=\"1\"\n[HKEY_CURRENT_USER\\Software\\Kept]\n\"v\"=\"yes\"\n";
    HKEY kept = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kept", 0, kAccess, &kept), ERROR_SUCCESS);
    std::string text;
    EXPECT_EQ(GetText(kept, "v", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "yes");
    RegCloseKey(kept);
    HKEY a = nullptr;
    // The refused line leaves nothing behind, not even the first of its levels.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\a", 0, kAccess, &a),
              ERROR_FILE_NOT_FOUND);

    struct Case {
        int depth;      // names below Software
        size_t length;  // of each name
        LSTATUS result; // of making the key
    };
    // Software counts as a level: 510 names make 511 levels and pass, 511 make 512 and fail. A
    // single name may have 255 characters but not 256. The last case keeps within both bounds, yet
    // its path has 8 + 82 * 201 = 16490 characters, so the total length is limited as well.
    const Case cases[] = {{510, 1, ERROR_SUCCESS},
                          {511, 1, ERROR_BADKEY},
                          {1, 255, ERROR_SUCCESS},
                          {1, 256, ERROR_BADKEY},
                          {82, 200, ERROR_BADKEY}};
    for (const Case& c : cases) {
        std::string path = "Software";
        // The letters run from b to u and start over, so neighbouring levels have different names.
        for (int i = 0; i < c.depth; ++i)
            path += "\\" + std::string(c.length, static_cast<char>('b' + i % 20));
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, kAccess, nullptr,
                                  &key, nullptr),
                  c.result)
            << c.depth << " names of " << c.length;
        // A refused create leaves the handle null, and there is nothing to close.
        if (key)
            RegCloseKey(key);
    }
}

// A key name holding a NUL byte could be listed but never opened: such a line is refused, and
// the values below it are not given to the key before it.
TEST_F(RegistryTest, AKeyNameWithANulByteIsRefused)
{
    // The zero byte comes in two forms: here as the escape %00, and in the last line as the raw
    // byte.
    std::string text = "[HKEY_CURRENT_USER\\Software\\Good]\n\"v\"=\"1\"\n"
                       "[HKEY_CURRENT_USER\\Software\\Bad%00Name]\n\"w\"=\"2\"\n"
                       "[HKEY_CURRENT_USER\\Software\\Raw";
    // Added as a counted string, because a plain literal would end at the zero.
    text += std::string(1, '\0') + "Nul]\n";
    std::ofstream(mHome.Path() + "/" + RegistryStoreFileName()) << text;
    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, kAccess, &software), ERROR_SUCCESS);
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[64];
        DWORD size = sizeof name;
        if (RegEnumKeyExA(software, i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // A name with a zero inside would report a size longer than what strlen finds.
        EXPECT_EQ(size, std::strlen(name));
        names.push_back(name);
    }
    RegCloseKey(software);
    EXPECT_EQ(names, std::vector<std::string>{"Good"});
    HKEY good = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Good", 0, kAccess, &good), ERROR_SUCCESS);
    std::string value;
    // The line for "w" stood below the refused key, so it must be dropped with it and not fall to
    // Good.
    EXPECT_EQ(GetText(good, "w", value), ERROR_FILE_NOT_FOUND);
    char name[8];
    DWORD size = sizeof name;
    DWORD type = 0;
    EXPECT_EQ(RegEnumValueA(good, 0, name, &size, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "v");
    EXPECT_EQ(type, REG_SZ);
    size = sizeof name;
    // Enumeration agrees with the lookup by name: "v" is the only value here.
    EXPECT_EQ(RegEnumValueA(good, 1, name, &size, nullptr, &type, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(good);
}

// The parsed store is kept between calls, but a store file that another writer replaced, or
// changed in place, is read again.
TEST_F(RegistryTest, AStoreChangedBehindTheBackIsReadAgain)
{
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Cached");
    SetText(key, "v", "first");
    std::string text;
    ASSERT_EQ(GetText(key, "v", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "first");
    const std::string path = mHome.Path() + "/" + RegistryStoreFileName();
    const std::string stored = StoreText();
    // The offset of the text inside the file, so that exactly its five bytes can be overwritten.
    const size_t at = stored.find("first");
    ASSERT_NE(at, std::string::npos);
    // The same size, written in place once the clock has moved on (file times tick coarsely).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        // The inner block closes the stream, so the new bytes have reached the file before the
        // next read.
        std::fstream file(path, std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(at));
        file << "other";
    }
    EXPECT_EQ(GetText(key, "v", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "other");
    // The second way to change the store: a complete new file is renamed over the old one. The key
    // handle opened at the start must still find its key after both changes.
    const std::string replaced = path + ".new";
    std::ofstream(replaced) << "[HKEY_CURRENT_USER\\Software\\Cached]\n\"v\"=\"third\"\n";
    ASSERT_EQ(std::rename(replaced.c_str(), path.c_str()), 0);
    EXPECT_EQ(GetText(key, "v", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "third");
    RegCloseKey(key);
}

} // namespace
