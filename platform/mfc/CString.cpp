/*
 * Implements a byte string over one std::string, m_text, which the members here read or rewrite
 * directly. Int positions and counts from callers mostly pass through ClampIndex before they reach
 * std::string, so its out-of-range exceptions are not triggered, and nullable text passes through
 * OrEmpty or an explicit null test. Text pointers that may alias m_text are copied before it
 * changes. The trimming members share one loop that takes a predicate, and the relational
 * operators all reduce to Compare. GetBuffer and ReleaseBuffer form a pair: the length is
 * provisional between the two calls.
 */
#include "platform/mfc/CString.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/TextConversion.h"

namespace {

// The fixed list keeps the result independent of the locale, and accepts negative char values,
// which std::isspace does not.
bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes of multi-byte UTF-8 sequences lie outside both letter ranges, whether char is signed or
// not, so they pass through unchanged.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

const char* OrEmpty(const char* text) { return text ? text : ""; }

// strcmp promises only the sign of its result, so this reduces it to exactly -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

// Clamps a position into [0, length].
size_t ClampIndex(int index, size_t length)
{
    // The negative test must come before the cast: -1 as size_t is huge and would clamp to the end
    // instead of the start. With length 5, -2 gives 0, 3 gives 3 and 9 gives 5.
    if (index < 0) {
        return 0;
    }
    return std::min(static_cast<size_t>(index), length);
}

} // namespace

CString::CString(const char* text) : m_text(OrEmpty(text)) {}

// Copies by count, so zero bytes inside the range are kept; the constructor without a length stops
// at the first one.
CString::CString(const char* text, int length)
{
    if (text && length > 0) {
        m_text.assign(text, static_cast<size_t>(length));
    }
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0) {
        m_text.assign(static_cast<size_t>(repeat), ch);
    }
}

CString::CString(const WCHAR* text)
{
    if (!text || !*text) {
        return;
    }
    // An explicit unit count is passed instead of -1, so the conversion adds no terminator that
    // would be counted in the length.
    const int units = static_cast<int>(WideLength(text));
    // The first call has no output buffer and only measures; the second fills exactly that many
    // bytes.
    const int needed = WideCharToMultiByte(CP_ACP, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (needed > 0) {
        m_text.resize(static_cast<size_t>(needed));
        const int written =
            WideCharToMultiByte(CP_ACP, 0, text, units, m_text.data(), needed, nullptr, nullptr);
        // If the second call fails it returns 0, and the text becomes empty rather than a run of
        // zero bytes.
        m_text.resize(static_cast<size_t>(std::max(written, 0)));
    }
}

CString& CString::operator=(const char* text)
{
    // The text may point into this string's own bytes: assign copies through a temporary.
    m_text = std::string(OrEmpty(text));
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    // An index equal to the length also gives 0, so a scan can stop there as on a C string. An
    // embedded zero byte looks the same to the caller.
    if (index < 0 || static_cast<size_t>(index) >= m_text.size()) {
        return 0;
    }
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && static_cast<size_t>(index) < m_text.size()) {
        m_text[static_cast<size_t>(index)] = ch;
    }
}

CString& CString::operator+=(const CString& other)
{
    m_text += other.m_text; // std::string handles self-append
    return *this;
}

CString& CString::operator+=(const char* text)
{
    // The temporary keeps the source intact when text points into this string, whose storage may
    // move as it grows.
    m_text += std::string(OrEmpty(text));
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

void CString::Append(const char* text, int length)
{
    if (text && length > 0) {
        m_text += std::string(text, static_cast<size_t>(length));
    }
}

// Both sides end at their first zero byte, so a text holding "a", a zero byte and "b" compares
// equal to "a".
int CString::Compare(const char* text) const
{
    return Sign(std::strcmp(m_text.c_str(), OrEmpty(text)));
}

int CString::CompareNoCase(const char* text) const
{
    // Unsigned bytes make UTF-8 sequences sort after ASCII, matching strcmp; a signed char would
    // put them first.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(OrEmpty(text));
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
        const unsigned char cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
        // Equal bytes that are zero mean both texts ended together. Folding to lower case affects
        // order too: "A" against "_" compares 97 with 95 and gives 1, where Compare sees 65 and
        // gives -1.
        if (ca != cb || ca == 0) {
            return Sign(static_cast<int>(ca) - static_cast<int>(cb));
        }
    }
}

int CString::Find(char ch, int start) const
{
    // A start past the end becomes the length, from which no byte can be found, so the result is
    // -1.
    const size_t from = ClampIndex(start, m_text.size());
    // Searching the terminating zero finds nothing, as strchr over the text would not.
    if (ch == 0) {
        return -1;
    }
    const size_t at = m_text.find(ch, from);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* text, int start) const
{
    // A start past the end is rejected before clamping, since an empty sought text would otherwise
    // match at the length. A start equal to the length is allowed: Find("", 3) in "abc" gives 3.
    if (!text || (start > 0 && static_cast<size_t>(start) > m_text.size())) {
        return -1;
    }
    const size_t at = m_text.find(text, ClampIndex(start, m_text.size()));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    if (ch == 0) {
        return -1;
    }
    const size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* set) const
{
    if (!set || !*set) {
        return -1;
    }
    const size_t at = m_text.find_first_of(set);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const
{
    CString result;
    // Assigning the substring to m_text directly keeps embedded zero bytes, which a trip through
    // const char* would cut off.
    result.m_text = m_text.substr(0, ClampIndex(count, m_text.size()));
    return result;
}

CString CString::Right(int count) const
{
    const size_t n = ClampIndex(count, m_text.size());
    CString result;
    // n never exceeds the size, so the subtraction cannot wrap; a count of 0 starts at the end and
    // gives the empty text.
    result.m_text = m_text.substr(m_text.size() - n);
    return result;
}

CString CString::Mid(int first) const
{
    CString result;
    result.m_text = m_text.substr(ClampIndex(first, m_text.size()));
    return result;
}

CString CString::Mid(int first, int count) const
{
    const size_t from = ClampIndex(first, m_text.size());
    // The count is clamped to what remains after from, not to the whole length. Mid(4, 10) of
    // "abcdef" gives from 4, n 2 and "ef".
    const size_t n = ClampIndex(count, m_text.size() - from);
    CString result;
    result.m_text = m_text.substr(from, n);
    return result;
}

CString& CString::MakeLower()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiLower);
    return *this;
}

CString& CString::MakeUpper()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiUpper);
    return *this;
}

namespace {

// The one trimming loop: removes leading and/or trailing bytes for which drop() holds.
template <typename Drop>
void TrimWith(std::string& text, bool left, bool right, Drop drop)
{
    // The right end is settled first and then bounds the left scan, so a text made only of dropped
    // bytes ends with begin equal to end and becomes empty. For "  a " end stops at 3 and begin at
    // 2, leaving "a".
    size_t end = text.size();
    if (right) {
        while (end > 0 && drop(text[end - 1])) {
            --end;
        }
    }
    size_t begin = 0;
    if (left) {
        while (begin < end && drop(text[begin])) {
            ++begin;
        }
    }
    // The text is first written here, after the last call to drop, so a set that points into this
    // same text is still intact while it is read.
    text = text.substr(begin, end - begin);
}

// A zero byte is never a member of a set: strchr would find the terminator.
bool InSet(const char* set, char c) { return c != 0 && set && std::strchr(set, c) != nullptr; }

} // namespace

CString& CString::TrimLeft()
{
    TrimWith(m_text, true, false, IsAsciiSpace);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    TrimWith(m_text, true, false, [ch](char c) { return c == ch; });
    return *this;
}

CString& CString::TrimLeft(const char* set)
{
    // The set is matched byte by byte, so a multi-byte UTF-8 character in it counts as several
    // separate members. A null or empty set trims nothing.
    TrimWith(m_text, true, false, [set](char c) { return InSet(set, c); });
    return *this;
}

CString& CString::TrimRight()
{
    TrimWith(m_text, false, true, IsAsciiSpace);
    return *this;
}

CString& CString::TrimRight(char ch)
{
    TrimWith(m_text, false, true, [ch](char c) { return c == ch; });
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    TrimWith(m_text, false, true, [set](char c) { return InSet(set, c); });
    return *this;
}

CString& CString::Trim()
{
    TrimWith(m_text, true, true, IsAsciiSpace);
    return *this;
}

CString& CString::Trim(char ch)
{
    TrimWith(m_text, true, true, [ch](char c) { return c == ch; });
    return *this;
}

CString& CString::Trim(const char* set)
{
    TrimWith(m_text, true, true, [set](char c) { return InSet(set, c); });
    return *this;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (char& c : m_text) {
        // Matches are counted even when oldCh equals newCh.
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText) {
        return 0;
    }
    // Copies of both texts: either may point into this string.
    const std::string from(oldText);
    const std::string to(OrEmpty(newText));
    std::string result;
    int count = 0;
    size_t pos = 0;
    // The search runs over the unchanged m_text and resumes after each match, so inserted text is
    // never searched again and replacing "a" with "aa" ends. Replacing "aa" with "b" in "aaa"
    // matches at 0, moves pos to 2, then appends the tail "a" for "ba" and a count of 1.
    for (size_t at; (at = m_text.find(from, pos)) != std::string::npos; pos = at + from.size()) {
        result.append(m_text, pos, at - pos);
        result += to;
        ++count;
    }
    if (count > 0) {
        result.append(m_text, pos, std::string::npos);
        m_text = std::move(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    const size_t before = m_text.size();
    // std::remove only moves the kept bytes forward; erase then cuts the leftover tail, and the
    // size difference is the count.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    m_text.insert(ClampIndex(index, m_text.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    // The copy protects a text that points into this string while insertion shifts its bytes.
    m_text.insert(ClampIndex(index, m_text.size()), std::string(OrEmpty(text)));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    const size_t from = ClampIndex(index, m_text.size());
    // A negative index moves to 0 without shortening the count: Delete(-2, 3) on "abcdef" removes
    // "abc". A count beyond the end removes only the rest.
    m_text.erase(from, ClampIndex(count, m_text.size() - from));
    return GetLength();
}

char* CString::GetBuffer(int minLength)
{
    // Growing pads with zero bytes and raises GetLength at once. After GetBuffer(10) on "ab" the
    // length is 10 until ReleaseBuffer() measures up to the first zero and restores 2. A smaller
    // request never shortens the text.
    if (minLength > 0 && static_cast<size_t>(minLength) > m_text.size()) {
        m_text.resize(static_cast<size_t>(minLength));
    }
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    size_t length;
    if (newLength < 0) {
        // The buffer always ends in a zero byte (std::string keeps one after its size).
        length = std::strlen(m_text.c_str());
    } else {
        // The clamp stops a large length from extending the text past the buffer that was handed
        // out.
        length = std::min(static_cast<size_t>(newLength), m_text.size());
    }
    m_text.resize(length);
}

char* CString::GetBufferSetLength(int length)
{
    // Growth adds zero bytes, which count as text; a length of 0 or less empties it.
    m_text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return m_text.data();
}

CString operator+(const CString& a, const CString& b)
{
    // The left operand is copied and the copy extended, so neither operand changes.
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, const char* b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const char* a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, char b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(char a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

// A CString argument reaches Compare through its conversion to const char*, so a null pointer
// equals the empty text and bytes after an embedded zero are ignored.
bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
// With the pointer on the left the operands are swapped, so the test is mirrored: a < b holds when
// b.Compare(a) > 0.
bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
