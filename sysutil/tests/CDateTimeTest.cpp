/*
 * Checks CDateTime as a 64-bit count of 100-nanosecond ticks from 1 January 1601. Calendar dates
 * are compared with a separate day count, the current time with std::time, and arithmetic and
 * ordering with values on both sides of the 32-bit boundary.
 */
#include "sysutil/CDateTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

constexpr ULONGLONG kTicksPerSecond = 10000000ull;
constexpr ULONGLONG kTicksPerDay = 86400ull * kTicksPerSecond;

// Days from 1 January 1601 to the date (proleptic Gregorian), counted independently of the
// platform's calendar: whole years, then whole months of the date's year.
ULONGLONG DaysSince1601(int year, int month, int day)
{
    auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    ULONGLONG days = 0;
    for (int y = 1601; y < year; ++y)
        days += leap(y) ? 366 : 365;
    // The leap day is added only once the loop has passed February: 1 March 2100 gets 31 + 28, as
    // 2100 is no leap year.
    for (int m = 1; m < month; ++m)
        days += monthDays[m - 1] + (m == 2 && leap(year) ? 1 : 0);
    // The first day of a month adds nothing, so 1 January 1601 is day 0.
    return days + static_cast<ULONGLONG>(day - 1);
}

struct DateCase {
    unsigned short year, month, day;
};
// Covers the zero point, leap days, the century year 2100 without one, and day 366 of 2400, a leap
// year by the 400 rule.
const DateCase kDates[] = {{1601, 1, 1},   {1970, 1, 1},  {2000, 2, 29}, {2004, 2, 29},
                           {2026, 12, 21}, {2038, 1, 19}, {2100, 3, 1},  {2400, 12, 31}};

TEST(CDateTimeTest, SetDateIsMidnightAndReadsBack)
{
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        CDateTime date(0);
        date.SetDate(c.year, c.month, c.day);
        EXPECT_EQ(date.GetTime(), DaysSince1601(c.year, c.month, c.day) * kTicksPerDay);
        unsigned short year = 0, month = 0, day = 0;
        date.GetDate(year, month, day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(date.GetYear(), c.year);
        EXPECT_EQ(date.GetMonth(), c.month);
        EXPECT_EQ(date.GetDay(), c.day);
    }
}

TEST(CDateTimeTest, NowIsTheSystemClock)
{
    const std::time_t before = std::time(nullptr);
    const CDateTime now;
    const std::time_t after = std::time(nullptr);
    CDateTime epoch(0);
    epoch.SetDate(1970, 1, 1);
    // The difference is the ticks since 1970; the division drops the part second, as std::time
    // does, so the value must lie between the two readings.
    const ULONGLONG seconds = (now - epoch).GetTime() / kTicksPerSecond;
    EXPECT_GE(seconds, static_cast<ULONGLONG>(before));
    EXPECT_LE(seconds, static_cast<ULONGLONG>(after));
}

TEST(CDateTimeTest, ArithmeticAndOrderUseAllSixtyFourBits)
{
    // One second apart, across a carry from the low into the high half.
    const CDateTime early(0xFFFFFFFFull - 5);
    // 4294967290 + 10000000 = 4304967290, that is high half 1 and low half 9999994. The later time
    // has the smaller low half, so comparing low halves alone would reverse the order.
    const CDateTime late(0xFFFFFFFFull - 5 + kTicksPerSecond);
    EXPECT_EQ((late - early).GetTime(), kTicksPerSecond);
    EXPECT_EQ((early + CDateTime(kTicksPerSecond)).GetTime(), late.GetTime());
    EXPECT_TRUE(late > early);
    EXPECT_TRUE(early < late);
    EXPECT_FALSE(early < early);
    EXPECT_FALSE(early > early);
    // A high half that is larger wins over any low half.
    EXPECT_TRUE(CDateTime(0x100000000ull) > CDateTime(0xFFFFFFFFull));
    CDateTime copy(0);
    copy = late;
    EXPECT_EQ(copy.GetTime(), late.GetTime());
}

} // namespace
