#include "appkit/UDirectoryUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win32/Files.h"
#include "platform/win32/Modules.h"

namespace {
// The folder part of a path: the text before its last '/', "/" when that is the first
// character (the root), or false when there is no '/'.
bool ParentOf(const std::string& path, std::string& parent)
{
    const size_t at = path.rfind('/');
    if (at == std::string::npos)
        return false;
    parent = at == 0 ? "/" : path.substr(0, at);
    return true;
}

// The path without one trailing '/' (the root stays "/").
std::string WithoutTrailingSlash(const char* path)
{
    std::string text = path ? path : "";
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}
} // namespace

CString UDirectoryUtils::GetAppFile() { return CString(GetModuleFileNameText(nullptr).c_str()); }

CString UDirectoryUtils::GetAppDirectory()
{
    std::string file = static_cast<const char*>(GetAppFile());
    const size_t at = file.rfind('/');
    if (at != std::string::npos)
        file.resize(at + 1);
    return CString(file.c_str());
}

CString UDirectoryUtils::GetAppSubDirectory(const char* name)
{
    CString folder = GetAppDirectory();
    folder += name ? name : "";
    folder += "/";
    return folder;
}

bool UDirectoryUtils::Exist(const char* path)
{
    // Asked of the file system directly: changing into the folder to find out would move the
    // current directory of every thread of the process.
    if (!path || !*path)
        return false;
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode) && access(path, X_OK) == 0;
}

bool UDirectoryUtils::CreateDirectoryA(const char* path)
{
    const std::string folder = WithoutTrailingSlash(path);
    return !folder.empty() && ::CreateDirectoryA(folder.c_str(), nullptr);
}

bool UDirectoryUtils::CreateDirectoryIfNotExist(const char* path)
{
    const std::string folder = WithoutTrailingSlash(path);
    if (Exist(folder.c_str()))
        return true;
    std::string parent;
    if (!ParentOf(folder, parent))
        return false;
    return CreateDirectoryIfNotExist(parent.c_str()) && CreateDirectoryA(folder.c_str());
}

bool UDirectoryUtils::EstablishPath(const char* filePath)
{
    std::string parent;
    if (!filePath || !ParentOf(filePath, parent))
        return false;
    return CreateDirectoryIfNotExist(parent.c_str());
}
