#pragma once
// CDropFileList: every path that one drop of files on a window brought: files as CFilePath,
// folders as CDirectoryPath expanded recursively (ending with '/'). Owns the paths. Built on
// the thread that handles the drop; the drop handle is neither kept nor released.
#include "appkit/CPath.h"
#include "core/CPointerList.h"
#include "platform/win32/WinTypes.h"

class CDropFileList {
public:
    explicit CDropFileList(HDROP drop);
    CDropFileList();
    CDropFileList(const CDropFileList&) = delete;
    CDropFileList& operator=(const CDropFileList&) = delete;
    // Deletes every path.
    virtual ~CDropFileList();

    // Appends the dropped paths; a name that cannot be read is skipped. (CDropFileListShell.cpp,
    // built once the shell's DragQueryFileA exists.)
    void Populate(HDROP drop);
    // Appends one dropped name: a folder becomes an expanded CDirectoryPath, anything else a
    // CFilePath. An empty name is skipped.
    void AddDroppedName(const char* name);
    int GetPathCount() const { return mPaths.GetItemCount(); }
    // Borrowed; the list keeps ownership. Null beyond the last index.
    CPath* GetPath(int index) const { return static_cast<CPath*>(mPaths.GetAt(index)); }
    // Removes the path without deleting it: the caller owns it then.
    void LetLoose(CPath* path) { mPaths.Remove(path); }

private:
    CPointerList mPaths;               // of CPath*, owned
    CDirectoryPath::SVisited mVisited; // folders expanded by this drop, so each goes in once
};
