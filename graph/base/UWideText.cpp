/*
 * Converts text between the ANSI code page and UTF-16 in two calls: the first measures, the second
 * fills. The length -1 makes both count the terminating zero, so "abc" measures 4 and the result
 * is cut to 3.
 */
#include "graph/base/UWideText.h"

#include "platform/win32/TextConversion.h"

std::u16string UWideText::ToWide(const char* text)
{
    std::u16string wide;
    if (text == nullptr || *text == '\0')
        return wide;
    const int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // Zero means the conversion failed and 1 means only a terminator; both give an empty text.
    if (needed <= 1)
        return wide;
    wide.resize(static_cast<size_t>(needed));
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), needed);
    wide.resize(static_cast<size_t>(needed - 1)); // drop the terminating zero
    return wide;
}

std::string UWideText::ToMultiByte(const WCHAR* text)
{
    std::string narrow;
    if (text == nullptr || *text == 0)
        return narrow;
    const int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1)
        return narrow;
    narrow.resize(static_cast<size_t>(needed));
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), needed, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(needed - 1));
    return narrow;
}
