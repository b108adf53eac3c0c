#pragma once
// UWideText: conversions between the system's multibyte text (UTF-8) and the wide text of COM
// calls (UTF-16), each into a string of the caller's own. Texts handed to COM are whole and
// private to the call: they never live in the shared text ring, so no later ring request can
// overwrite a name or path while a filter reads it. No state; any thread.
#include <string>

#include "platform/win32/WinTypes.h"

class UWideText {
public:
    virtual ~UWideText() = default;
    // Null gives an empty text.
    static std::u16string ToWide(const char* text);
    static std::string ToMultiByte(const WCHAR* text);
};
