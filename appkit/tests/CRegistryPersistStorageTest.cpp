#include "appkit/CRegistryPersistStorage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "appkit/StCrashGuard.h"
#include "appkit/UPersistStorage.h"
#include "appkit/UPersistUtils.h"
#include "core/CPersistList.h"
#include "testsupport/TempHome.h"

namespace {

constexpr LONG kTypeRecord = static_cast<LONG>(BigEndianCode("tini"));

// One of each value type the INI form stores differently.
class CRecord : public CPersistObject {
public:
    LONG GetObjectType() const override { return kTypeRecord; }
    bool IsInstanceOf(LONG type) const override
    {
        return type == kTypeRecord || CPersistObject::IsInstanceOf(type);
    }
    void SaveSelf(CPersistStorage& s) override
    {
        CPersistObject::SaveSelf(s);
        s.Save(number);
        s.Save(text);
        s.Save(rate);
        s.Save(flag);
        s.Save(small);
        s.Save(wide);
    }
    void LoadSelf(CPersistStorage& s) override
    {
        CPersistObject::LoadSelf(s);
        if (crashOnLoad)
            _exit(3); // a load that kills the program
        s.Load(number);
        UPersistUtils::Load(s, text);
        s.Load(rate);
        s.Load(flag);
        s.Load(small);
        s.Load(wide);
    }
    LONG number = 0;
    CString text;
    double rate = 0.0;
    bool flag = false;
    char small = 0;
    USHORT wide = 0;
    bool crashOnLoad = false;

    static CPersistObject* Create() { return new CRecord; }
};

CMetaClass& RecordClass()
{
    static CMetaClass* meta = [] {
        auto* m = new CMetaClass;
        m->SetType(kTypeRecord);
        m->SetNewObjectFunc(&CRecord::Create);
        return m;
    }();
    return *meta;
}

// The keys of one section, read straight from the file's lines.
std::map<std::string, std::string> ReadSection(const std::string& path, const std::string& section)
{
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        const size_t eq = line.find('=');
        if (inside && eq != std::string::npos)
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class IniStorageTest : public ::testing::Test {
protected:
    kttest::TempHome home;
    std::string path = UPersistStorage::GetDefaultPath("test.ini").GetString();
};

TEST_F(IniStorageTest, SavesEachValueUnderTheNextNumberedKey)
{
    CRecord record;
    record.number = -5;
    record.text = "abc";
    record.rate = 29.97;
    record.flag = true;
    record.small = -1;
    record.wide = 65535;
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        record.Save(storage);
        EXPECT_EQ(storage.GetKeyCounter(), 10u);
    }
    const auto keys = ReadSection(path, "Settings");
    char rate[64];
    std::snprintf(rate, sizeof rate, "%f", 29.97); // the test runs in the C locale
    const std::map<std::string, std::string> expected = {
        {"0", std::to_string(static_cast<LONG>(record.GetSerial()))},
        {"1", std::to_string(static_cast<LONG>(record.GetObjectId()))},
        {"2", std::to_string(kPersistVersion)},
        {"3", "-5"},
        {"4", "3"},
        {"5", "abc"},
        {"6", rate},
        {"7", "1"},
        {"8", "-1"},
        {"9", "65535"},
        {"Has Data", "1"}};
    EXPECT_EQ(keys, expected);

    CRecord back;
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        EXPECT_TRUE(storage.HasData());
        back.Load(storage);
        EXPECT_FALSE(storage.HasReadPastEnd());
    }
    EXPECT_EQ(back.number, -5);
    EXPECT_STREQ(back.text, "abc");
    EXPECT_DOUBLE_EQ(back.rate, 29.97);
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(back.small, -1);
    EXPECT_EQ(back.wide, 65535);
}

TEST_F(IniStorageTest, ASaveReachesTheFileWholeWhenTheStorageEnds)
{
    WriteFile(path, "[Settings]\n0=previous\nHas Data=1\n");
    const std::string previous = ReadFile(path);
    CRecord record;
    record.text = "abc";
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        record.Save(storage);
        // Half a save is never on disk: a crash now leaves the previous file.
        EXPECT_EQ(ReadFile(path), previous);
        CRegistryPersistStorage copy(storage); // a copy shares the pending writes
        copy.SaveValue(7);
    }
    const auto keys = ReadSection(path, "Settings");
    EXPECT_EQ(keys.at("5"), "abc");
    EXPECT_EQ(keys.at("10"), "7");
    EXPECT_EQ(keys.at("Has Data"), "1");
}

TEST_F(IniStorageTest, EmptyAndUnusedStoragesAndReset)
{
    {
        CRegistryPersistStorage unused("Settings", path.c_str());
    }
    EXPECT_FALSE(std::filesystem::exists(path)); // not even "Has Data"

    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        storage.Save("");
        storage.Save(static_cast<LONG>(7));
    }
    const auto keys = ReadSection(path, "Settings");
    EXPECT_EQ(keys.at("0"), "0");
    EXPECT_EQ(keys.at("1"), "");
    CRegistryPersistStorage storage("Settings", path.c_str());
    CString text = "old";
    UPersistUtils::Load(storage, text);
    EXPECT_STREQ(text, "");
    LONG seven = 0;
    storage.Load(seven);
    EXPECT_EQ(seven, 7);
    storage.ResetLoad(false);
    EXPECT_EQ(storage.GetKeyCounter(), 3u);
    storage.ResetLoad(true);
    EXPECT_EQ(storage.GetKeyCounter(), 0u);
    ULONG length = 99;
    storage.Load(length);
    EXPECT_EQ(length, 0u);
}

TEST_F(IniStorageTest, StoredLengthsAndCountsNeverReachBeyondTheFile)
{
    // A text key longer than its length is cut to the length; a length far beyond the text (a
    // damaged file) loads empty without making a buffer of that size; a list count beyond the
    // items stops at the last key.
    const LONG type = static_cast<LONG>(kTypeRecord);
    (void)RecordClass();
    WriteFile(path, "[Settings]\n0=2\n1=abcdef\n2=4000000000\n3=xyz\n"
                    "4=1\n5=2\n6=2000\n7=1000000\n8=" +
                        std::to_string(type) + "\n9=1\n10=2\n11=2000\n12=42\n");
    CRegistryPersistStorage storage("Settings", path.c_str());
    CString cut, damaged;
    UPersistUtils::Load(storage, cut);
    EXPECT_STREQ(cut, "ab");
    UPersistUtils::Load(storage, damaged);
    EXPECT_STREQ(damaged, "");

    CRegistryPersistStorage listStorage("Settings", path.c_str());
    listStorage.ResetLoad(true);
    for (int i = 0; i < 4; ++i) { // past the two texts
        ULONG skip = 0;
        listStorage.Load(skip);
    }
    CPersistList list;
    list.Load(listStorage);
    // The one item whose keys run out midway is dropped, and the huge count ends there.
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_FALSE(list.IsLoadComplete());
    EXPECT_TRUE(listStorage.HasReadPastEnd());
    EXPECT_LT(listStorage.GetKeyCounter(), 30u);
}

TEST_F(IniStorageTest, CopiesOwnTheirProfile)
{
    {
        auto* first = new CRegistryPersistStorage("Settings", path.c_str());
        first->Save(static_cast<LONG>(1));
        CRegistryPersistStorage copy(*first);
        delete first; // the copy's profile must survive this
        copy.Save(static_cast<LONG>(2));
        CRegistryPersistStorage assigned("Other", nullptr);
        assigned = copy;
        assigned.Save(static_cast<LONG>(3));
    }
    const auto keys = ReadSection(path, "Settings");
    EXPECT_EQ(keys.at("1"), "2");
    EXPECT_EQ(keys.at("2"), "3");
}

TEST(RegistryStorageTest, WithoutAFileTheValuesGoToTheRegistry)
{
    kttest::TempHome home;
    CRecord record;
    record.number = 123;
    record.text = "in the registry";
    record.rate = 0.25;
    {
        CRegistryPersistStorage storage("Registry Test", nullptr);
        record.Save(storage);
    }
    CRecord back;
    CRegistryPersistStorage storage("Registry Test", nullptr);
    ASSERT_TRUE(storage.HasData());
    back.Load(storage);
    EXPECT_EQ(back.number, 123);
    EXPECT_STREQ(back.text, "in the registry");
    EXPECT_DOUBLE_EQ(back.rate, 0.25);
}

TEST(DefaultLoadTest, CrashGuardSkipsOnceAndKeepsTheSkippedFile)
{
    kttest::TempHome home;
    const std::string path = UPersistStorage::GetDefaultPath("Lumetra.ini").GetString();

    CRecord empty;
    EXPECT_FALSE(UPersistStorage::DefaultLoad(empty, "Lumetra.ini")); // no file yet
    EXPECT_FALSE(std::filesystem::exists(path));

    CRecord first;
    first.number = 11;
    first.text = "first list";
    EXPECT_TRUE(UPersistStorage::DefaultSave(first, "Lumetra.ini"));
    const std::string firstBytes = ReadFile(path);

    // A run that dies inside its load.
    const pid_t child = fork();
    if (child == 0) {
        CRecord crashing;
        crashing.crashOnLoad = true;
        UPersistStorage::DefaultLoad(crashing, "Lumetra.ini");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);

    // The next run skips that load and leaves the file alone ...
    CRecord skipped;
    EXPECT_FALSE(UPersistStorage::DefaultLoad(skipped, "Lumetra.ini"));
    EXPECT_EQ(skipped.number, 0);
    EXPECT_EQ(ReadFile(path), firstBytes);
    // ... and its save at exit keeps the unloaded list beside the new one.
    CRecord second;
    second.number = 22;
    UPersistStorage::DefaultSave(second, "Lumetra.ini");
    EXPECT_EQ(ReadFile(path + UPersistStorage::kKeptSuffix), firstBytes);

    // The run after that loads again.
    CRecord loaded;
    EXPECT_TRUE(UPersistStorage::DefaultLoad(loaded, "Lumetra.ini"));
    EXPECT_EQ(loaded.number, 22);
    // A clean save after a clean load replaces the file and keeps no copy of it.
    std::filesystem::remove(path + UPersistStorage::kKeptSuffix);
    UPersistStorage::DefaultSave(loaded, "Lumetra.ini");
    EXPECT_FALSE(std::filesystem::exists(path + UPersistStorage::kKeptSuffix));
}

TEST(DefaultLoadTest, AFileWithoutHasDataIsNeitherLoadedNorChanged)
{
    kttest::TempHome home;
    const std::string path = UPersistStorage::GetDefaultPath("Lumetra.ini").GetString();
    WriteFile(path, "[Settings]\n0=1\n1=2\n2=2000\n3=77\n");
    const std::string before = ReadFile(path);
    CRecord record;
    EXPECT_FALSE(UPersistStorage::DefaultLoad(record, "Lumetra.ini"));
    EXPECT_EQ(record.number, 0);
    EXPECT_EQ(ReadFile(path), before);
}

TEST(CrashGuardTest, SecondGuardSeesTheFirstRunning)
{
    kttest::TempHome home;
    EXPECT_FALSE(StCrashGuard::CrashedLastTime());
    StCrashGuard first;
    EXPECT_FALSE(first.Crashed());
    {
        StCrashGuard second;
        EXPECT_TRUE(second.Crashed());
        EXPECT_FALSE(StCrashGuard::CrashedLastTime()); // still the first one's answer
    }
}

TEST(PersistUtilsTest, WholeFileRoundTripAndMissingFile)
{
    kttest::TempHome home;
    const std::string dir = kttest::MakeTempDir();
    const std::string path = dir + "/list.lmb";
    CRecord record;
    record.number = 9;
    record.text = "whole file";
    record.rate = 2.5;
    ASSERT_TRUE(UPersistUtils::Save(path.c_str(), record));
    CRecord back;
    ASSERT_TRUE(UPersistUtils::Load(path.c_str(), back));
    EXPECT_EQ(back.number, 9);
    EXPECT_STREQ(back.text, "whole file");
    EXPECT_DOUBLE_EQ(back.rate, 2.5);
    CRecord untouched;
    untouched.number = 5;
    EXPECT_FALSE(UPersistUtils::Load((dir + "/missing.lmb").c_str(), untouched));
    EXPECT_EQ(untouched.number, 5);
    EXPECT_FALSE(UPersistUtils::Save((dir + "/no/such/folder.lmb").c_str(), record));
    std::filesystem::remove_all(dir);
}

} // namespace
