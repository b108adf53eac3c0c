// printf formatting for CString, always in the C locale.
#include <clocale>
#include <cstdio>
#include <locale.h>

#include "platform/mfc/CString.h"

namespace {

// The C locale object, made on first use and kept for the life of the process.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches the calling thread to the C locale for its lifetime; uselocale is per thread, so
// other threads keep theirs.
class ScopedCLocale {
public:
    ScopedCLocale() : m_previous(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr))
    {}
    ~ScopedCLocale()
    {
        if (m_previous) {
            uselocale(m_previous);
        }
    }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_previous;
};

// Appends the expansion of format to text; false (text unchanged) when vsnprintf fails.
bool AppendFormatted(std::string& text, const char* format, va_list args)
{
    if (!format) {
        return true;
    }
    ScopedCLocale cLocale;
    va_list measure;
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0) {
        return false;
    }
    const size_t oldSize = text.size();
    text.resize(oldSize + static_cast<size_t>(needed));
    // std::string keeps room for the terminating zero after its size.
    std::vsnprintf(text.data() + oldSize, static_cast<size_t>(needed) + 1, format, args);
    return true;
}

} // namespace

void CString::FormatV(const char* format, va_list args)
{
    std::string text;
    // The arguments may point into this string: expand into a new text before replacing.
    AppendFormatted(text, format, args);
    m_text = std::move(text);
}

void CString::AppendFormatV(const char* format, va_list args)
{
    std::string text;
    if (AppendFormatted(text, format, args)) {
        m_text += text;
    }
}

void CString::FormatRaw(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormatRaw(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}
