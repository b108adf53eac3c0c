/*
 * Checks CString against fixed texts and against references worked out without it: std::string
 * searches, a byte loop for case changes and snprintf for formatting. Lengths and positions count
 * bytes, so a non-ASCII letter in UTF-8 takes more than one. Many cases probe the edges: null
 * pointers, negative or oversized counts, and arguments that lie in the string being changed. Two
 * tests share one locale with a decimal comma, switch the process or a thread to it and switch
 * back, because the other formatting test relies on the C locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/CString.h"
#include "testsupport/CommaLocale.h"

// glibc keeps every locale it loads for the life of the process, with the LOCPATH folder list
// it was found through; the test's locale built under LOCPATH is such a load.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its fixed name, hence the C linkage, the default
    // visibility and the attribute that keeps it from being dropped as unused. The line suppresses
    // leaks with this function in their allocation stack.
    return "leak:__argz_add_sep\n";
}

namespace {

TEST(CString, ConstructionAndAssignment)
{
    // A typed null pointer selects the const char* overload.
    const char* none = nullptr;
    EXPECT_TRUE(CString(none).IsEmpty());
    EXPECT_STREQ("", static_cast<LPCTSTR>(CString(none)));
    EXPECT_EQ(0, CString().GetLength());
    EXPECT_STREQ("xxx", CString('x', 3));
    EXPECT_TRUE(CString('x', 0).IsEmpty());
    EXPECT_TRUE(CString('x', -4).IsEmpty());
    EXPECT_STREQ("ab", CString("abcdef", 2));
    // A length of -1 gives an empty text here; it does not mean "up to the terminator".
    EXPECT_TRUE(CString("abc", -1).IsEmpty());

    const char16_t wide[] = u"Grüße";
    const CString fromWide(wide);
    EXPECT_STREQ("Grüße", fromWide); // two 2-byte sequences: 7 bytes
    EXPECT_EQ(7, fromWide.GetLength());

    CString a("first");
    CString b(a);
    b.SetAt(0, 'F');
    EXPECT_STREQ("first", a) << "copies are deep";
    EXPECT_STREQ("First", b);

    a = none;
    EXPECT_TRUE(a.IsEmpty());
    a = 'z';
    EXPECT_STREQ("z", a);
    // The source lies inside the buffer being replaced, so the old bytes must not be released or
    // overwritten before they are copied. "First" from byte 1 is "irst".
    b = b.GetString() + 1; // assigning from its own bytes
    EXPECT_STREQ("irst", b);
    b.Empty();
    EXPECT_TRUE(b.IsEmpty());
}

TEST(CString, ElementAccessOutsideTheTextIsHarmless)
{
    CString s("abc");
    EXPECT_EQ('a', s.GetAt(0));
    EXPECT_EQ('c', s[2]);
    EXPECT_EQ(0, s.GetAt(3));
    EXPECT_EQ(0, s.GetAt(-1));
    // Index 3 is the terminator's place. A write there has to be ignored, or the text would lose
    // its end.
    s.SetAt(3, 'x');
    s.SetAt(-1, 'x');
    s.SetAt(1, 'B');
    EXPECT_STREQ("aBc", s);
    EXPECT_EQ(3, s.GetLength());
}

TEST(CString, ConcatenationAndComparison)
{
    CString s("ab");
    s += "cd";
    s += 'e';
    s += CString("f");
    // Appending null adds nothing.
    s += static_cast<const char*>(nullptr);
    EXPECT_STREQ("abcdef", s);
    // Source and target are the same object, so growing the buffer must not lose the six bytes
    // still to be copied.
    s += s;
    EXPECT_STREQ("abcdefabcdef", s);
    EXPECT_STREQ("x-y", CString("x") + "-" + CString("y"));
    EXPECT_STREQ("<x", '<' + CString("x"));
    EXPECT_STREQ("x>", CString("x") + '>');
    EXPECT_STREQ("px", "p" + CString("x"));

    // Each pair in ascending byte order; the comparisons must agree with strcmp on unsigned bytes.
    struct Pair {
        const char* low;
        const char* high;
    };
    // The last pair is the telling one: byte 0xc3 is 195 unsigned but -61 as a signed char, which
    // would put it below "z" (122).
    for (const Pair& p :
         std::vector<Pair>{{"", "a"}, {"a", "b"}, {"ab", "abc"}, {"Z", "a"}, {"z", "\xc3\xa4"}}) {
        const CString low(p.low), high(p.high);
        EXPECT_TRUE(low < high && low <= high && high > low && high >= low && low != high)
            << p.low << " " << p.high;
        // Comparisons take a plain text on either side, so each mixed form is tried as well.
        EXPECT_TRUE(low < p.high && p.low < high && high > p.low && p.high > low) << p.low;
        EXPECT_FALSE(low == high || low == p.high || p.low == high);
        EXPECT_LT(low.Compare(p.high), 0);
        EXPECT_GT(high.Compare(p.low), 0);
        EXPECT_TRUE(low == p.low && p.low == low && low == CString(p.low) && low <= p.low &&
                    low >= p.low);
    }
    // A null text compares equal to an empty string.
    EXPECT_EQ(0, CString().Compare(nullptr));
}

TEST(CString, CompareNoCaseFoldsAsciiOnly)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // The "_" row fixes the direction of folding: 95 is below "a" (97), but folding to upper case
    // would compare it with "A" (65) and turn the order round.
    for (const Case& c :
         std::vector<Case>{{"Movie.AVI", "movie.avi", 0},
                           {"ABC", "abd", -1},
                           {"abc", "AB", 1},
                           {"", "", 0},
                           {"Ä", "ä", -1},    // \xc3\x84 sorts below \xc3\xa4: not folded
                           {"_", "a", -1}}) { // '_' sorts below the lowered 'a'
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before it is
        // compared.
        const int r = CString(c.a).CompareNoCase(c.b);
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << c.a << " / " << c.b;
    }
}

TEST(CString, SearchesClampTheirStart)
{
    const CString s("a/b.c/d.ext");
    struct Case {
        int expected;
        int actual;
        const char* what;
    };
    const std::string ref = s.GetString();
    // In this 11-byte text "/" stands at 1 and 5 and "." at 3 and 7. Find from 2 thus gives 5, and
    // ".c" is missed from 4 because its only match starts at 3. An empty text is found at any
    // start up to and including the length: 11 is a hit, 12 is not.
    const std::vector<Case> cases{
        {static_cast<int>(ref.find('/')), s.Find('/'), "Find char"},
        {static_cast<int>(ref.find('/', 2)), s.Find('/', 2), "Find char from 2"},
        {static_cast<int>(ref.find('/')), s.Find('/', -5), "negative start searches from 0"},
        {-1, s.Find('/', 100), "start past the end"},
        {-1, s.Find('q'), "missing char"},
        {-1, s.Find('\0'), "the terminator is not found"},
        {static_cast<int>(ref.find(".ext")), s.Find(".ext"), "Find text"},
        {-1, s.Find(".c", 4), "Find text after its only match"},
        {0, s.Find(""), "empty text is found at the start"},
        {s.GetLength(), s.Find("", s.GetLength()), "empty text at the end"},
        {-1, s.Find("", s.GetLength() + 1), "start past the end"},
        {-1, s.Find(static_cast<const char*>(nullptr)), "null text"},
        {static_cast<int>(ref.rfind('/')), s.ReverseFind('/'), "ReverseFind"},
        {-1, s.ReverseFind('#'), "ReverseFind missing"},
        {static_cast<int>(ref.find_first_of("./")), s.FindOneOf("./"), "FindOneOf"},
        {-1, s.FindOneOf("#%"), "FindOneOf missing"},
        {-1, s.FindOneOf(""), "FindOneOf empty set"},
        {-1, CString().Find('a'), "empty text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.actual) << c.what;
    }
}

TEST(CString, SubTextsClampPositionsAndCounts)
{
    const CString s("0123456789");
    struct Case {
        CString actual;
        const char* expected;
    };
    // A negative start moves to 0 without shortening the count, so Mid(-2, 3) is "012" and not
    // "0". In the last row start plus count exceeds the int range, so the count has to be limited
    // by the nine bytes that remain, not by a sum.
    const std::vector<Case> cases{
        {s.Left(3), "012"},
        {s.Left(0), ""},
        {s.Left(-2), ""},
        {s.Left(99), "0123456789"},
        {s.Right(3), "789"},
        {s.Right(-1), ""},
        {s.Right(99), "0123456789"},
        {s.Mid(7), "789"},
        {s.Mid(-3), "0123456789"},
        {s.Mid(10), ""},
        {s.Mid(50), ""},
        {s.Mid(2, 3), "234"},
        {s.Mid(8, 5), "89"},
        {s.Mid(-2, 3), "012"},
        {s.Mid(3, -1), ""},
        {s.Mid(11, 2), ""},
        {s.Mid(1, 0x7fffffff), "123456789"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_STREQ(cases[i].expected, cases[i].actual) << "case " << i;
    }
}

TEST(CString, CaseChangesKeepMultiByteSequences)
{
    // Each byte of a non-ASCII letter in UTF-8 is 0x80 or above, so neither direction touches it.
    // Lowered, the text ends in "-straße.avi"; raised, it ends in "-STRAßE.AVI" with the small "ß"
    // kept.
    const char* mixed = "Über/ÄÖÜ-Straße.AVI";
    CString lower(mixed);
    lower.MakeLower();
    CString upper(mixed);
    upper.MakeUpper();
    // Reference: fold each ASCII letter byte, copy every other byte.
    std::string refLower, refUpper;
    for (const char* p = mixed; *p; ++p) {
        // char may be signed; the cast makes the test against 0x80 work for the high bytes.
        const unsigned char c = static_cast<unsigned char>(*p);
        refLower += (c < 0x80 && c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : *p;
        refUpper += (c < 0x80 && c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : *p;
    }
    EXPECT_EQ(refLower, lower.Str());
    EXPECT_EQ(refUpper, upper.Str());
    EXPECT_EQ(static_cast<int>(std::strlen(mixed)), lower.GetLength());
    EXPECT_STREQ("abc", CString("ABC").MakeLower()) << "returns the string for chaining";
}

TEST(CString, TrimmingRemovesOnlyTheEdges)
{
    struct Case {
        CString actual;
        const char* expected;
    };
    // A text argument is a set of characters, not a sequence: "/." strips both from either end in
    // any order, while the "/" inside "a/b" stays. An empty or null set strips nothing. Each row
    // holds its own CString, so the results outlive the temporaries they came from.
    const std::vector<Case> cases{
        {CString(" \t\r\n a b \v\f").Trim(), "a b"},
        {CString("  a ").TrimLeft(), "a "},
        {CString("  a ").TrimRight(), "  a"},
        {CString("   ").Trim(), ""},
        {CString().Trim(), ""},
        {CString("xxaxx").Trim('x'), "a"},
        {CString("xxaxx").TrimLeft('x'), "axx"},
        {CString("xxaxx").TrimRight('x'), "xxa"},
        {CString("/.a/b./").Trim("/."), "a/b"},
        {CString("/.a").TrimLeft("./"), "a"},
        {CString("a./").TrimRight("/."), "a"},
        {CString("abc").Trim(""), "abc"},
        {CString("abc").Trim(static_cast<const char*>(nullptr)), "abc"},
        {CString("\xc2\xa0x").Trim(), "\xc2\xa0x"}, // a UTF-8 no-break space is not ASCII space
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_STREQ(cases[i].expected, cases[i].actual) << "case " << i;
    }
}

TEST(CString, ReplaceRemoveInsertDelete)
{
    CString s("a.b.c");
    EXPECT_EQ(2, s.Replace('.', '/'));
    EXPECT_STREQ("a/b/c", s);

    s = "aaaa";
    // The matches are at 0 and 2. Replaced text is not searched again, or the result would shrink
    // further to "a".
    EXPECT_EQ(2, s.Replace("aa", "a")) << "non-overlapping, left to right";
    EXPECT_STREQ("aa", s);
    s = "x.avi.avi";
    // The replacement is longer than the match, so the text grows from 9 to 11 bytes and the
    // second match moves.
    EXPECT_EQ(2, s.Replace(".avi", ".mpeg"));
    EXPECT_STREQ("x.mpeg.mpeg", s);
    // An empty search text would match everywhere, so it counts as no match.
    EXPECT_EQ(0, s.Replace("", "y"));
    EXPECT_EQ(0, s.Replace(static_cast<const char*>(nullptr), "y"));
    // A null replacement works like an empty one and removes the matches.
    EXPECT_EQ(2, s.Replace(".mpeg", static_cast<const char*>(nullptr)));
    EXPECT_STREQ("x", s);
    s = "abcabc";
    // Looks for "bc" and puts "a" in its place: a+bc+a+bc becomes "aaaa".
    EXPECT_EQ(2, s.Replace(s.Mid(1, 2), s.Left(1))); // texts taken from the string itself
    EXPECT_STREQ("aaaa", s);

    s = "b-a-n-a-n-a";
    EXPECT_EQ(5, s.Remove('-'));
    EXPECT_STREQ("banana", s);
    EXPECT_EQ(0, s.Remove('-'));

    s = "ace";
    // Insert and Delete return the new length: 3 + 1 = 4.
    EXPECT_EQ(4, s.Insert(1, 'b'));
    EXPECT_EQ(5, s.Insert(3, "d"));
    EXPECT_STREQ("abcde", s);
    // Positions outside the text are clamped, so -4 inserts at the front and 100 at the end;
    // inserting null changes nothing.
    EXPECT_EQ(6, s.Insert(-4, '<'));
    EXPECT_EQ(7, s.Insert(100, '>'));
    EXPECT_EQ(7, s.Insert(2, static_cast<const char*>(nullptr)));
    EXPECT_STREQ("<abcde>", s);

    EXPECT_EQ(6, s.Delete(0));
    // After the first Delete the text is "abcde>". From index 4 only "e>" is left, so ten becomes
    // two.
    EXPECT_EQ(4, s.Delete(4, 10)) << "count clamped to the end";
    EXPECT_STREQ("abcd", s);
    // A start at or past the end, or a negative count, removes nothing and returns the unchanged
    // length.
    EXPECT_EQ(4, s.Delete(4, 1));
    EXPECT_EQ(4, s.Delete(50, 1));
    EXPECT_EQ(4, s.Delete(1, -3));
    // As with Mid, the clamped index keeps the full count, so "ab" goes and "cd" stays.
    EXPECT_EQ(2, s.Delete(-1, 2)) << "index clamped to 0";
    EXPECT_STREQ("cd", s);
}

TEST(CString, FormatFollowsPrintfRules)
{
    // Reference: the same format through snprintf in the C locale (the test runs in it).
    auto reference = [](const char* format, auto... args) {
        // Large enough for the short formats compared this way; the long text below has its
        // expected value put together by hand.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, args...);
        return std::string(buffer);
    };
    CString s;
    s.Format("%d.%d.%d.%d", 192, 168, 0, 1);
    EXPECT_EQ(reference("%d.%d.%d.%d", 192, 168, 0, 1), s.Str());
    s.Format("%5.2f|%-4s|%03u|%x|%c|%%", 3.14159, "ab", 7u, 255, 'q');
    EXPECT_EQ(reference("%5.2f|%-4s|%03u|%x|%c|%%", 3.14159, "ab", 7u, 255, 'q'), s.Str());
    // 1 << 40 does not fit in 32 bits, so a narrowed argument would show.
    s.Format("%lld", static_cast<long long>(1) << 40);
    EXPECT_EQ(reference("%lld", static_cast<long long>(1) << 40), s.Str());

    const CString name("clip");
    s.Format("%s.avi", name); // a CString argument passes its text
    EXPECT_STREQ("clip.avi", s);
    // The argument is the text about to be replaced, so the result has to be complete before the
    // old bytes go. AppendFormat below has the same need.
    s.Format("[%s]", s); // formatting from itself
    EXPECT_STREQ("[clip.avi]", s);
    s.AppendFormat(" %d%s", 2, s);
    EXPECT_STREQ("[clip.avi] 2[clip.avi]", s);

    // Longer than any small fixed buffer.
    const std::string longText(10000, 'w');
    // The result is 10002 bytes, so Format has to size its buffer from the text.
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ("<" + longText + ">", s.Str());
    s.Format("no arguments");
    EXPECT_STREQ("no arguments", s);
}

// A locale with a decimal comma (kttest::CommaLocale) for the whole suite; sName is null when there
// is none.
class CommaLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Made once for the suite and not per test, since the locale may have to be built first.
        sLocale = new kttest::CommaLocale;
        sName = sLocale->Name();
    }
    static void TearDownTestSuite()
    {
        delete sLocale;
        sLocale = nullptr;
        // Cleared together with the object it came from, so the name cannot be used after its
        // owner is gone.
        sName = nullptr;
    }
    static kttest::CommaLocale* sLocale;
    static const char* sName;
};
kttest::CommaLocale* CommaLocale::sLocale = nullptr;
const char* CommaLocale::sName = nullptr;

TEST_F(CommaLocale, FormatUsesTheDecimalDotUnderAProcessLocale)
{
    if (!sName) {
        GTEST_SKIP()
            << "no locale with a decimal comma is installed and localedef could not build de_DE";
    }
    // Copied into a std::string because setlocale may overwrite the text it returned on a later
    // call.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, sName));
    char plain[32];
    // The control: if plain snprintf wrote a dot here, the locale would not be in effect and the
    // CString checks would prove nothing.
    std::snprintf(plain, sizeof plain, "%.2f", 1.5);
    CString s;
    s.Format("%.2f", 1.5);
    CString appended("x=");
    appended.AppendFormat("%g", 0.5);
    // Restored before the checks, so reporting and the tests that follow run under the earlier
    // locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_STREQ("1,50", plain) << "the locale " << sName << " writes a comma";
    EXPECT_STREQ("1.50", s);
    EXPECT_STREQ("x=0.5", appended);
}

TEST_F(CommaLocale, FormatUsesTheDecimalDotUnderAThreadLocaleAndGivesItBack)
{
    if (!sName) {
        GTEST_SKIP()
            << "no locale with a decimal comma is installed and localedef could not build de_DE";
    }
    // Only the numeric category comes from the named locale; with no base locale the others are
    // those of the C locale.
    const locale_t comma = newlocale(LC_NUMERIC_MASK, sName, static_cast<locale_t>(nullptr));
    ASSERT_NE(nullptr, comma);
    CString s;
    char plain[32];
    // uselocale affects the calling thread alone, so a separate worker leaves the test's main
    // thread untouched.
    std::thread worker([&] {
        const locale_t previous = uselocale(comma);
        std::snprintf(plain, sizeof plain, "%.3f", 0.25);
        s.Format("%.3f", 0.25);
        // uselocale returns the locale it replaces, so one call both restores the previous one and
        // shows what Format left in place.
        const locale_t after = uselocale(previous);
        EXPECT_EQ(comma, after) << "Format gave the thread its own locale back";
    });
    worker.join();
    // Freed only after the join, when the worker has stopped using it.
    freelocale(comma);
    EXPECT_STREQ("0,250", plain);
    EXPECT_STREQ("0.250", s);
}

TEST(CString, BufferAccess)
{
    CString s("abc");
    // The size does not count the terminator: 10 leaves room for ten characters and a zero. The
    // pointer is fetched anew after each release, as the buffer may have moved.
    char* p = s.GetBuffer(10);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, std::memcmp(p, "abc", 3)) << "the text is kept";
    std::strcpy(p, "0123456789"); // fills all 10 bytes and the zero after them
    // Without an argument the length is taken from the first zero byte, so the caller must have
    // written one within the buffer.
    s.ReleaseBuffer();
    EXPECT_STREQ("0123456789", s);
    EXPECT_EQ(10, s.GetLength());

    p = s.GetBuffer(2); // smaller than the text: the text stays whole
    // Eleven bytes, so the terminator is compared as well.
    EXPECT_EQ(0, std::memcmp(p, "0123456789", 11));
    p[4] = 0;
    s.ReleaseBuffer();
    EXPECT_STREQ("0123", s);

    p = s.GetBuffer(8);
    std::memcpy(p, "abcdefgh", 8);
    // The eight copied bytes have no terminator of their own; the explicit length cuts the text to
    // five and ends it there.
    s.ReleaseBuffer(5);
    EXPECT_STREQ("abcde", s);
    s.GetBuffer(0);
    s.ReleaseBuffer(1000); // clamped to the buffer
    EXPECT_EQ(5, s.GetLength());

    // Sets the length at once, cutting "abcde" to "abc", so the text can be read below without a
    // ReleaseBuffer.
    p = s.GetBufferSetLength(3);
    EXPECT_EQ(3, s.GetLength());
    p[0] = 'X';
    EXPECT_STREQ("Xbc", s);
    // A negative length is taken as 0.
    s.GetBufferSetLength(-1);
    EXPECT_TRUE(s.IsEmpty());

    CString empty;
    // Even an empty string must give a real pointer to a zero byte, not null.
    p = empty.GetBuffer(0);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, p[0]);
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());

    // The text loaded into a buffer of n bytes ends at its first zero byte.
    CString loaded;
    p = loaded.GetBuffer(6);
    // The six bytes are a, b, zero, c, d and the literal's own terminator, so the length becomes 2
    // and "cd" is dropped.
    std::memcpy(p, "ab\0cd", 6);
    loaded.ReleaseBuffer();
    EXPECT_STREQ("ab", loaded);
    EXPECT_EQ(2, loaded.GetLength());
}

} // namespace
