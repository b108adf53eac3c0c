#include "platform/win32/Profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/AtomicFile.h"
#include "platform/win32/IniDocument.h"
#include "platform/win32/UserFolder.h"

using ktwin32::IniDocument;

namespace {

std::string ProfilePath(LPCSTR fileName)
{
    if (!fileName || !*fileName) return std::string();
    return std::strchr(fileName, '/') ? std::string(fileName) : GetUserFilePath(fileName);
}

IniDocument Load(const std::string& path)
{
    std::string content;
    ktwin32::ReadWholeFile(path, content);  // a missing file reads as an empty one
    return IniDocument(content);
}

DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0) return 0;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Names, each zero-terminated, then one more zero; a list that does not fit is cut short and still
// ends in two zeros.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty()) buffer[1 < size ? 1 : 0] = '\0';
        return static_cast<DWORD>(list.size());
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::string TrimTrailingBlanks(const char* text)
{
    std::string value = text ? text : "";
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    return value;
}

bool HasAny(const char* text, const char* characters) { return std::strpbrk(text, characters) != nullptr; }

// Serialises the updates of this process; the file's update lock serialises the processes.
std::mutex& UpdateMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName)
{
    const std::string path = ProfilePath(fileName);
    const IniDocument document = path.empty() ? IniDocument(std::string()) : Load(path);
    if (!section) return CopyList(document.SectionNames(), buffer, size);
    if (!key) return CopyList(document.KeyNames(section), buffer, size);
    std::string value;
    if (!document.Find(section, key, value)) value = TrimTrailingBlanks(defaultValue);
    return CopyText(value, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    const std::string path = ProfilePath(fileName);
    if (path.empty() || !section || !key) return static_cast<UINT>(defaultValue);
    std::string value;
    if (!Load(path).Find(section, key, value)) return static_cast<UINT>(defaultValue);
    // The leading number in the C locale: sign and decimal digits, as many as there are.
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    unsigned long long magnitude = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
        magnitude = magnitude * 10 + static_cast<unsigned>(value[i++] - '0');
        if (magnitude > 0xFFFFFFFFull) magnitude = 0xFFFFFFFFull;  // saturate instead of overflowing
    }
    const auto low = static_cast<UINT>(magnitude);
    return negative ? 0u - low : low;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section && !key && !value) return TRUE;  // the "flush" call: every write is on disk already
    const std::string path = ProfilePath(fileName);
    if (!section || path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A text that would break the file's lines (a Linux file name may hold a line break) could
    // add keys or sections of its own. Names that would are refused. A value keeps its place and
    // its length with each line break stored as a space, so that a numbered-key save that reads
    // its texts back by length never loses or shifts a key.
    if (HasAny(section, "\r\n]") || (key && HasAny(key, "\r\n="))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string flattened;
    if (value && HasAny(value, "\r\n")) {
        flattened = value;
        std::replace_if(flattened.begin(), flattened.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        value = flattened.c_str();
    }
    std::lock_guard<std::mutex> guard(UpdateMutex());
    ktwin32::FileUpdateLock lock(path);
    std::string content;
    bool missing = false;
    if (!ktwin32::ReadWholeFile(path, content, &missing) && !missing) return FALSE;
    IniDocument document(content);
    bool changed;
    if (!key)
        changed = document.DeleteSection(section);
    else if (!value)
        changed = document.DeleteKey(section, key);
    else
        changed = document.Set(section, key, value);
    if (!changed) return TRUE;  // nothing to write (deleting from a missing file makes none)
    return ktwin32::ReplaceFileAtomically(path, document.Text()) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, fileName);
}
