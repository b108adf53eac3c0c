#pragma once
// UIpUtils: IPv4 addresses as numbers (most significant byte first) and dotted texts.
// Static operations; any thread.
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class UIpUtils {
public:
    virtual ~UIpUtils() = default;
    // "a.b.c.d", a the most significant byte.
    static CString FormatIpAddress(ULONG address);
    // Up to four dot-separated parts, each its leading decimal digits modulo 256 (the rest of
    // the part ignored); missing parts are 0; null gives 0.
    static ULONG ParseIpAddress(const char* text);
};
