// FindFirstFileA / FindNextFileA / FindClose over opendir and fnmatch.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/win32/FileObject.h"
#include "platform/win32/Files.h"
#include "platform/win32/SystemError.h"

// Strictly greater, because the field must also hold the terminating zero.
static_assert(sizeof(WIN32_FIND_DATAA::cFileName) > NAME_MAX, "a whole Linux name fits");

namespace ktwin32 {

// A null name skips the hidden test. ".config" counts as hidden, while "." and ".." don't.
// Read-only looks at the owner's write bit, not at what this process may do.
DWORD AttributesOf(const struct stat& info, const char* name)
{
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(info.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (name && name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it stands in when no other attribute
    // applies.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// FILETIME counts units of 100 ns, so 1 s and 500 ns make 10000005 units on top of the Unix epoch.
// The sum is signed, so that times before 1970 count back from it.
FILETIME FileTimeOf(const struct timespec& time)
{
    const int64_t units = static_cast<int64_t>(time.tv_sec) * 10000000ll + time.tv_nsec / 100;
    return FileTimeFromValue(
        static_cast<ULONGLONG>(static_cast<int64_t>(kFileTimeUnixEpoch) + units));
}

namespace {

// One search: the open folder and the name pattern. Used by one thread at a time, as Win32's.
class FindObject : public KernelObject {
public:
    // Takes over the open folder; the destructor closes it.
    FindObject(DIR* folder, std::string path, std::string pattern)
        : KernelObject(ObjectKind::Find), mFolder(folder), mPath(std::move(path)),
          mPattern(std::move(pattern))
    {}
    ~FindObject() override { closedir(mFolder); }

    // The next matching entry; false at the end.
    bool Next(WIN32_FIND_DATAA& data)
    {
        while (dirent* entry = readdir(mFolder)) {
            // Case is ignored, so "*.TXT" finds "a.txt". Without FNM_PERIOD, "*" also matches
            // names that begin with a dot, "." and ".." included.
            if (fnmatch(mPattern.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
                continue;
            const size_t length = std::strlen(entry->d_name);
            if (length >= sizeof(data.cFileName))
                continue; // cannot happen with 255-byte names
            Fill(entry->d_name, length, data);
            return true;
        }
        return false;
    }

private:
    void Fill(const char* name, size_t length, WIN32_FIND_DATAA& data) const
    {
        // Clears the fields that aren't set below, so nothing from the previous entry stays in the
        // caller's structure.
        data = WIN32_FIND_DATAA{};
        std::memcpy(data.cFileName, name, length + 1);
        const std::string full = mPath + name;
        struct stat info {};
        // stat describes what a link points to; for a dangling link lstat describes the link
        // itself. If both fail, say because the file has just been deleted, the entry is still
        // returned with its name.
        if (stat(full.c_str(), &info) != 0 && lstat(full.c_str(), &info) != 0) {
            data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
            return;
        }
        data.dwFileAttributes = AttributesOf(info, name);
        struct stat link {};
        // info may describe the link's target, so the link needs its own lstat. A link to a folder
        // gets both the directory and the reparse attribute.
        if (lstat(full.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        if (!S_ISDIR(info.st_mode)) {
            const ULONGLONG size = static_cast<ULONGLONG>(info.st_size);
            // A size of 5 GiB, 0x140000000, is split into 1 and 0x40000000.
            data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
            data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFull);
        }
        // struct stat has no creation time, so the time of the last status change stands in its
        // place.
        data.ftCreationTime = FileTimeOf(info.st_ctim);
        data.ftLastAccessTime = FileTimeOf(info.st_atim);
        data.ftLastWriteTime = FileTimeOf(info.st_mtim);
    }

    DIR* const mFolder;
    const std::string mPath;    // the folder with its trailing '/', or empty for the current one
    const std::string mPattern; // fnmatch form of the name pattern
};

} // namespace
} // namespace ktwin32

using ktwin32::FindObject;

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (!pattern || !*pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string text = pattern;
    const size_t slash = text.rfind('/');
    const std::string path = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // A pattern that ends in '/' names a folder but nothing to look for in it.
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (name == "*.*")
        name = "*"; // Win32: every name, with or without a dot
    DIR* folder = opendir(path.empty() ? "." : path.c_str());
    if (!folder) {
        const int error = errno;
        SetLastError(error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : Win32ErrorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }
    // From here on the search object owns the folder, so the return below closes it too.
    auto search = std::make_shared<FindObject>(folder, path, name);
    // The first match is fetched before a handle exists, so a search without results leaves the
    // caller nothing to close.
    if (!search->Next(*data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return ktwin32::AddHandle(std::move(search));
}

BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data)
{
    auto object = ktwin32::LookupHandleOf<FindObject>(search, ktwin32::ObjectKind::Find);
    if (!object)
        return FALSE;
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Next writes to data just when it finds a match, so at the end the caller's last entry stays
    // as it was. The handle remains open until FindClose.
    if (!object->Next(*data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE search)
{
    ktwin32::ObjectKind kind = ktwin32::ObjectKind::Find;
    return ktwin32::RemoveHandle(search, &kind) ? TRUE : FALSE;
}
