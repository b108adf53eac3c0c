/*
 * Holds a moment as a Windows FILETIME, a count of 100-nanosecond steps since 1601 in UTC. SetTime
 * and GetTime convert between its two halves and one 64-bit number, on which arithmetic and
 * comparison work; the calendar methods go through SYSTEMTIME.
 */
#include "sysutil/CDateTime.h"

CDateTime::CDateTime() : mTime{} { Now(); }

CDateTime::CDateTime(ULONGLONG fileTime) : mTime{} { SetTime(fileTime); }

void CDateTime::SetTime(ULONGLONG value)
{
    // Example: 0x100000005 is stored as low 5 and high 1.
    mTime.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    mTime.dwHighDateTime = static_cast<DWORD>(value >> 32);
}

ULONGLONG CDateTime::GetTime() const
{
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<ULONGLONG>(mTime.dwHighDateTime) << 32) | mTime.dwLowDateTime;
}

void CDateTime::Now() { GetSystemTimeAsFileTime(&mTime); }

void CDateTime::SetDate(unsigned short year, unsigned short month, unsigned short day)
{
    SYSTEMTIME date{};
    date.wYear = year;
    date.wMonth = month;
    date.wDay = day;
    FILETIME converted{};
    // The time of day is left at zero, so a valid date means midnight UTC. An impossible one, such
    // as 30 February, keeps the former time.
    if (SystemTimeToFileTime(&date, &converted))
        mTime = converted;
}

void CDateTime::GetDate(unsigned short& year, unsigned short& month, unsigned short& day) const
{
    SYSTEMTIME date{};
    FileTimeToSystemTime(&mTime, &date);
    year = date.wYear;
    month = date.wMonth;
    day = date.wDay;
}

unsigned short CDateTime::GetYear() const
{
    unsigned short year, month, day;
    GetDate(year, month, day);
    return year;
}

unsigned short CDateTime::GetMonth() const
{
    unsigned short year, month, day;
    GetDate(year, month, day);
    return month;
}

unsigned short CDateTime::GetDay() const
{
    unsigned short year, month, day;
    GetDate(year, month, day);
    return day;
}

CDateTime CDateTime::operator+(const CDateTime& other) const
{
    // Adds raw counts, so one operand should be a span: 864,000,000,000 is one day.
    return CDateTime(GetTime() + other.GetTime());
}

CDateTime CDateTime::operator-(const CDateTime& other) const
{
    // The result is a span, not a date; the count is unsigned, so the earlier time must be the one
    // subtracted.
    return CDateTime(GetTime() - other.GetTime());
}

bool CDateTime::operator>(const CDateTime& other) const { return GetTime() > other.GetTime(); }

bool CDateTime::operator<(const CDateTime& other) const { return GetTime() < other.GetTime(); }
