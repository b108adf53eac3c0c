#pragma once
// CString: the system's text value, a growable run of "ANSI" bytes (UTF-8) ending in a zero byte.
// It owns its bytes; copies are deep. One object may be used by one thread at a time; distinct
// objects on distinct threads need no guard.
//
// Positions and counts are byte offsets. Out-of-range positions are clamped (see each member):
// nothing here reads or writes outside the text. Case changes and case-insensitive comparison
// fold the ASCII letters only and leave every multi-byte UTF-8 sequence byte for byte as it was,
// so lowering a path never breaks its encoding. Format and AppendFormat follow printf and always
// use the C numeric conventions ("%f" writes a dot), whatever the process or thread locale.
//
// A CString passed to Format/AppendFormat as an argument is passed as its text, as callers of
// "%s" expect; no other class type may be passed there.
#include <cstdarg>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/win32/WinTypes.h"

using TCHAR = char;
using LPTSTR = char*;
using LPCTSTR = const char*;

class CString {
public:
    CString() = default;
    CString(const char* text); // null gives the empty text
    CString(
        const char* text,
        int length); // the first length bytes, which text must hold (length <= 0 or null: empty)
    CString(char ch, int repeat = 1); // repeat copies of ch (none for repeat <= 0)
    CString(const WCHAR* text);       // UTF-16 converted to UTF-8; null gives the empty text
    CString(const CString& other) = default;
    CString(CString&& other) noexcept = default;
    virtual ~CString() = default;

    CString& operator=(const CString& other) = default;
    CString& operator=(CString&& other) noexcept = default;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    operator LPCTSTR() const { return m_text.c_str(); }
    LPCTSTR GetString() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    // The byte at index, or 0 when index is outside the text.
    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    // Replaces the byte at index; an index outside the text changes nothing.
    void SetAt(int index, char ch);

    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    void Append(const char* text, int length);

    // strcmp order of the bytes (unsigned): negative, 0 or positive. Null compares as empty.
    int Compare(const char* text) const;
    // As Compare with the ASCII letters folded to lower case.
    int CompareNoCase(const char* text) const;

    // Searches return a byte index or -1. A start below 0 searches from 0; a start past the
    // text finds nothing. An empty sought text is found at the start; a null one is never found.
    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // Sub-texts, with counts and positions clamped to the text (negative counts give nothing).
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    CString& MakeLower();
    CString& MakeUpper();

    // Trimming without arguments removes ASCII white space (space, \t, \n, \v, \f, \r).
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);

    // Each returns the number of replacements or removals. Replace(text) works left to right on
    // non-overlapping matches; an empty or null sought text replaces nothing; a null replacement
    // is the empty text.
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    // Insert and Delete return the new length; the index is clamped into [0, length].
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    // printf formatting in the C locale. The text is replaced (Format) or extended (AppendFormat).
    // A format that cannot be expanded (an encoding error) leaves the text empty (Format) or
    // unchanged (AppendFormat).
    template <typename... Args>
    void Format(const char* format, const Args&... args)
    {
        FormatRaw(format, PassArg(args)...);
    }
    template <typename... Args>
    void AppendFormat(const char* format, const Args&... args)
    {
        AppendFormatRaw(format, PassArg(args)...);
    }
    void FormatV(const char* format, va_list args);
    void AppendFormatV(const char* format, va_list args);

    // Direct access to the bytes. GetBuffer(n) gives room for at least n bytes (and never less
    // than the current length) plus a terminating zero, keeping the text; ReleaseBuffer(n) then
    // sets the length to n, or to the length up to the first zero byte when n is -1 (clamped to
    // the buffer). GetBufferSetLength(n) sizes the text to exactly n bytes at once. The pointer
    // is borrowed; valid until the next member call that changes the text.
    char* GetBuffer(int minLength);
    char* GetBuffer() { return GetBuffer(0); }
    void ReleaseBuffer(int newLength = -1);
    char* GetBufferSetLength(int length);

    // The text as std::string, for the platform's own code.
    const std::string& Str() const { return m_text; }

private:
    template <typename T>
    static decltype(auto) PassArg(const T& arg)
    {
        if constexpr (std::is_base_of_v<CString, T>) {
            return arg.GetString();
        } else {
            static_assert(!std::is_class_v<T> && !std::is_union_v<T>,
                          "only scalars, pointers and CString may be formatted");
            return (arg);
        }
    }
    void FormatRaw(const char* format, ...);
    void AppendFormatRaw(const char* format, ...);

    std::string m_text;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator<(const char* a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, const char* b);
bool operator<=(const char* a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, const char* b);
bool operator>(const char* a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, const char* b);
bool operator>=(const char* a, const CString& b);
