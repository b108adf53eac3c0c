/*
 * Checks that settings written through CRegistry land where they should, in the registry or, when
 * a CIniProfile is passed, in an INI file. The tests write through CRegistry, then look at the
 * storage with helpers that share none of its code: ReadRaw walks the registry level by level and
 * ParseIni reads the file from disk. A mistake made alike in CRegistry's reading and writing
 * therefore still shows. The fixture gives its tests a temporary home and a running application
 * id; the plain TEST cases do without both. The last test kills a writing process to see that the
 * file stays whole.
 */
#include "appkit/CRegistry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "appkit/CIniProfile.h"
#include "appkit/UApplicationUtils.h"
#include "core/StApplicationId.h"
#include "sysutil/CVersion.h"
#include "testsupport/TempHome.h"

namespace {

// Reads a value through the raw registry functions, one key level at a time, so that the
// layout is checked independently of CRegistry's own key handling.
bool ReadRaw(HKEY root, std::initializer_list<const char*> path, const char* name,
             std::string& text, DWORD& number, DWORD& type)
{
    // The walk starts at a predefined root, which is not ours to close; opened turns true once key
    // is a handle this function opened.
    HKEY key = root;
    bool opened = false;
    for (const char* level : path) {
        HKEY next = nullptr;
        const LONG result = RegOpenKeyExA(key, level, 0, KEY_READ, &next);
        // The parent is closed before the result is looked at, so a level that fails to open
        // leaves no handle behind.
        if (opened)
            RegCloseKey(key);
        if (result != ERROR_SUCCESS)
            return false;
        key = next;
        opened = true;
    }
    // Zero filled, because the text is taken up to the first NUL below; a shorter value stored
    // without its terminator still ends properly.
    BYTE data[4096] = {};
    DWORD size = sizeof data;
    const bool ok = RegQueryValueExA(key, name, nullptr, &type, data, &size) == ERROR_SUCCESS;
    if (opened)
        RegCloseKey(key);
    if (!ok)
        return false;
    text.assign(reinterpret_cast<const char*>(data));
    number = 0;
    // The bytes are joined lowest first: 01 00 00 00 gives 1. The top byte is cast before its
    // shift so that it cannot run into the sign bit of an int. A text of four bytes or more fills
    // number too, so callers look at type first.
    if (size >= 4)
        number = static_cast<DWORD>(data[0] | data[1] << 8 | data[2] << 16 |
                                    static_cast<DWORD>(data[3]) << 24);
    return true;
}

// The INI file as section -> key -> value, names as written.
std::map<std::string, std::map<std::string, std::string>> ParseIni(const std::string& path)
{
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // "[Settings]" has 10 characters, and the 8 after the bracket give "Settings". The size
        // test also keeps front() and back() off an empty line.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            // Naming the section is enough to create it, so a section without keys still appears
            // in the result.
            sections[section];
        } else if (const size_t eq = line.find('='); eq != std::string::npos) {
            // Only the first '=' splits, so a value may contain more of them. A repeated key keeps
            // its last value, and keys ahead of the first header go under the empty section name.
            sections[section][line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return sections;
}

// While the fixture lives, kApplicationId is the running application's id. Members are destroyed
// in reverse order, so the id goes before the home does.
class CRegistryTest : public ::testing::Test {
protected:
    kttest::TempHome mHome;
    StApplicationId mApplication{kApplicationId};
};

TEST_F(CRegistryTest, ValuesLiveUnderTheApplicationsKey)
{
    ASSERT_EQ(UApplicationUtils::GetRegistryName(StApplicationId::Id()), CString("Lumetra"));
    CRegistry guard("Crash Guard", "Running", nullptr);
    EXPECT_EQ(guard.GetCompanyKey(), CString("Halvex"));
    EXPECT_EQ(guard.GetApplicationKey(), CString("Lumetra"));
    EXPECT_EQ(guard.GetValue(77), 77u); // missing: the default
    guard.SetValue(1);
    EXPECT_EQ(guard.GetValue(0), 1u);

    std::string text;
    DWORD number = 0, type = 0;
    ASSERT_TRUE(ReadRaw(HKEY_CURRENT_USER, {"software", "Halvex", "Lumetra", "Crash Guard"},
                        "Running", text, number, type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(number, 1u);
    EXPECT_FALSE(ReadRaw(HKEY_LOCAL_MACHINE, {"software", "Halvex", "Lumetra", "Crash Guard"},
                         "Running", text, number, type));

    // Same section and key as guard, but under the machine root. Getting 5 back, not guard's 1,
    // shows that a missing machine value does not fall back to the user's.
    CRegistry machine("Crash Guard", "Running", nullptr);
    machine.SetCurrentUser(false);
    EXPECT_EQ(machine.GetValue(5), 5u);
    machine.SetValue(9);
    ASSERT_TRUE(ReadRaw(HKEY_LOCAL_MACHINE, {"software", "Halvex", "Lumetra", "Crash Guard"},
                        "Running", text, number, type));
    EXPECT_EQ(number, 9u);
    EXPECT_EQ(guard.GetValue(0), 1u); // the user's value is untouched

    // SetApplication replaces just the application level; the company level above it and the
    // section below it stay as they were.
    CRegistry other("Crash Guard", "Running", nullptr);
    other.SetApplication("Other");
    other.SetTextValue("Yes");
    ASSERT_TRUE(ReadRaw(HKEY_CURRENT_USER, {"software", "Halvex", "Other", "Crash Guard"},
                        "Running", text, number, type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(text, "Yes");
}

// Deliberately not a fixture test: the checks at the end need StApplicationId::Id() to be 0, which
// the fixture's member would change.
TEST(UApplicationUtilsTest, NamesFollowTheApplicationId)
{
    EXPECT_EQ(UApplicationUtils::GetRegistryName(kApplicationId), CString("Lumetra"));
    EXPECT_EQ(UApplicationUtils::GetApplicationName(kApplicationId), CString("Halvex Lumetra"));
    for (ULONG other : {0u, 1u, kApplicationId + 1}) {
        EXPECT_EQ(UApplicationUtils::GetRegistryName(other), CString("Software"));
        EXPECT_EQ(UApplicationUtils::GetApplicationName(other), CString("Halvex Software"));
    }
    // Without a running application the registry name is the neutral one.
    EXPECT_EQ(StApplicationId::Id(), 0u);
    CRegistry value("Section", "Key", nullptr);
    EXPECT_EQ(value.GetApplicationKey(), CString("Software"));
}

TEST(UApplicationUtilsTest, TheNameWithVersionShowsTheProgramsVersion)
{
    // The link resolves to the running test binary, so the expected version comes from that file
    // and needs no edit when the version changes.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string expected =
        std::string("Halvex Lumetra ") + CVersion(exe.c_str()).GetSimpleVersionText();
    EXPECT_EQ(std::string(static_cast<const char*>(
                  UApplicationUtils::GetApplicationNameWithVersion(kApplicationId))),
              expected);
}

TEST_F(CRegistryTest, RegistryTextsAndMissingValues)
{
    CRegistry open("Open", "File Type", nullptr);
    EXPECT_EQ(open.GetTextValue("none"), CString("none"));
    open.SetTextValue("Video Files");
    EXPECT_EQ(open.GetTextValue("none"), CString("Video Files"));
    // The copy takes over section and key, and SetKey then redirects the copy alone. The
    // "shouting" read at the end still finds "Video Files", so the long text written through the
    // copy did not touch the original value.
    CRegistry copy(open);
    EXPECT_EQ(copy.GetTextValue(""), CString("Video Files"));
    copy.SetKey("Graph Type");
    EXPECT_EQ(copy.GetTextValue("absent"), CString("absent"));
    std::string longText(3000, 'r');
    copy.SetTextValue(longText.c_str());
    EXPECT_EQ(std::string(static_cast<const char*>(copy.GetTextValue(""))), longText);
    // Names of keys and values compare without case, as the registry does.
    CRegistry shouting("OPEN", "FILE TYPE", nullptr);
    EXPECT_EQ(shouting.GetTextValue(""), CString("Video Files"));
}

TEST_F(CRegistryTest, IniValuesFollowTheProfileRules)
{
    const std::string path = mHome.Path() + "/Codecs Cache.ini";
    CIniProfile profile;
    profile.SetIniFile(path.c_str());
    EXPECT_EQ(profile.GetInitFile(), CString(path.c_str()));

    CRegistry value("Settings", "Count", &profile);
    EXPECT_EQ(value.GetValue(42), 42u); // no file yet: defaults
    EXPECT_EQ(value.GetTextValue("dflt"), CString("dflt"));
    value.SetValue(7);
    // The profile is still alive here, so finding the value on disk proves that the write does not
    // wait for its destruction.
    EXPECT_EQ(ParseIni(path)["Settings"]["Count"], "7"); // written through at once
    EXPECT_EQ(value.GetValue(0), 7u);

    CRegistry other("SETTINGS", "count", &profile); // names compare without case
    EXPECT_EQ(other.GetValue(0), 7u);

    // The edges of the signed and unsigned ranges. The file holds the number as signed text:
    // 2147483648 is written as -2147483648 and 4294967295 as -1, and reading must turn both back
    // into the unsigned value. The default of 3 is not in the list, so a failed read cannot pass
    // for a good one.
    const ULONG values[] = {0u, 1u, 2147483647u, 2147483648u, 4294967295u};
    for (ULONG v : values) {
        value.SetValue(v);
        EXPECT_EQ(ParseIni(path)["Settings"]["Count"], std::to_string(static_cast<int>(v)));
        EXPECT_EQ(value.GetValue(3), v);
    }

    value.SetKey("Name");
    value.SetTextValue("Clip One");
    EXPECT_EQ(value.GetTextValue(""), CString("Clip One"));
    value.SetTextValue(nullptr); // deletes the key
    EXPECT_EQ(value.GetTextValue("gone"), CString("gone"));
    // The key must be gone, not left with an empty value, and its neighbour Count must survive the
    // deletion.
    EXPECT_EQ(ParseIni(path)["Settings"].count("Name"), 0u);
    EXPECT_EQ(ParseIni(path)["Settings"].count("Count"), 1u);
}

TEST_F(CRegistryTest, LongIniTextsAreReadWhole)
{
    // A value may be a path, and a path is never cut short.
    const std::string path = mHome.Path() + "/long.ini";
    CIniProfile profile;
    profile.SetIniFile(path.c_str());
    CRegistry value("Settings", "Folder", &profile);
    // 1023 characters and a terminator fill exactly 1024 bytes, so the lengths sit just below and
    // at that size, then well past it. The leading slash is part of the length.
    for (size_t length : {1022u, 1023u, 2000u, 9000u}) {
        const std::string text = "/" + std::string(length - 1, 'f');
        value.SetTextValue(text.c_str());
        EXPECT_EQ(std::string(static_cast<const char*>(value.GetTextValue(""))), text) << length;
    }
}

TEST_F(CRegistryTest, AnInterruptedWriterLeavesTheLastCompleteFile)
{
    const std::string path = mHome.Path() + "/crash.ini";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CIniProfile profile;
        profile.SetIniFile(path.c_str());
        // The child never leaves this loop, so it cannot fall through into the parent's checks or
        // the test runner; only the signal ends it. Keys repeat after 50 rounds: i = 73 writes
        // "73" and 200 dots under key "23".
        for (int i = 0;; ++i) {
            CRegistry value("Settings", std::to_string(i % 50).c_str(), &profile);
            value.SetTextValue((std::to_string(i) + std::string(200, '.')).c_str());
            // Last is written after the numbered value, so it can trail by one round; the final
            // comparison below depends on this order.
            CRegistry last("Settings", "Last", &profile);
            last.SetValue(static_cast<ULONG>(i));
        }
    }
    // The child must finish at least one write of Last in this time, or the ASSERT on Last below
    // fails.
    usleep(300000);
    // SIGKILL cannot be caught, so the child gets no chance to flush or tidy up.
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure that it has stopped writing before the file is read.
    waitpid(child, &status, 0);
    // Every write that reached the file reached it whole: each value is complete, and the
    // file is one of the states between two writes.
    auto sections = ParseIni(path);
    auto& settings = sections["Settings"];
    ASSERT_TRUE(settings.count("Last")) << "the writer never completed a write";
    const int last = std::stoi(settings["Last"]);
    for (auto& [key, text] : settings) {
        if (key == "Last")
            continue;
        const size_t dot = text.find('.');
        ASSERT_NE(dot, std::string::npos) << key;
        // A value cut short would have fewer than 200 dots after its number.
        EXPECT_EQ(text.size() - dot, 200u) << key;
        const int i = std::stoi(text.substr(0, dot));
        EXPECT_EQ(i % 50, std::stoi(key));
        // If the child dies between the two writes of round 74, key "24" holds 74 while Last is
        // still 73, hence the allowance of one.
        EXPECT_LE(i, last + 1);
    }
}

} // namespace
