/*
 * Checks the small helpers for times, rounding, strings, memory, keys, sentence splitting and the
 * application id. Time texts are compared with those of a separate formatter, so the code under
 * test does not confirm itself. Many inputs sit at a limit: null, NaN, the largest 32-bit count, a
 * buffer that is too small. The key state provider and the current application id outlive a single
 * call, so those tests leave them as they were found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/CTextSplitter.h"
#include "core/StApplicationId.h"
#include "core/UKeyUtils.h"
#include "core/UMathUtils.h"
#include "core/UMemoryUtils.h"
#include "core/UStringUtils.h"
#include "core/UTimecodeUtils.h"
#include "platform/win32/Keyboard.h"

namespace {

// An independent formatter for the expected texts: every part at least two digits.
std::string Two(unsigned long v) { return (v < 10 ? "0" : "") + std::to_string(v); }
// A negative frame leaves the frame part out. 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 %
// 60 = 5, so "01:02:05".
std::string Expected(unsigned long total, int frame)
{
    std::string t = Two(total / 3600) + ":" + Two(total / 60 % 60) + ":" + Two(total % 60);
    return frame < 0 ? t : t + "." + Two(static_cast<unsigned long>(frame));
}

TEST(UTimecodeUtilsTest, FormatsAndLongDurations)
{
    char out[UTimecodeUtils::kTextSize];
    UTimecodeUtils::Format(3725.5, out);
    EXPECT_STREQ(out, "01:02:05.15");
    // The fraction is cut, not rounded: 59.99 must not become a full minute.
    UTimecodeUtils::FormatShort(59.99, out);
    EXPECT_STREQ(out, "00:00:59");
    UTimecodeUtils::FormatTimecode(1, 2, 3, 4, false, out);
    EXPECT_STREQ(out, "01:02:03,04");

    // 359999 is 99:59:59, the last time with two-digit hours. 65536 hours no longer fit 16 bits,
    // and the largest count is 1193046:28:15.
    const unsigned long totals[] = {
        0, 59, 3600, 359999, 3600000, 3600000 + 61, 65536ul * 3600 + 7, 4294967295ul};
    for (unsigned long total : totals) {
        UTimecodeUtils::FormatShort(static_cast<double>(total), out);
        EXPECT_EQ(std::string(out), Expected(total, -1)) << total;
        UTimecodeUtils::Format(static_cast<double>(total) + 0.5, out);
        // Frame 15 of 30 at half a second; the largest count saturates and loses its fraction.
        EXPECT_EQ(std::string(out), Expected(total, total == 4294967295ul ? 0 : 15)) << total;
        EXPECT_EQ(std::string(UTimecodeUtils::FormatTime(static_cast<ULONG>(total))),
                  Expected(total, -1));
    }
    EXPECT_STREQ(UTimecodeUtils::FormatTime(100 * 3600), "100:00:00");
}

TEST(UTimecodeUtilsTest, OddSecondsFormatSafely)
{
    char out[UTimecodeUtils::kTextSize];
    // Negative and undefined times become zero, since converting them directly to an unsigned
    // integer is undefined.
    const double odd[] = {-5.0, -1e300, std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::infinity()};
    for (double seconds : odd) {
        UTimecodeUtils::Format(seconds, out);
        EXPECT_STREQ(out, "00:00:00.00") << seconds;
    }
    // 5e9 is already above 4294967295, so all three stop at the largest count instead of wrapping.
    const double large[] = {std::numeric_limits<double>::infinity(), 1e300, 5e9};
    for (double seconds : large) {
        UTimecodeUtils::FormatShort(seconds, out);
        EXPECT_EQ(std::string(out), Expected(4294967295ul, -1)) << seconds;
    }
    // A small caller buffer gets a cut, terminated text.
    char tiny[6];
    // Six bytes hold five characters and the terminator, so "01:02:05.15" is cut after "01:02".
    UTimecodeUtils::Format(3725.5, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "01:02");
    USHORT h, m, s;
    // The true hour count is 1193046, which a USHORT can't hold.
    UTimecodeUtils::ParseTime(4294967295ul, h, m, s);
    EXPECT_EQ(h, 65535); // the 16-bit form saturates
    ULONG hours;
    UTimecodeUtils::ParseTime(4294967295ul, hours, m, s);
    EXPECT_EQ(hours, 4294967295ul / 3600);
    EXPECT_EQ(m, 4294967295ul / 60 % 60);
    EXPECT_EQ(s, 4294967295ul % 60);
}

TEST(UTimecodeUtilsTest, FullFormatWords)
{
    struct Case {
        ULONG seconds;
        // Parts that are zero are left out, but the space after a unit stays when nothing follows,
        // as in "1 hour ". Only counts above one get the plural, so zero reads "0 second".
        const char* text;
    } cases[] = {{3725, "1 hour 2 minutes 5 seconds"},
                 {3600, "1 hour "},
                 {0, "0 second"},
                 {61, "1 minute 1 second"},
                 {7322, "2 hours 2 minutes 2 seconds"},
                 {120, "2 minutes "}};
    for (const auto& c : cases)
        EXPECT_STREQ(UTimecodeUtils::FullFormat(c.seconds), c.text) << c.seconds;
    const ULONG most = 4294967295ul;
    const std::string expected = std::to_string(most / 3600) + " hours " +
                                 std::to_string(most / 60 % 60) + " minutes " +
                                 std::to_string(most % 60) + " seconds";
    EXPECT_EQ(std::string(UTimecodeUtils::FullFormat(most)), expected);
}

TEST(UMathUtilsTest, RoundAddsHalfAndTruncates)
{
    EXPECT_EQ(UMathUtils::Round(2.5), 3);
    EXPECT_EQ(UMathUtils::Round(2.49), 2);
    // -1.7 + 0.5 is -1.2, which truncates toward zero to -1. Halves and fractions below zero
    // therefore don't round as their positive counterparts do.
    EXPECT_EQ(UMathUtils::Round(-1.7), -1);
    EXPECT_EQ(UMathUtils::Round64(6e9 + 0.5), 6000000001LL);
    // NaN gives zero and values out of range stop at the nearest limit, because a plain cast of
    // them is undefined.
    EXPECT_EQ(UMathUtils::Round(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(UMathUtils::Round(1e20), std::numeric_limits<LONG>::max());
    EXPECT_EQ(UMathUtils::Round(-1e20), std::numeric_limits<LONG>::min());
    EXPECT_EQ(UMathUtils::Round64(std::numeric_limits<double>::infinity()),
              std::numeric_limits<int64_t>::max());
}

TEST(UStringUtilsTest, Helpers)
{
    // A null on either side gives -1, so exchanging the arguments does not change the sign.
    EXPECT_EQ(UStringUtils::strcmp(nullptr, "a"), -1);
    EXPECT_EQ(UStringUtils::strcmp("a", nullptr), -1);
    EXPECT_EQ(UStringUtils::strcmp("abc", "abc"), 0);
    EXPECT_LT(UStringUtils::strcmp("abc", "abd"), 0);
    // 0xC3 is 195 and 'z' is 122. As signed chars the first would be negative and the order would
    // turn round.
    EXPECT_GT(UStringUtils::strcmp("\xC3\xA9", "z"), 0); // bytes compare as unsigned

    // A full result needs 257 bytes: the length byte, up to 255 characters and a terminator.
    unsigned char pascal[300];
    UStringUtils::CtoPascal(pascal, "hello");
    EXPECT_EQ(pascal[0], 5);
    EXPECT_STREQ(reinterpret_cast<char*>(pascal + 1), "hello");
    const std::string longText(400, 'q');
    UStringUtils::CtoPascal(pascal, longText.c_str());
    // The length must fit one byte, so 400 characters are cut to 255.
    EXPECT_EQ(pascal[0], 255);
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(pascal + 1)), 255u);

    char text[16] = "acd";
    EXPECT_TRUE(UStringUtils::InsertAt(text, 1, 'b'));
    EXPECT_STREQ(text, "abcd");
    // Position 4 equals the length and appends. Position 9 and negative positions are refused and
    // leave the text alone.
    EXPECT_TRUE(UStringUtils::InsertAt(text, 4, 'e'));
    EXPECT_STREQ(text, "abcde");
    EXPECT_FALSE(UStringUtils::InsertAt(text, 9, 'z'));
    EXPECT_FALSE(UStringUtils::InsertAt(text, -1, 'z'));
    EXPECT_STREQ(text, "abcde");
    char spaced[] = "a b  c ";
    UStringUtils::RemoveChar(spaced, ' ');
    EXPECT_STREQ(spaced, "abc");
}

TEST(UMemoryUtilsTest, CopiesExactlyTheGivenBytes)
{
    // 2500 is 78 * 32 + 4, so a copy in blocks of 32 also has a remainder to handle. The 0xEE
    // bytes behind it show a write that goes too far.
    std::vector<unsigned char> src(2500), dst(2600, 0xEE);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<unsigned char>(i * 31 + 7);
    EXPECT_EQ(UMemoryUtils::fastmemcpy(dst.data(), src.data(), 2500), dst.data());
    EXPECT_EQ(0, std::memcmp(dst.data(), src.data(), 2500));
    EXPECT_EQ(dst[2500], 0xEE);
    std::vector<unsigned char> d2(40, 0);
    UMemoryUtils::memcpy32(d2.data(), src.data());
    EXPECT_EQ(0, std::memcmp(d2.data(), src.data(), 32));
    EXPECT_EQ(d2[32], 0);
    // A negative count copies nothing. The source starts 100 bytes further on, where the pattern
    // differs, so a copy would be visible.
    UMemoryUtils::fastmemcpy(d2.data(), src.data() + 100, -3); // nothing
    EXPECT_EQ(0, std::memcmp(d2.data(), src.data(), 32));
}

// In a Win32 key state the high bit means that the key is down; only the control key reports it
// here.
SHORT ControlOnly(int key) { return key == VK_CONTROL ? static_cast<SHORT>(0x8000) : 0; }

TEST(UKeyUtilsTest, ReadsTheHighBit)
{
    KeyStateProvider previous = SetKeyStateProvider(ControlOnly);
    EXPECT_TRUE(UKeyUtils::IsControlDown());
    EXPECT_FALSE(UKeyUtils::IsShiftDown());
    EXPECT_FALSE(UKeyUtils::IsAltDown());
    // The provider stays set after the test, so the previous one has to be put back.
    SetKeyStateProvider(previous);
}

TEST(CSentenceSplitterTest, SplitsAtStopsAndLineEnds)
{
    const char* text = "Hello world. 2nd line\nEnd";
    CSentenceSplitter splitter;
    splitter.SetText(text);
    splitter.Parse();
    ASSERT_EQ(splitter.GetCount(), 3);
    EXPECT_STREQ(splitter.GetToken(0), "Hello world.");
    // The second sentence loses its leading space and digit but keeps its line end.
    EXPECT_STREQ(splitter.GetToken(1), "nd line\n");
    EXPECT_STREQ(splitter.GetToken(2), "End");
    // An index equal to the count gives an empty text, not a null pointer.
    EXPECT_STREQ(splitter.GetToken(3), "");
    CSentenceSplitter copy(splitter);
    EXPECT_EQ(copy.GetCount(), 3);
    // Digits, spaces and stops alone make no sentence. The copy made before still has its own
    // tokens afterwards.
    splitter.SetText("1234 ... !");
    splitter.Parse();
    EXPECT_EQ(splitter.GetCount(), 0);
    EXPECT_STREQ(copy.GetToken(2), "End");
    CTextSplitter base;
    base.SetText(text);
    base.Parse();
    EXPECT_EQ(base.GetCount(), 0);
}

TEST(StApplicationIdTest, FirstLivingInstanceIsCurrent)
{
    EXPECT_EQ(StApplicationId::Id(), 0u);
    // Made on the heap so that it can end before the later instances do.
    auto* first = new StApplicationId(0);
    first->SetId(kApplicationId);
    EXPECT_EQ(StApplicationId::Id(), 42967u);
    StApplicationId second(7);
    StApplicationId copy(*first);
    EXPECT_EQ(StApplicationId::Id(), 42967u);
    delete first;
    EXPECT_EQ(StApplicationId::Id(), 0u); // the second does not take over
    EXPECT_EQ(copy.GetId(), 42967u);
    {
        // With no current instance the next one constructed takes the place, though second and
        // copy are still alive. When it ends, the id is 0 again.
        StApplicationId third(3);
        EXPECT_EQ(StApplicationId::Id(), 3u);
    }
    EXPECT_EQ(StApplicationId::Id(), 0u);
}

} // namespace
