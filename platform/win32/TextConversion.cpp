#include "platform/win32/TextConversion.h"

#include <string>

#include "platform/win32/HResult.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A byte that is not part of valid UTF-8 (0x80-0xFF) travels in wide text as the lone low
// surrogate 0xDC00 + byte, which no valid UTF-8 gives; the way back turns it into that byte
// again. So a Linux file name, which is bytes, survives a round trip through wide text.
constexpr char16_t kEscapedByteFirst = 0xDC80;
constexpr char16_t kEscapedByteLast = 0xDCFF;

// Decodes one UTF-8 sequence at s (n > 0 bytes left) into *cp and returns the bytes it used.
// A malformed sequence gives the replacement character and uses its longest valid prefix
// (at least one byte), so that one damaged character becomes one U+FFFD. *valid says which.
size_t DecodeUtf8(const unsigned char* s, size_t n, char32_t* cp, bool* valid)
{
    const unsigned char b0 = s[0];
    *valid = true;
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    size_t length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, value = b0 & 0x0F;
        if (b0 == 0xE0)
            low = 0xA0; // no overlong forms
        if (b0 == 0xED)
            high = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, value = b0 & 0x07;
        if (b0 == 0xF0)
            low = 0x90;
        if (b0 == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        *cp = kReplacement;
        *valid = false;
        return 1;
    }
    size_t i = 1;
    for (; i < length && i < n; ++i) {
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (s[i] < lo || s[i] > hi)
            break;
        value = (value << 6) | (s[i] & 0x3F);
    }
    if (i < length) {
        *cp = kReplacement;
        *valid = false;
        return i;
    }
    *cp = value;
    return length;
}

int EncodeUtf8(char32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

bool IsSupportedCodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_UTF8;
}

} // namespace

size_t WideLength(const WCHAR* text)
{
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceSize,
                        WCHAR* target, int targetSize)
{
    if (!IsSupportedCodePage(codePage) || !source || sourceSize == 0 || targetSize < 0 ||
        (targetSize > 0 && !target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t length = sourceSize < 0 ? std::char_traits<char>::length(source) + 1
                                         : static_cast<size_t>(sourceSize);
    const auto* s = reinterpret_cast<const unsigned char*>(source);
    size_t written = 0;
    for (size_t i = 0; i < length;) {
        char32_t cp;
        bool valid;
        const size_t used = DecodeUtf8(s + i, length - i, &cp, &valid);
        if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_INVALID_DATA);
            return 0;
        }
        if (valid) {
            i += used;
        } else { // each byte of a malformed sequence is kept on its own
            cp = 0xDC00u + s[i];
            ++i;
        }
        const size_t units = cp >= 0x10000 ? 2 : 1;
        if (targetSize > 0) {
            if (written + units > static_cast<size_t>(targetSize)) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            if (units == 2) {
                const char32_t v = cp - 0x10000;
                target[written] = static_cast<WCHAR>(0xD800 + (v >> 10));
                target[written + 1] = static_cast<WCHAR>(0xDC00 + (v & 0x3FF));
            } else {
                target[written] = static_cast<WCHAR>(cp);
            }
        }
        written += units;
        if (written > 0x7FFFFFFF) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    return static_cast<int>(written);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceSize,
                        char* target, int targetSize, const char* defaultChar,
                        BOOL* usedDefaultChar)
{
    if (!IsSupportedCodePage(codePage) || !source || sourceSize == 0 || targetSize < 0 ||
        (targetSize > 0 && !target)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    const size_t length = sourceSize < 0 ? WideLength(source) + 1 : static_cast<size_t>(sourceSize);
    size_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        char32_t cp = source[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && source[i + 1] >= 0xDC00 &&
            source[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (source[i + 1] - 0xDC00);
            ++i;
        }
        char bytes[4];
        int units = 1;
        if (cp >= kEscapedByteFirst && cp <= kEscapedByteLast)
            bytes[0] = static_cast<char>(cp - 0xDC00); // a byte kept from malformed UTF-8
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            units = EncodeUtf8(kReplacement, bytes); // another lone surrogate has no UTF-8 form
        else
            units = EncodeUtf8(cp, bytes);
        if (targetSize > 0) {
            if (written + static_cast<size_t>(units) > static_cast<size_t>(targetSize)) {
                SetLastError(ERROR_INSUFFICIENT_BUFFER);
                return 0;
            }
            for (int k = 0; k < units; ++k)
                target[written + static_cast<size_t>(k)] = bytes[k];
        }
        written += static_cast<size_t>(units);
        if (written > 0x7FFFFFFF) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    return static_cast<int>(written);
}

std::string WideToAnsi(const std::u16string& text)
{
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                            size, nullptr, nullptr);
    return out;
}
