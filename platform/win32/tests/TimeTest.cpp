/*
 * Checks the conversions between calendar fields and file times, the system and tick clocks with
 * their replaceable sources, local time, and the debug output listener. Expected file times are
 * built from a separate day count, in units of 100 ns. The clock sources, the listener and the TZ
 * variable belong to the whole process, so a test that replaces one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/win32/DebugOutput.h"
#include "platform/win32/Time.h"

namespace {

constexpr ULONGLONG kUnitsPerSecond = 10000000ull;

// Days since 1970-01-01 by counting whole years and months: an oracle independent of the
// platform's calendar arithmetic.
long long DaysSinceUnix(int year, int month, int day)
{
    // The Gregorian rule: 2000 is a leap year, 1900 is not.
    auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    long long days = 0;
    for (int y = 1970; y < year; ++y)
        days += leap(y) ? 366 : 365;
    // Earlier years count backwards. For 1969-12-31 this takes off 365, then the months add 334
    // and the day 30, which gives -1.
    for (int y = year; y < 1970; ++y)
        days -= leap(y) ? 366 : 365;
    for (int m = 1; m < month; ++m)
        days += monthDays[m - 1] + (m == 2 && leap(year) ? 1 : 0);
    return days + day - 1;
}

TEST(Time, SystemTimeRoundTripsThroughFileTime)
{
    struct Case {
        WORD year, month, day, hour, minute, second, ms;
    };
    // The edges of the range and of the leap rule: the first day of file time, the Unix epoch, a
    // leap day at its last millisecond, the day after February in a year without a leap day, and
    // the last year that SYSTEMTIME takes.
    const Case cases[] = {{1601, 1, 1, 0, 0, 0, 0},       {1970, 1, 1, 0, 0, 0, 0},
                          {2000, 2, 29, 23, 59, 59, 999}, {1900, 3, 1, 12, 0, 0, 5},
                          {2026, 12, 21, 14, 5, 23, 1},   {30827, 12, 31, 23, 59, 59, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        // The third field is the day of the week. It stays 0 (Sunday) even for 1970-01-01, a
        // Thursday, so the conversion must ignore it on input.
        const SYSTEMTIME in = {c.year, c.month, 0, c.day, c.hour, c.minute, c.second, c.ms};
        FILETIME file{};
        ASSERT_TRUE(SystemTimeToFileTime(&in, &file));
        const long long seconds = DaysSinceUnix(c.year, c.month, c.day) * 86400ll +
                                  c.hour * 3600ll + c.minute * 60ll + c.second;
        // Added up as signed numbers, since the seconds are negative before 1970. For 1601-01-01
        // they cancel the epoch offset and the sum is 0.
        const ULONGLONG expected = static_cast<ULONGLONG>(
            static_cast<long long>(kFileTimeUnixEpoch) + seconds * 10000000ll + c.ms * 10000ll);
        EXPECT_EQ(FileTimeValue(file), expected);
        SYSTEMTIME out{};
        ASSERT_TRUE(FileTimeToSystemTime(&file, &out));
        EXPECT_EQ(out.wYear, c.year);
        EXPECT_EQ(out.wMonth, c.month);
        EXPECT_EQ(out.wDay, c.day);
        EXPECT_EQ(out.wHour, c.hour);
        EXPECT_EQ(out.wMinute, c.minute);
        EXPECT_EQ(out.wSecond, c.second);
        EXPECT_EQ(out.wMilliseconds, c.ms);
        // Day of the week: 1970-01-01 was a Thursday (4).
        EXPECT_EQ(out.wDayOfWeek,
                  static_cast<WORD>(((DaysSinceUnix(c.year, c.month, c.day) % 7 + 7 + 4) % 7)));
    }
}

TEST(Time, InvalidFieldsAreRefused)
{
    // Each row breaks one field: a year before 1601, February 29 in a common year, month 13, day
    // 0, hour 24, second 60 and millisecond 1000.
    const SYSTEMTIME bad[] = {{1600, 12, 0, 31, 0, 0, 0, 0}, {2001, 2, 0, 29, 0, 0, 0, 0},
                              {2000, 13, 0, 1, 0, 0, 0, 0},  {2000, 1, 0, 0, 0, 0, 0, 0},
                              {2000, 1, 0, 1, 24, 0, 0, 0},  {2000, 1, 0, 1, 0, 0, 60, 0},
                              {2000, 1, 0, 1, 0, 0, 0, 1000}};
    for (const SYSTEMTIME& time : bad) {
        // Filled with known values to show that a refused conversion leaves the low half alone.
        FILETIME file = {1, 2};
        EXPECT_FALSE(SystemTimeToFileTime(&time, &file));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(file.dwLowDateTime, 1u);
    }
    // The top bit is set, which makes the value 2^63, beyond the signed 64-bit range.
    const FILETIME tooLate = {0, 0x80000000u};
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &out));
}

TEST(Time, SystemTimeFollowsTheClock)
{
    FILETIME file{};
    // The clock is read on both sides of the call, so a second that turns over in between does not
    // fail the test.
    const time_t before = time(nullptr);
    GetSystemTimeAsFileTime(&file);
    const time_t after = time(nullptr);
    const ULONGLONG seconds = (FileTimeValue(file) - kFileTimeUnixEpoch) / kUnitsPerSecond;
    EXPECT_GE(seconds, static_cast<ULONGLONG>(before));
    EXPECT_LE(seconds, static_cast<ULONGLONG>(after));
}

ULONGLONG FixedClock()
{
    // One day and 1234 ms after the Unix epoch, which is 1970-01-02 00:00:01.234.
    return kFileTimeUnixEpoch + 86400ull * kUnitsPerSecond + 1234ull * 10000ull;
}
// A global, because a tick source takes no argument through which a test could pass its value.
DWORD gTicks = 0;
DWORD DrivenTicks() { return gTicks; }

TEST(Time, TestsDriveBothClocks)
{
    SetSystemTimeSource(&FixedClock);
    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 1970);
    EXPECT_EQ(now.wDay, 2);
    EXPECT_EQ(now.wSecond, 1);
    EXPECT_EQ(now.wMilliseconds, 234);
    // The setter returns the source it replaces.
    EXPECT_EQ(SetSystemTimeSource(nullptr), &FixedClock);

    gTicks = 0xFFFFFFF0u;
    const TickCountSource previous = SetTickCountSource(&DrivenTicks);
    const DWORD start = GetTickCount();
    // 0xFFFFFFF0 + 0x20 leaves 0x10 in 32 bits, and 0x10 - 0xFFFFFFF0 is 0x20 again, so unsigned
    // differences survive the wrap.
    gTicks += 0x20; // wraps past 2^32
    EXPECT_EQ(GetTickCount() - start, 0x20u);
    EXPECT_EQ(timeGetTime(), gTicks);
    SetTickCountSource(previous);
}

TEST(Time, RealTicksAdvanceInMilliseconds)
{
    const DWORD start = GetTickCount();
    timespec pause = {0, 30 * 1000000};
    nanosleep(&pause, nullptr);
    const DWORD passed = GetTickCount() - start;
    // One millisecond of slack below the 30 ms pause; the upper bound is loose because a busy
    // machine may wake the thread late.
    EXPECT_GE(passed, 29u);
    EXPECT_LT(passed, 10000u);
}

} // namespace

namespace {

TEST(Time, LocalTimeShiftsByTheZone)
{
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the text that getenv returned. After that, old serves
    // only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("TZ", "XYZ-2", 1); // two hours east of UTC, no summer time
    tzset();
    SetSystemTimeSource(&FixedClock);
    SYSTEMTIME utc{}, local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    SetSystemTimeSource(nullptr);
    // A variable that was unset is removed again, since an empty TZ is not the same as none. This
    // comes before the checks, so a failed one cannot leave the zone changed.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // The fixed clock reads 00:00:01.234 UTC, so local time is 02:00:01.234 and the hour can be
    // compared without crossing midnight.
    EXPECT_EQ(local.wHour, utc.wHour + 2);
    EXPECT_EQ(local.wMinute, utc.wMinute);
    EXPECT_EQ(local.wMilliseconds, utc.wMilliseconds);
}

} // namespace

namespace {

std::string gTraced;
void Collect(const char* text) { gTraced += text; }

TEST(DebugOutput, TextsReachTheListenerAndGoNowhereWithoutOne)
{
    OutputDebugStringA("before\r\n"); // nobody listens: nothing happens
    OutputDebugStringA(nullptr);
    EXPECT_EQ(SetDebugOutputListener(&Collect), nullptr);
    OutputDebugStringA("Couldn't LoadLibrary DDraw\r\n");
    EXPECT_EQ(SetDebugOutputListener(nullptr), &Collect);
    OutputDebugStringA("after");
    // Neither the text sent before the listener was set nor the one sent after its removal may
    // show up, and the line ending arrives unchanged.
    EXPECT_EQ(gTraced, "Couldn't LoadLibrary DDraw\r\n");
}

} // namespace
