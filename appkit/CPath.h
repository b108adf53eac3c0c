#pragma once
// Path objects for files and folders that the user picked or dropped: CPath (a path text),
// CFilePath (a file) and CDirectoryPath (a folder with the paths found inside it, which it
// owns, so a whole tree is freed from its root). Folder paths built here end with '/'.
// One thread at a time.
#include <set>
#include <utility>

#include "core/CPointerList.h"
#include "platform/mfc/CString.h"

class CPath {
public:
    CPath() = default;
    CPath(const CPath& other) = default;
    CPath& operator=(const CPath& other) = default;
    virtual bool IsDir();
    virtual ~CPath() = default;

    const CString& GetFilePath() const { return mPath; }
    void SetFilePath(const char* text) { mPath = text ? text : ""; }
    // True when the file system reports the path as a folder (links followed).
    static bool IsDir(const char* path);

private:
    CString mPath;
};

class CFilePath : public CPath {
public:
    CFilePath() = default;
    ~CFilePath() override = default;
};

class CDirectoryPath : public CPath {
public:
    CDirectoryPath() = default;
    // Owns its contained paths, so it is never copied.
    CDirectoryPath(const CDirectoryPath&) = delete;
    CDirectoryPath& operator=(const CDirectoryPath&) = delete;
    // Deletes every contained path.
    ~CDirectoryPath() override;

    using CPath::IsDir;
    bool IsDir() override { return true; }
    // Appends every entry of the folder (its path ends with '/'), folders expanded
    // recursively. Each real folder (device and inode) is expanded once in one call, so a
    // link loop or two links to the same folder cannot repeat it; a folder met again is
    // left out. The list is not emptied first.
    void Populate();
    // Appends the entries whose names end in "." + extension; a matching folder is expanded
    // with every entry.
    void Populate(const char* extension);
    // Top-level count.
    int GetPathCount() const { return mPaths.GetItemCount(); }
    // Borrowed; the directory keeps ownership. Null beyond the last index.
    CPath* GetPath(int index) const { return static_cast<CPath*>(mPaths.GetAt(index)); }
    // Removes the path from the list without deleting it: the caller owns it then.
    void LetLoose(CPath* path) { mPaths.Remove(path); }

    // Folders already expanded in one populate pass, by device and inode.
    using SVisited = std::set<std::pair<unsigned long long, unsigned long long>>;
    // Populate with the folders already seen (this folder is added to them).
    void Populate(const char* extension, SVisited& visited);

private:
    CPointerList mPaths; // of CPath*, owned
};
