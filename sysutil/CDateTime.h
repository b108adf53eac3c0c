#pragma once
// CDateTime: a point in time held as a Windows file time (100-nanosecond intervals since
// 1 January 1601, UTC). A plain value; any thread.
#include "platform/win32/WinTypes.h"
#include "platform/win32/Time.h"

class CDateTime {
public:
    // The current time.
    CDateTime();
    explicit CDateTime(ULONGLONG fileTime);
    CDateTime(const CDateTime& other) = default;
    CDateTime& operator=(const CDateTime& other) = default;
    virtual ~CDateTime() = default;

    // The current system time (UTC).
    void Now();
    // Midnight UTC of that date.
    void SetDate(unsigned short year, unsigned short month, unsigned short day);
    // The UTC calendar date of the value.
    void GetDate(unsigned short& year, unsigned short& month, unsigned short& day) const;
    unsigned short GetYear() const;
    unsigned short GetMonth() const;
    unsigned short GetDay() const;
    ULONGLONG GetTime() const;

    // 64-bit sum and difference of the values.
    CDateTime operator+(const CDateTime& other) const;
    CDateTime operator-(const CDateTime& other) const;
    bool operator>(const CDateTime& other) const;
    bool operator<(const CDateTime& other) const;

private:
    void SetTime(ULONGLONG value);

    FILETIME mTime;
};
