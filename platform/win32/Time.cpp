/*
 * Supplies tick counts and wall-clock time, and converts between FILETIME values and calendar
 * fields. FILETIME values count 100-nanosecond units from 1601-01-01, and the conversions go
 * through a day count whose years start in March. Current time comes from the Linux clocks unless
 * a replacement source is installed, and GetSystemTime, GetLocalTime and GetSystemTimeAsFileTime
 * share that one reading path. Both split functions and FileTimeToSystemTime end in SplitFileTime,
 * while SystemTimeToFileTime checks its fields and does the reverse.
 */
#include "platform/win32/Time.h"

#include <atomic>
#include <ctime>

#include "platform/win32/HResult.h"

namespace {

// Null means the real clock. Readers load the pointer once and call that copy, so a concurrent
// change cannot turn it null between test and call.
std::atomic<TickCountSource> gTickSource{nullptr};
std::atomic<SystemTimeSource> gClockSource{nullptr};

constexpr ULONGLONG kUnitsPerSecond = 10000000ull;
constexpr ULONGLONG kUnitsPerDay = 86400ull * kUnitsPerSecond;
// Days since 0000-03-01 of a proleptic Gregorian date (the usual era-based day count).
constexpr int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // January and February count as the end of the previous year, which puts the leap day last. So
    // 1601-01-01 is day 306 of year 1600, or 4 * 146097 + 306 = 584694.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // Months are numbered from March = 0, and (153 * m + 2) / 5 gives the days before month m: 0,
    // 31, 61, 92 and so on. The unsigned addition of -3 wraps round to the intended small number.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra);
}

// Days from the day count's origin to 1601-01-01, where FILETIME starts.
constexpr int64_t kDaysTo1601 = DaysFromCivil(1601, 1, 1);

// Inverse of DaysFromCivil. Day 584694 gives era 4, day of era 306, year of era 0 and mp 10, hence
// day 1, month 1 and year 1601.
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days so that dividing by 365 finds the year. The last term matters on the
    // era's final day: 146096 - 100 + 4 - 1 = 145999, which still gives year 399 and not 400.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
unsigned DaysInMonth(unsigned year, unsigned month)
{
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

ULONGLONG RealTickMilliseconds()
{
    // The monotonic clock does not jump when the system time is set, so intervals stay correct.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000ull +
           static_cast<ULONGLONG>(now.tv_nsec) / 1000000ull;
}

ULONGLONG NowAsFileTime()
{
    if (SystemTimeSource source = gClockSource.load())
        return source();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // One second and 500 nanoseconds after the Unix epoch adds 10000000 + 5 units to the epoch's
    // value.
    return kFileTimeUnixEpoch + static_cast<ULONGLONG>(now.tv_sec) * kUnitsPerSecond +
           static_cast<ULONGLONG>(now.tv_nsec) / 100ull;
}

// Calendar fields of a value already known to be below 2^63.
void SplitFileTime(ULONGLONG value, SYSTEMTIME& out)
{
    const int64_t days = static_cast<int64_t>(value / kUnitsPerDay);
    ULONGLONG rest = value % kUnitsPerDay;
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days + kDaysTo1601, year, month, day);
    out.wYear = static_cast<WORD>(year);
    out.wMonth = static_cast<WORD>(month);
    out.wDay = static_cast<WORD>(day);
    // Sunday is 0, so day 0 must give 1.
    out.wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    // Each field is divided off and the remainder passed on: 54000000000 units give 1 hour, and
    // the 18000000000 left give 30 minutes.
    out.wHour = static_cast<WORD>(rest / (3600ull * kUnitsPerSecond));
    rest %= 3600ull * kUnitsPerSecond;
    out.wMinute = static_cast<WORD>(rest / (60ull * kUnitsPerSecond));
    rest %= 60ull * kUnitsPerSecond;
    out.wSecond = static_cast<WORD>(rest / kUnitsPerSecond);
    out.wMilliseconds = static_cast<WORD>((rest % kUnitsPerSecond) / 10000ull);
}

} // namespace

DWORD GetTickCount()
{
    if (TickCountSource source = gTickSource.load())
        return source();
    // Keeps the low 32 bits, so the count returns to 0 after about 49.7 days; unsigned subtraction
    // of two counts still works across one such wrap.
    return static_cast<DWORD>(RealTickMilliseconds() & 0xFFFFFFFFull);
}

ULONGLONG GetTickCount64()
{
    if (TickCountSource source = gTickSource.load())
        return source();
    return RealTickMilliseconds();
}

DWORD timeGetTime() { return GetTickCount(); }
// Accepts any period and keeps no state, so begin and end calls need not be paired here.
UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

// Returns the previous source, so a caller can put it back later; null restores the real clock.
TickCountSource SetTickCountSource(TickCountSource source) { return gTickSource.exchange(source); }
SystemTimeSource SetSystemTimeSource(SystemTimeSource source)
{
    return gClockSource.exchange(source);
}

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    if (time)
        *time = FileTimeFromValue(NowAsFileTime());
}

void GetSystemTime(LPSYSTEMTIME time)
{
    if (time)
        SplitFileTime(NowAsFileTime(), *time);
}

void GetLocalTime(LPSYSTEMTIME time)
{
    if (!time)
        return;
    const ULONGLONG now = NowAsFileTime();
    // Times before 1970 are clamped to 0, so they use the zone offset that applied at the Unix
    // epoch.
    const ULONGLONG sinceUnix = now >= kFileTimeUnixEpoch ? now - kFileTimeUnixEpoch : 0;
    const time_t seconds = static_cast<time_t>(sinceUnix / kUnitsPerSecond);
    tm local{};
    localtime_r(&seconds, &local);
    // Shift the UTC value by the zone's offset at that moment, then split it like a UTC time.
    const int64_t shifted =
        static_cast<int64_t>(now) + static_cast<int64_t>(local.tm_gmtoff) * 10000000ll;
    // With an offset of 3600 seconds, 23:30 UTC splits as 00:30 of the next day, date and weekday
    // included.
    SplitFileTime(shifted > 0 ? static_cast<ULONGLONG>(shifted) : 0, *time);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file)
{
    // The month is checked before DaysInMonth uses it as an index. Ending at year 30827 keeps the
    // result below 2^63, so FileTimeToSystemTime can convert it back.
    if (!system || !file || system->wYear < 1601 || system->wYear > 30827 || system->wMonth < 1 ||
        system->wMonth > 12 || system->wDay < 1 ||
        system->wDay > DaysInMonth(system->wYear, system->wMonth) || system->wHour > 23 ||
        system->wMinute > 59 || system->wSecond > 59 || system->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int64_t days = DaysFromCivil(system->wYear, system->wMonth, system->wDay) - kDaysTo1601;
    const ULONGLONG value =
        static_cast<ULONGLONG>(days) * kUnitsPerDay +
        (system->wHour * 3600ull + system->wMinute * 60ull + system->wSecond) * kUnitsPerSecond +
        system->wMilliseconds * 10000ull;
    *file = FileTimeFromValue(value);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system)
{
    // A set top bit means 2^63 or more, which SplitFileTime does not accept.
    if (!file || !system || (file->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SplitFileTime(FileTimeValue(*file), *system);
    return TRUE;
}
