/*
 * Parses with strtol and strtod, then accepts the result only if the text was used up and the
 * range holds. The output argument is written last, so a refusal leaves the caller's value alone;
 * spaces around the number are tolerated.
 */
#include "filters/base/UPageValues.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool ParseWhole(const char* text, long lowest, long highest, long& value)
{
    if (text == nullptr)
        return false;
    while (*text == ' ')
        ++text;
    // Blank text must stop here: strtol would give 0 for it, which ParseCoordinate's range
    // accepts.
    if (*text == '\0')
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would refuse a good
    // number.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    while (*end == ' ')
        ++end;
    if (errno != 0 || *end != '\0' || number < lowest || number > highest)
        return false;
    value = number;
    return true;
}

} // namespace

bool UPageValues::ParseSize(const char* text, unsigned short& value)
{
    long number = 0;
    if (!ParseWhole(text, 1, 65535, number))
        return false;
    value = static_cast<unsigned short>(number);
    return true;
}

bool UPageValues::ParseCoordinate(const char* text, unsigned short& value)
{
    long number = 0;
    if (!ParseWhole(text, 0, 65535, number))
        return false;
    value = static_cast<unsigned short>(number);
    return true;
}

bool UPageValues::ParsePositive(const char* text, double& value)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(text, &end);
    while (end != text && *end == ' ')
        ++end;
    // end == text means no number was read; isfinite refuses the text inf, which strtod accepts.
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(number) || !(number > 0.0))
        return false;
    value = number;
    return true;
}

int UPageValues::IndexOf(const int* values, size_t count, int value)
{
    for (size_t i = 0; i < count; ++i)
        if (values[i] == value)
            return static_cast<int>(i);
    return -1;
}

int UPageValues::IndexOf(const double* values, size_t count, double value)
{
    for (size_t i = 0; i < count; ++i)
        if (values[i] == value)
            return static_cast<int>(i);
    return -1;
}
