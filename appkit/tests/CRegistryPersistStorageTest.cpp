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

#include "appkit/CRegistry.h"
#include "appkit/StCrashGuard.h"
#include "appkit/UPersistStorage.h"
#include "appkit/UPersistUtils.h"
#include "core/CPersistList.h"
#include "platform/win32/Profile.h"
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
    // A text key longer than its length is cut to the length; a text shorter than its length,
    // or whose length is damaged, is kept as read, and the keys after it load as written; a list
    // count beyond the items stops at the last key.
    const LONG type = static_cast<LONG>(kTypeRecord);
    (void)RecordClass();
    WriteFile(path, "[Settings]\n0=2\n1=abcdef\n2=4000000000\n3=xyz\n4=12abc\n5=text\n"
                    "6=1\n7=2\n8=2000\n9=1000000\n10=" +
                        std::to_string(type) + "\n11=1\n12=2\n13=2000\n14=42\n");
    CRegistryPersistStorage storage("Settings", path.c_str());
    CString cut, shorter, damaged;
    UPersistUtils::Load(storage, cut);
    EXPECT_STREQ(cut, "ab");
    EXPECT_FALSE(storage.HasLostData());
    UPersistUtils::Load(storage, shorter);
    EXPECT_STREQ(shorter, "xyz");
    UPersistUtils::Load(storage, damaged);
    EXPECT_STREQ(damaged, "text");
    EXPECT_TRUE(storage.HasLostData());
    EXPECT_FALSE(storage.HasReadPastEnd());
    EXPECT_EQ(storage.GetKeyCounter(), 6u);

    CRegistryPersistStorage listStorage("Settings", path.c_str());
    listStorage.ResetLoad(true);
    for (int i = 0; i < 6; ++i) { // past the three texts
        ULONG skip = 0;
        listStorage.Load(skip);
    }
    CPersistList list;
    list.Load(listStorage);
    // The item whose keys run out midway keeps what it holds; the huge count ends there.
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(static_cast<CRecord*>(list.GetAt(0))->number, 42);
    EXPECT_FALSE(list.IsLoadComplete());
    EXPECT_TRUE(listStorage.HasReadPastEnd());
    EXPECT_LT(listStorage.GetKeyCounter(), 30u);
}

// A list of records: an item without its type id is a record (the base takes the type of the
// item before it, which the first item has not).
class CRecordList : public CPersistList {
public:
    LONG TypeOfItemWithoutId() const override
    {
        return GetItemCount() ? CPersistList::TypeOfItemWithoutId() : kTypeRecord;
    }
};

// One key missing from the middle of a saved list costs that value only: the rest of the list
// loads, and the next save keeps the damaged file aside.
TEST_F(IniStorageTest, AMissingKeyCostsOnlyItsOwnValue)
{
    (void)RecordClass();
    CPersistList list;
    for (LONG i = 1; i <= 2; ++i) {
        auto* record = new CRecord;
        record->number = i * 10;
        record->text = i == 1 ? "/v/first.mov" : "/v/second.mov";
        record->rate = 1.5 * static_cast<double>(i);
        record->flag = true;
        record->small = static_cast<char>(i);
        record->wide = static_cast<USHORT>(100 + i);
        list.Add(record);
    }
    {
        CRegistryPersistStorage storage("Settings", path.c_str());
        list.Save(storage);
    }
    const std::string saved = ReadFile(path);
    const size_t keyCount = ReadSection(path, "Settings").size() - 1; // without "Has Data"
    ASSERT_EQ(keyCount, 4u + 2u * 11u);
    const std::string listPath = UPersistStorage::GetDefaultPath("list.ini").GetString();
    for (size_t deleted = 0; deleted < keyCount; ++deleted) {
        WriteFile(listPath, saved);
        WritePrivateProfileStringA("Settings", std::to_string(deleted).c_str(), nullptr,
                                   listPath.c_str());
        CRecordList loaded;
        ASSERT_TRUE(UPersistStorage::DefaultLoad(loaded, "list.ini"));
        ASSERT_EQ(loaded.GetItemCount(), 2) << "key " << deleted;
        // Without its last key the file looks cut there: the item is kept all the same.
        EXPECT_EQ(loaded.IsLoadComplete(), deleted + 1 < keyCount) << "key " << deleted;
        for (int i = 0; i < 2; ++i) {
            const auto* want = static_cast<CRecord*>(list.GetAt(i));
            const auto* got = static_cast<CRecord*>(loaded.GetAt(i));
            // Keys of item i: 4 + 11 i (type id), 5-7 (header), 8 number, 9-10 text, 11 rate,
            // 12 flag, 13 small, 14 wide.
            const size_t base = 4 + 11 * static_cast<size_t>(i);
            auto lost = [&](size_t offset) { return deleted == base + offset; };
            EXPECT_EQ(got->number, lost(4) ? 0 : want->number) << "key " << deleted;
            EXPECT_STREQ(got->text, lost(6) ? "" : static_cast<const char*>(want->text))
                << "key " << deleted;
            EXPECT_EQ(got->rate, lost(7) ? 0.0 : want->rate) << "key " << deleted;
            EXPECT_EQ(got->flag, !lost(8)) << "key " << deleted;
            EXPECT_EQ(got->small, lost(9) ? 0 : want->small) << "key " << deleted;
            EXPECT_EQ(got->wide, lost(10) ? 0 : want->wide) << "key " << deleted;
        }
        // The damaged file is kept aside when the list is saved again.
        UPersistStorage::DefaultSave(loaded, "list.ini");
        std::string kept = ReadFile(listPath + UPersistStorage::kKeptSuffix);
        EXPECT_EQ(kept.find("\n" + std::to_string(deleted) + "="), std::string::npos)
            << "key " << deleted;
        EXPECT_FALSE(kept.empty()) << "key " << deleted;
        std::remove((listPath + UPersistStorage::kKeptSuffix).c_str());
    }
    // A whole file loads without keeping anything aside.
    WriteFile(listPath, saved);
    CPersistList whole;
    ASSERT_TRUE(UPersistStorage::DefaultLoad(whole, "list.ini"));
    UPersistStorage::DefaultSave(whole, "list.ini");
    EXPECT_FALSE(std::filesystem::exists(listPath + UPersistStorage::kKeptSuffix));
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
    EXPECT_FALSE(storage.HasLostData());

    // A value missing from the middle is a gap there too, not the end of the data.
    HKEY section = CRegistry("Registry Test", "", nullptr).GetSectionKey();
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(RegDeleteValueA(section, "3"), ERROR_SUCCESS); // the number
    RegCloseKey(section);
    CRecord gap;
    CRegistryPersistStorage gapStorage("Registry Test", nullptr);
    gap.Load(gapStorage);
    EXPECT_EQ(gap.number, 0);
    EXPECT_STREQ(gap.text, "in the registry");
    EXPECT_DOUBLE_EQ(gap.rate, 0.25);
    EXPECT_TRUE(gapStorage.HasLostData());
    EXPECT_FALSE(gapStorage.HasReadPastEnd());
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
