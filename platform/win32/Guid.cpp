/*
 * Converts GUIDs to and from their text form. Parsing moves one pointer through the text with
 * small helpers that each consume what they match, and the result is stored only after the whole
 * text has been accepted.
 */
#include "platform/win32/Guid.h"

#include <cctype>
#include <cstdio>

std::string GuidToString(REFGUID g)
{
    // 32 hex digits, 4 dashes and 2 braces make 38 characters, plus the terminator.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads exactly `digits` hex digits.
bool ReadHex(const char*& p, int digits, uint32_t* value)
{
    uint32_t result = 0;
    for (int i = 0; i < digits; ++i) {
        // The terminator is no hex digit, so a text that is too short stops here and is not read
        // past its end.
        const int v = HexValue(p[i]);
        if (v < 0)
            return false;
        result = (result << 4) | static_cast<uint32_t>(v);
    }
    p += digits;
    *value = result;
    return true;
}

bool Expect(const char*& p, char c)
{
    if (*p != c)
        return false;
    ++p;
    return true;
}

} // namespace

bool GuidFromString(const char* text, GUID* guid)
{
    if (!text || !guid)
        return false;
    const char* p = text;
    const bool braced = *p == '{';
    if (braced)
        ++p;
    GUID g{};
    uint32_t v = 0;
    if (!ReadHex(p, 8, &v))
        return false;
    g.Data1 = v;
    if (!Expect(p, '-') || !ReadHex(p, 4, &v))
        return false;
    g.Data2 = static_cast<WORD>(v);
    if (!Expect(p, '-') || !ReadHex(p, 4, &v))
        return false;
    g.Data3 = static_cast<WORD>(v);
    if (!Expect(p, '-'))
        return false;
    for (int i = 0; i < 8; ++i) {
        // The fourth group holds the first two bytes of Data4, and the dash before the last six is
        // expected here.
        if (i == 2 && !Expect(p, '-'))
            return false;
        if (!ReadHex(p, 2, &v))
            return false;
        g.Data4[i] = static_cast<BYTE>(v);
    }
    if (braced && !Expect(p, '}'))
        return false;
    // Anything left over is refused, including a closing brace without an opening one.
    if (*p != '\0')
        return false;
    *guid = g;
    return true;
}
