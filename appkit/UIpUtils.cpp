/*
 * Converts between a number and its dotted text by shifting one byte per part.
 */
#include "appkit/UIpUtils.h"

CString UIpUtils::FormatIpAddress(ULONG address)
{
    CString text;
    text.Format("%d.%d.%d.%d", static_cast<int>((address >> 24) & 0xFF),
                static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
                static_cast<int>(address & 0xFF));
    return text;
}

ULONG UIpUtils::ParseIpAddress(const char* text)
{
    if (!text)
        return 0;
    ULONG address = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        ULONG value = 0;
        // Only the remainder is kept, so a long run of digits cannot overflow.
        for (; *p >= '0' && *p <= '9'; ++p)
            value = (value * 10 + static_cast<ULONG>(*p - '0')) % 256;
        address |= value << (8 * (3 - part));
        while (*p && *p != '.')
            ++p;
        // The text has ended; the parts not reached keep their zero bits, so "10.1" gives
        // 0x0A010000.
        if (*p != '.')
            break;
        ++p;
    }
    return address;
}
