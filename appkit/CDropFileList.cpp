/*
 * Sorts each dropped name into a folder or a file entry and owns the entries until they are let
 * loose.
 */
#include "appkit/CDropFileList.h"

CDropFileList::CDropFileList() = default;

CDropFileList::~CDropFileList()
{
    for (int i = mPaths.GetItemCount() - 1; i >= 0; --i)
        delete static_cast<CPath*>(mPaths.GetAt(i));
    mPaths.RemoveAll();
}

void CDropFileList::AddDroppedName(const char* name)
{
    if (!name || !*name)
        return;
    if (CPath::IsDir(name)) {
        auto* directory = new CDirectoryPath;
        CString folder(name);
        // The name is not empty here, so the last index is valid: "/data" becomes "/data/" and "/"
        // stays as it is.
        if (folder[folder.GetLength() - 1] != '/')
            folder += "/";
        directory->SetFilePath(folder);
        directory->Populate(nullptr, mVisited);
        mPaths.Add(directory);
    } else {
        auto* file = new CFilePath;
        file->SetFilePath(name);
        mPaths.Add(file);
    }
}
