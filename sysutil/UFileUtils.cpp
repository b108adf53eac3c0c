#include "sysutil/UFileUtils.h"

#include <cstring>

#include "core/UStringBuffer.h"
#include "platform/win32/Files.h"
#include "platform/win32/HResult.h"

namespace {
// The last '/' of the path, or null.
const char* LastSeparator(const char* path) { return std::strrchr(path, '/'); }
} // namespace

char* UFileUtils::GetFileExtension(const char* path)
{
    if (!path)
        return UStringBuffer::Text("");
    // UTF-8 never holds '.' or '/' inside a multi-byte character, so byte searches are exact.
    const char* dot = std::strrchr(path, '.');
    const char* separator = LastSeparator(path);
    if (!dot || (separator && separator >= dot))
        return UStringBuffer::Text("");
    return UStringBuffer::Text(dot + 1);
}

char* UFileUtils::GetFileNameOnly(const char* path)
{
    char* copy = UStringBuffer::Text(path);
    char* separator = std::strrchr(copy, '/');
    return separator ? separator + 1 : copy;
}

char* UFileUtils::GetPathOnly(const char* path)
{
    char* copy = UStringBuffer::Text(path);
    char* separator = std::strrchr(copy, '/');
    if (separator)
        *separator = 0;
    return copy;
}

char* UFileUtils::ReplaceExtension(const char* path, const char* extension)
{
    if (!path || !*path)
        return UStringBuffer::Text("");
    if (!extension)
        extension = "";
    // Folder and name are everything before the last dot of the name; the name part starts
    // after the last '/'.
    const char* separator = LastSeparator(path);
    const char* name = separator ? separator + 1 : path;
    const char* dot = std::strrchr(name, '.');
    const size_t keep = dot ? static_cast<size_t>(dot - path) : std::strlen(path);
    const size_t extensionLength = std::strlen(extension);
    // Sized for the whole result: a path is never cut short.
    char* result = UStringBuffer::Reserve(keep + extensionLength + 2);
    if (!result)
        return nullptr; // no memory for the whole text: never a shortened path
    std::memcpy(result, path, keep);
    size_t at = keep;
    if (extensionLength) {
        if (extension[0] != '.')
            result[at++] = '.';
        std::memcpy(result + at, extension, extensionLength);
        at += extensionLength;
    }
    result[at] = 0;
    return result;
}

void UFileUtils::DeleteFileA(const char* path)
{
    if (path)
        ::DeleteFileA(path);
}

bool UFileUtils::FileExist(const char* path)
{
    if (!path)
        return false;
    if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}
