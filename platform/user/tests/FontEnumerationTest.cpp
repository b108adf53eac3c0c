// Font enumeration: every family once per character set, with stable script names, over a
// fixed list and over Qt's own font database.
#include "platform/user/FontEnumeration.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/user/tests/UserTestSupport.h"

namespace {

// Runs font enumeration and turns its callbacks into a list of plain records that tests can
// compare. Collect copies the face, script name, character set and type out of each callback into
// the vector passed through lParam, and Enumerate prepares the request and returns that vector.
// Two tests install a fixed family list first, so their counts do not depend on the machine, while
// the last one reads Qt's own font database. The fixture removes the list after each test.
struct SReport {
    std::string face;
    std::string script;
    BYTE charSet;
    DWORD fontType;
};

// The callback is handed a LOGFONTA pointer, but it is the first member of an ENUMLOGFONTEXA, and
// the cast reaches the script name behind it. Returning 1 asks for the next font.
int Collect(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM lParam)
{
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
    reinterpret_cast<std::vector<SReport>*>(lParam)->push_back(
        {font->lfFaceName, reinterpret_cast<const char*>(full->elfScript), font->lfCharSet,
         fontType});
    return 1;
}

// An empty face asks for all families and DEFAULT_CHARSET for all character sets. A face name too
// long for the request's field is cut, with its terminator kept.
std::vector<SReport> Enumerate(const char* face, BYTE charSet)
{
    LOGFONTA request{};
    request.lfCharSet = charSet;
    std::snprintf(request.lfFaceName, sizeof request.lfFaceName, "%s", face);
    std::vector<SReport> reports;
    EnumFontFamiliesExA(nullptr, &request, &Collect, reinterpret_cast<LPARAM>(&reports), 0);
    return reports;
}

class FontEnumerationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kttest::EnsureQtApp()); }
    // Null drops the fixed list, whose families are local to a test body, and returns enumeration
    // to Qt's database for the test that needs it.
    void TearDown() override { SetFontFamiliesForEnumeration(nullptr); }
};

TEST_F(FontEnumerationTest, EachFamilyIsReportedOncePerCharacterSetWithItsScriptName)
{
    const std::vector<SFontFamily> families{
        {"Sample Sans", {ANSI_CHARSET, GREEK_CHARSET, RUSSIAN_CHARSET}, false},
        {"Sample Mono", {ANSI_CHARSET}, true}};
    SetFontFamiliesForEnumeration(&families);

    const std::vector<SReport> all = Enumerate("", DEFAULT_CHARSET);
    // Three character sets for the first family and one for the second make four reports, in the
    // order of the list.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].script, "Western");
    EXPECT_EQ(all[1].script, "Greek");
    EXPECT_EQ(all[1].charSet, 161);
    EXPECT_EQ(all[2].script, "Cyrillic");
    EXPECT_EQ(all[3].face, "Sample Mono");
    EXPECT_EQ(all[3].fontType, TRUETYPE_FONTTYPE);

    // A face name or a character set narrows the report.
    EXPECT_EQ(Enumerate("Sample Sans", DEFAULT_CHARSET).size(), 3u);
    // Differing in case alone, the name finds nothing: the face is matched exactly.
    EXPECT_EQ(Enumerate("sample sans", DEFAULT_CHARSET).size(), 0u);
    const std::vector<SReport> greek = Enumerate("", GREEK_CHARSET);
    // The second family lists no Greek, so a request by character set finds just the first.
    ASSERT_EQ(greek.size(), 1u);
    EXPECT_EQ(greek[0].face, "Sample Sans");
}

// The family has two character sets, so a second call would follow if the zero were ignored. The
// zero also becomes the result of the enumeration.
TEST_F(FontEnumerationTest, ACallbackAnsweringZeroStopsTheEnumeration)
{
    const std::vector<SFontFamily> families{{"A", {ANSI_CHARSET, GREEK_CHARSET}, false}};
    SetFontFamiliesForEnumeration(&families);
    int calls = 0;
    LOGFONTA request{};
    request.lfCharSet = DEFAULT_CHARSET;
    const int result = EnumFontFamiliesExA(
        nullptr, &request,
        [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM count) {
            ++*reinterpret_cast<int*>(count);
            return 0;
        },
        reinterpret_cast<LPARAM>(&calls), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(FontEnumerationTest, QtsFontDatabaseGivesAFamilyEveryScriptItsWritingSystemsHave)
{
    const QString family = QStringLiteral("DejaVu Sans");
    // The test depends on an installed font and is skipped where that is missing.
    if (!QFontDatabase::families().contains(family))
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
    std::vector<std::string> scripts;
    for (const SReport& report : Enumerate("DejaVu Sans", DEFAULT_CHARSET))
        scripts.push_back(report.script);
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    for (auto [system, script] :
         {std::pair{QFontDatabase::Latin, "Western"}, std::pair{QFontDatabase::Greek, "Greek"},
          std::pair{QFontDatabase::Cyrillic, "Cyrillic"}}) {
        // The script is compared as a std::string, by content and not by pointer.
        const bool listed = std::find(scripts.begin(), scripts.end(), script) != scripts.end();
        // Agreement with Qt alone would also hold if both sides lacked the script, so the next
        // line requires its presence too.
        EXPECT_EQ(listed, systems.contains(system)) << script;
        EXPECT_TRUE(listed) << script; // DejaVu Sans covers all three
    }
}

} // namespace
