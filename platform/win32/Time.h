#pragma once
// Tick counts and the system clock with the Win32 types. FILETIME counts 100-nanosecond units
// since 1601-01-01 UTC; SYSTEMTIME holds the calendar fields of the proleptic Gregorian calendar.
// Tests can drive both clocks through a source function; any thread may call everything here.
#include "platform/win32/HResult.h"
#include "platform/win32/WinTypes.h"

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1-12
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;       // 1-31
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;
static_assert(sizeof(FILETIME) == 8 && sizeof(SYSTEMTIME) == 16);

// Milliseconds since boot, wrapping at 2^32 (about 49.7 days), as Win32's; callers compare
// differences of unsigned values.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// The multimedia timer's milliseconds: the same clock as GetTickCount. The period calls are
// accepted and change nothing (TIMERR_NOERROR).
DWORD timeGetTime();
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
constexpr UINT TIMERR_NOERROR = 0;

// Test hook: GetTickCount, GetTickCount64 and timeGetTime answer this function while it is set
// (null restores the real clock). Returns the previous source.
using TickCountSource = DWORD (*)();
TickCountSource SetTickCountSource(TickCountSource source);

// Test hook: the system clock as 100-nanosecond units since 1601 UTC (null restores the real
// clock). Returns the previous source.
using SystemTimeSource = ULONGLONG (*)();
SystemTimeSource SetSystemTimeSource(SystemTimeSource source);

void GetSystemTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
// The local time of the process's time zone.
void GetLocalTime(LPSYSTEMTIME time);
// FALSE with ERROR_INVALID_PARAMETER for fields out of range (year 1601-30827, month 1-12, a day
// that the month has, hour < 24, minute and second < 60, milliseconds < 1000); wDayOfWeek is
// ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file);
// FALSE with ERROR_INVALID_PARAMETER for values of 2^63 and above.
BOOL FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system);

constexpr ULONGLONG FileTimeValue(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
constexpr FILETIME FileTimeFromValue(ULONGLONG value)
{
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}
// 100-nanosecond units from 1601-01-01 to 1970-01-01.
constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ull;
