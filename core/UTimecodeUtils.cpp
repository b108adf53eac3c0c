/*
 * Turns a number of seconds into time texts. A double first passes WholeSeconds, which bounds it
 * and splits off the fraction; ParseTime then splits the whole seconds, and the formatting
 * functions pad each part with Part and join the parts. The forms with an out buffer write there.
 * FormatTime and FullFormat return a block of the calling thread's ring, which later requests
 * reuse.
 */
#include "core/UTimecodeUtils.h"

#include <cmath>
#include <cstdio>

#include "core/UStringBuffer.h"

namespace {

// One number part: at least two digits.
void Part(unsigned long value, char* out, size_t capacity)
{
    // 7 gives "07" and 12 gives "12"; longer numbers are written in full.
    std::snprintf(out, capacity, value < 10 ? "0%lu" : "%lu", value);
}

// Whole seconds and the fraction of a second, with the out-of-range inputs made safe.
ULONG WholeSeconds(double seconds, double* fraction)
{
    // NaN fails every ordered comparison, so without its own test it would reach the cast below,
    // which is undefined for it.
    if (std::isnan(seconds) || seconds <= 0) {
        *fraction = 0;
        return 0;
    }
    // Infinity and values too large for a ULONG stop here, before the cast.
    if (seconds >= UTimecodeUtils::kMaxSeconds) {
        *fraction = 0;
        return static_cast<ULONG>(UTimecodeUtils::kMaxSeconds);
    }
    const ULONG n = static_cast<ULONG>(seconds);
    *fraction = seconds - n;
    return n;
}

} // namespace

void UTimecodeUtils::FormatTimecode(ULONG h, USHORT m, USHORT s, USHORT f, bool dot, char* out,
                                    size_t capacity)
{
    if (!out || capacity == 0)
        return;
    char ph[16], pm[16], ps[16], pf[16];
    Part(h, ph, sizeof ph);
    Part(m, pm, sizeof pm);
    Part(s, ps, sizeof ps);
    Part(f, pf, sizeof pf);
    std::snprintf(out, capacity, dot ? "%s:%s:%s.%s" : "%s:%s:%s,%s", ph, pm, ps, pf);
}

void UTimecodeUtils::FormatTimecode(ULONG h, USHORT m, USHORT s, char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return;
    char ph[16], pm[16], ps[16];
    Part(h, ph, sizeof ph);
    Part(m, pm, sizeof pm);
    Part(s, ps, sizeof ps);
    std::snprintf(out, capacity, "%s:%s:%s", ph, pm, ps);
}

void UTimecodeUtils::Format(double seconds, char* out, size_t capacity)
{
    double fraction;
    const ULONG n = WholeSeconds(seconds, &fraction);
    ULONG h;
    USHORT m, s;
    ParseTime(n, h, m, s);
    // The same as fraction times 30: for 3725.5 seconds the fraction 0.5 gives frame 15, and the
    // text is "01:02:05.15".
    double frame = fraction / (1.0 / 30.0);
    // Frames run from 0 to 29. A fraction just below 1 could round up to 30 in the division, and
    // the cast would keep it.
    if (frame > 29)
        frame = 29;
    FormatTimecode(h, m, s, static_cast<USHORT>(frame), true, out, capacity);
}

void UTimecodeUtils::FormatShort(double seconds, char* out, size_t capacity)
{
    double fraction;
    const ULONG n = WholeSeconds(seconds, &fraction);
    ULONG h;
    USHORT m, s;
    ParseTime(n, h, m, s);
    FormatTimecode(h, m, s, out, capacity);
}

void UTimecodeUtils::ParseTime(ULONG seconds, ULONG& h, USHORT& m, USHORT& s)
{
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds. Hours take all the rest and do
    // not wrap at 24.
    h = seconds / 3600;
    m = static_cast<USHORT>((seconds / 60) % 60);
    s = static_cast<USHORT>(seconds % 60);
}

void UTimecodeUtils::ParseTime(ULONG seconds, USHORT& h, USHORT& m, USHORT& s)
{
    ULONG hours;
    ParseTime(seconds, hours, m, s);
    // Clamped, since a bare cast would turn 65536 hours into 0. Minutes and seconds stay those of
    // the real time.
    h = static_cast<USHORT>(hours > 0xFFFF ? 0xFFFF : hours);
}

char* UTimecodeUtils::FormatTime(ULONG h, USHORT m, USHORT s)
{
    // The parts take ring space as well: one call uses 3 * 16 + 32 = 80 bytes. That is far less
    // than the ring, so the four blocks never overlap, even when it wraps between them.
    char* ph = UStringBuffer::Reserve(16);
    char* pm = UStringBuffer::Reserve(16);
    char* ps = UStringBuffer::Reserve(16);
    Part(h, ph, 16);
    Part(m, pm, 16);
    Part(s, ps, 16);
    char* out = UStringBuffer::Reserve(kTextSize);
    std::snprintf(out, kTextSize, "%s:%s:%s", ph, pm, ps);
    return out;
}

char* UTimecodeUtils::FormatTime(ULONG seconds)
{
    ULONG h;
    USHORT m, s;
    ParseTime(seconds, h, m, s);
    return FormatTime(h, m, s);
}

char* UTimecodeUtils::FullFormat(ULONG h, USHORT m, USHORT s)
{
    // A part that is 0 stays empty and drops out of the text. The hours and minutes bring their
    // own trailing space, so 3605 seconds give "1 hour 5 seconds" and 3600 give "1 hour " with the
    // space.
    char hours[32] = "", minutes[32] = "", secs[32] = "";
    if (h >= 2)
        std::snprintf(hours, sizeof hours, "%lu hours ", static_cast<unsigned long>(h));
    if (h == 1)
        std::snprintf(hours, sizeof hours, "1 hour ");
    if (m >= 2)
        std::snprintf(minutes, sizeof minutes, "%u minutes ", static_cast<unsigned>(m));
    if (m == 1)
        std::snprintf(minutes, sizeof minutes, "1 minute ");
    if (s >= 2)
        std::snprintf(secs, sizeof secs, "%u seconds", static_cast<unsigned>(s));
    if (s == 1)
        std::snprintf(secs, sizeof secs, "1 second");
    if (s == 0 && h == 0 && m == 0)
        std::snprintf(secs, sizeof secs, "0 second");
    constexpr size_t kWordsSize = 96; // three parts of at most 31 characters
    char* out = UStringBuffer::Reserve(kWordsSize);
    std::snprintf(out, kWordsSize, "%s%s%s", hours, minutes, secs);
    return out;
}

char* UTimecodeUtils::FullFormat(ULONG seconds)
{
    ULONG h;
    USHORT m, s;
    ParseTime(seconds, h, m, s);
    return FullFormat(h, m, s);
}
