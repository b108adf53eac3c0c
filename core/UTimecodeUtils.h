#pragma once
// UTimecodeUtils: time codes ("01:02:05.15") and durations in words ("1 hour 2 minutes 5 seconds").
// Every number part has at least two digits. Hours are not limited to two digits or to 16 bits:
// durations of 1000 hours and more format in full. Seconds that are negative or NaN count as 0;
// larger than kMaxSeconds (or infinite), as kMaxSeconds. Any thread; ring texts are per thread.
#include <cstddef>

#include "platform/win32/WinTypes.h"

class UTimecodeUtils {
public:
    // The longest time text: seven digits of hours (kMaxSeconds) and the rest.
    static constexpr size_t kTextSize = 32;
    static constexpr double kMaxSeconds = 4294967295.0;

    virtual ~UTimecodeUtils() = default;

    // "h:m:s.f" (dot) or "h:m:s,f" / "h:m:s" into out, which holds capacity bytes (the forms
    // without capacity write at most kTextSize bytes: out must hold that many).
    static void FormatTimecode(ULONG h, USHORT m, USHORT s, USHORT f, bool dot, char* out,
                               size_t capacity = kTextSize);
    static void FormatTimecode(ULONG h, USHORT m, USHORT s, char* out, size_t capacity = kTextSize);
    // Seconds as h:m:s.f, f the frame at 30 per second (truncated).
    static void Format(double seconds, char* out, size_t capacity = kTextSize);
    // Seconds as h:m:s.
    static void FormatShort(double seconds, char* out, size_t capacity = kTextSize);

    // Splits seconds into hours, minutes and seconds. The 16-bit form holds at most 65535 hours.
    static void ParseTime(ULONG seconds, ULONG& h, USHORT& m, USHORT& s);
    static void ParseTime(ULONG seconds, USHORT& h, USHORT& m, USHORT& s);

    // "h:m:s" in the ring.
    static char* FormatTime(ULONG h, USHORT m, USHORT s);
    static char* FormatTime(ULONG seconds);
    // The duration in words in the ring ("1 hour ", "2 minutes ", "5 seconds"; "0 second").
    static char* FullFormat(ULONG h, USHORT m, USHORT s);
    static char* FullFormat(ULONG seconds);
};
