/*
 * Checks conversion between UTF-8 and UTF-16, including bytes and surrogates that are not valid
 * text. ToWide and ToNarrow wrap the two Win32-style calls in the usual pair of steps, a size
 * query and then the conversion, and most cases compare one direction with the other. The
 * remaining tests call the functions directly to check sizes, short buffers and refused arguments.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/HResult.h"
#include "platform/win32/TextConversion.h"

namespace {

// A length of -1 means the text runs to its terminating zero, which is counted too: "abc" needs 4
// units. Both calls must agree on that number.
std::u16string ToWide(const std::string& text)
{
    const int needed = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::u16string wide(static_cast<size_t>(needed), u'\0');
    EXPECT_EQ(needed, MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), needed));
    wide.pop_back(); // the terminating zero was counted and written
    return wide;
}

// The reverse of ToWide. The text is handed over as a pointer, so it ends at the first zero inside
// it.
std::string ToNarrow(const std::u16string& wide)
{
    const int needed =
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(needed), '\0');
    EXPECT_EQ(needed, WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), needed, nullptr,
                                          nullptr));
    text.pop_back();
    return text;
}

TEST(TextConversion, RoundTripsEveryPlaneThroughUtf16)
{
    // Some literals are split in two because a \x escape takes in every hexadecimal digit after
    // it, and a following "e" or "b" would become part of the byte.
    struct Case {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"plain.avi", u"plain.avi"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         u"Gr\u00FC\u00DFe"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xF0\x9F\x8E\xAC", u"\U0001F3AC"}, // outside the basic plane: a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.utf16, ToWide(c.utf8)) << c.utf8;
        EXPECT_EQ(std::string(c.utf8), ToNarrow(c.utf16)) << c.utf8;
    }
}

TEST(TextConversion, SizesAreCountedInOutputUnits)
{
    // Three bytes per unit at most: U+20AC takes one UTF-16 unit and three UTF-8 bytes.
    const std::u16string euro = u"\u20AC\u20AC";
    // Two characters of three bytes and the terminating zero make 7. With an explicit length of 2,
    // as in the next line, no zero is added and the result is 6.
    EXPECT_EQ(7, WideCharToMultiByte(CP_ACP, 0, euro.c_str(), -1, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(6, WideCharToMultiByte(CP_ACP, 0, euro.c_str(), 2, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, "\xE2\x82\xAC\xE2\x82\xAC", -1, nullptr, 0));
}

TEST(TextConversion, TooSmallATargetFailsWithoutWritingPastIt)
{
    // The calls are told of one element less than the array has, so the # behind it shows a write
    // past the end.
    WCHAR target[4] = {u'x', u'x', u'x', u'#'};
    // Clears the error first, so an old code can't pass for the one expected here.
    SetLastError(0);
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abcdef", -1, target, 3));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(u'#', target[3]);

    char narrow[3] = {'x', 'x', '#'};
    // The character needs three bytes and only two are offered.
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, u"\u20AC", 1, narrow, 2, nullptr, nullptr));
    EXPECT_EQ('#', narrow[2]);
}

TEST(TextConversion, BytesThatAreNotUtf8SurviveARoundTripOrAreRefused)
{
    // A lone continuation byte and a truncated sequence: each byte is kept as 0xDC00 + byte.
    const std::u16string kept = ToWide("a\x80"
                                       "b\xE2\x82");
    // The byte 0x80 becomes 0xDC80 and 0xE2 becomes 0xDCE2. These are lone low surrogates, which
    // valid UTF-8 never produces, so they can be turned back into the same bytes.
    EXPECT_EQ(kept, (std::u16string{u'a', 0xDC80, u'b', 0xDCE2, 0xDC82}));
    EXPECT_EQ(ToNarrow(kept), "a\x80"
                              "b\xE2\x82");
    // With this flag the same kind of input is refused, even when only the size is asked for.
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\x80", -1, nullptr, 0));
    EXPECT_EQ(ERROR_INVALID_DATA, GetLastError());
    // Overlong encodings, encoded surrogates and Latin-1 names come back byte for byte.
    for (const char* name : {"\xC0\xAF", "\xED\xA0\x80", "caf\xE9.avi", "\xFF\xFE\xC3"}) {
        const std::u16string wide = ToWide(name);
        EXPECT_EQ(wide.size(), std::string(name).size()) << name; // one unit per byte
        EXPECT_EQ(ToNarrow(wide), name);
        EXPECT_EQ(WideToAnsi(wide), name);
    }
    // Another lone surrogate has no UTF-8 form.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC7F, 0};
    // 0xD800 is a high surrogate without its partner. 0xDC7F lies just below the range for kept
    // bytes, since 0x7F is valid on its own. Each becomes U+FFFD, the three bytes EF BF BD.
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD",
              ToNarrow(lone));
}

TEST(TextConversion, BadArgumentsFail)
{
    WCHAR target[4];
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, nullptr, -1, target, 4));
    // A length of zero is an error and not an empty conversion.
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "a", 0, target, 4));
    EXPECT_EQ(0, MultiByteToWideChar(1252, 0, "a", -1, target, 4));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

} // namespace

TEST(TextConversion, WideTextAsAnsiKeepsEveryCharacterAndEmbeddedZeros)
{
    // The four characters take 1, 2, 3 and 4 bytes, so each length of UTF-8 sequence occurs once.
    EXPECT_EQ(WideToAnsi(u"a\u00e9\u20ac\U0001F600"), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    // WideToAnsi goes by the length of the string and doesn't stop at a zero. Both strings are
    // built with an explicit 3, or they would end after the first letter.
    EXPECT_EQ(WideToAnsi(std::u16string(u"x\0y", 3)), std::string("x\0y", 3));
    EXPECT_EQ(WideToAnsi(u""), "");
}
