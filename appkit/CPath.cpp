/*
 * Builds and frees a tree of path objects from the file system. Populate lists a folder, adds a
 * CFilePath for each file and recurses for each subfolder, sharing one visited set through the
 * whole pass. The set stops loops, and the root's destructor releases what is still listed.
 */
#include "appkit/CPath.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/win32/Files.h"

bool CPath::IsDir() { return false; }

bool CPath::IsDir(const char* path)
{
    if (!path)
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CDirectoryPath::~CDirectoryPath()
{
    // Deleting through CPath relies on its virtual destructor; a nested directory then frees its
    // own entries in the same way.
    for (int i = mPaths.GetItemCount() - 1; i >= 0; --i)
        delete static_cast<CPath*>(mPaths.GetAt(i));
    mPaths.RemoveAll();
}

void CDirectoryPath::Populate()
{
    SVisited visited;
    Populate(nullptr, visited);
}

void CDirectoryPath::Populate(const char* extension)
{
    SVisited visited;
    Populate(extension, visited);
}

void CDirectoryPath::Populate(const char* extension, SVisited& visited)
{
    // A folder text without its final '/' still names the folder.
    CString folder = GetFilePath();
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '/')
        folder += "/";
    // The same folder reached again (a link back up, or a second link to it) is not expanded
    // again: two texts name the same folder when they resolve to the same device and inode.
    struct stat self {};
    if (stat(folder, &self) != 0)
        return;
    if (!visited
             .insert({static_cast<unsigned long long>(self.st_dev),
                      static_cast<unsigned long long>(self.st_ino)})
             .second)
        return;

    CString pattern = folder;
    if (extension) {
        pattern += "*.";
        pattern += extension;
    } else {
        pattern += "*";
    }
    WIN32_FIND_DATAA entry{};
    HANDLE search = FindFirstFileA(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const char* name = entry.cFileName;
        // In a do-while, continue still evaluates the condition, so the search moves on to the
        // next entry.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        CString full = folder;
        full += name;
        if (CPath::IsDir(full)) {
            struct stat target {};
            // Checked before the object is made: the nested Populate would return at once for a
            // visited folder and leave an empty directory in the list.
            if (stat(full, &target) != 0 ||
                visited.count({static_cast<unsigned long long>(target.st_dev),
                               static_cast<unsigned long long>(target.st_ino)}))
                continue;
            auto* directory = new CDirectoryPath;
            full += "/";
            directory->SetFilePath(full);
            directory->Populate(nullptr, visited);
            mPaths.Add(directory);
        } else {
            auto* file = new CFilePath;
            file->SetFilePath(full);
            mPaths.Add(file);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}
