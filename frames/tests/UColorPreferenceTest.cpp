/*
 * Checks which candidates UColorPreference offers for a wanted and an input format, and in which
 * order. AllFor collects the answers by counting the index up until the query refuses, and Expand
 * builds the expected list from bare format numbers, so that whole lists can be compared. The last
 * test reads the QuickTime and screen capture queries by index instead.
 */
#include "frames/UColorPreference.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Candidate {
    int format;
    bool topDown;
    bool info2;
    bool operator==(const Candidate&) const = default;
};

// A false return from the query is the only way out of the loop, so its list must end. f, td and
// v2 start unset and are read only after a call that returned true.
std::vector<Candidate> AllFor(EColorFormat wanted, EColorFormat input)
{
    std::vector<Candidate> out;
    EColorFormat f;
    bool td, v2;
    for (int i = 0; UColorPreference::GetPreferedColor(wanted, input, i, f, td, v2); ++i)
        out.push_back({f, td, v2});
    return out;
}

// The expansion of a list of formats: RGB four entries, YUV two, in table order.
std::vector<Candidate> Expand(std::initializer_list<int> formats)
{
    std::vector<Candidate> out;
    for (int f : formats) {
        // RGB formats come bottom-up first, then top-down; the rest come top-down only. {103, 204}
        // thus gives six entries: four for 103, then two for 204.
        if (f >= 101 && f <= 107) {
            out.push_back({f, false, true});
            out.push_back({f, false, false});
            out.push_back({f, true, true});
            out.push_back({f, true, false});
        } else {
            out.push_back({f, true, true});
            out.push_back({f, true, false});
        }
    }
    return out;
}

} // namespace

TEST(UColorPreferenceTest, AutomaticListsFollowTheInput)
{
    struct Case {
        EColorFormat input;
        std::vector<Candidate> expected;
    };
    // An input that has a list leads it. kColorYvu9 gets no list, although other inputs are
    // offered 209.
    const Case cases[] = {
        {kColorRgb24,
         Expand({103, 107, 106, 101, 102, 200, 201, 204, 205, 207, 208, 209, 202, 203, 206})},
        {kColorRgb555,
         Expand({101, 102, 103, 107, 106, 200, 201, 204, 205, 207, 208, 209, 202, 203, 206})},
        {kColorYuy2,
         Expand({204, 201, 205, 200, 207, 208, 209, 202, 203, 206, 106, 107, 103, 101, 102})},
        {kColorNone,
         Expand({201, 204, 205, 200, 207, 208, 209, 202, 203, 206, 106, 107, 103, 101, 102})},
        {kColorYv12,
         Expand({208, 207, 201, 204, 205, 200, 209, 202, 203, 206, 106, 107, 103, 101, 102})},
        {kColorYvu9, {}},
        {kColorY411, {}},
        {kColorRgba32, {}},
        {kColorGrey, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllFor(kColorNone, c.input), c.expected) << c.input;
    // Five RGB formats with four entries and ten others with two make 5 * 4 + 10 * 2 = 40, so 39
    // is the last valid index.
    EXPECT_EQ(AllFor(kColorNone, kColorRgb24).size(), 40u);

    EColorFormat f = kColorNone;
    bool td = false, v2 = false;
    ASSERT_TRUE(UColorPreference::GetPreferedColor(kColorNone, kColorRgb24, 39, f, td, v2));
    EXPECT_EQ(f, kColorIf09);
    EXPECT_FALSE(UColorPreference::GetPreferedColor(kColorNone, kColorRgb24, -1, f, td, v2));
    // The call for index 39 left kColorIf09 in f; a different value shows that the refused call
    // does not write it.
    f = kColorGrey;
    EXPECT_FALSE(UColorPreference::GetPreferedColor(kColorNone, kColorRgb24, 40, f, td, v2));
    EXPECT_EQ(f, kColorGrey) << "out values untouched";
}

TEST(UColorPreferenceTest, WantedFormats)
{
    // Both info2 entries come first here, unlike the order Expand gives, so the list is written
    // out.
    EXPECT_EQ(AllFor(kColorRgb32, kColorYuy2),
              (std::vector<Candidate>{
                  {107, false, true}, {107, true, true}, {107, false, false}, {107, true, false}}));
    EXPECT_EQ(AllFor(kColorYuy2, kColorRgb24),
              (std::vector<Candidate>{{204, true, true}, {204, true, false}}));
    EXPECT_EQ(AllFor(kColorY211, kColorRgb24),
              (std::vector<Candidate>{{203, true, true}, {203, true, false}}));
    EXPECT_TRUE(AllFor(kColorRgba32, kColorRgb24).empty());
    EXPECT_TRUE(AllFor(kColorGrey, kColorRgb24).empty());
}

TEST(UColorPreferenceTest, QuickTimeAndScreenCapture)
{
    EColorFormat f;
    bool td, v2;
    ASSERT_TRUE(UColorPreference::GetQuickTimePreferedColor(kColorNone, kColorNone, 0, f, td, v2));
    EXPECT_EQ(f, kColorArgb32);
    EXPECT_TRUE(td);
    EXPECT_TRUE(v2);
    ASSERT_TRUE(UColorPreference::GetQuickTimePreferedColor(kColorRgb24, kColorYuy2, 9, f, td, v2));
    EXPECT_EQ(f, kColorRgb565);
    EXPECT_TRUE(td);
    EXPECT_FALSE(v2);
    EXPECT_FALSE(
        UColorPreference::GetQuickTimePreferedColor(kColorNone, kColorNone, 10, f, td, v2));

    const Candidate capture[] = {
        {107, false, false}, {107, true, false}, {103, false, false}, {103, true, false}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(UColorPreference::GetScreenCapturePreferedColor(i, f, td, v2));
        EXPECT_EQ((Candidate{f, td, v2}), capture[i]);
    }
    EXPECT_FALSE(UColorPreference::GetScreenCapturePreferedColor(4, f, td, v2));
    // Two entries in each list add up to the four indexes accepted above.
    EXPECT_EQ(UColorPreference::sForScreenCapture24().GetItemCount(), 2);
    EXPECT_EQ(UColorPreference::sForScreenCapture32().GetItemCount(), 2);
}
