#pragma once
// CBitmapFileListControl: the pictures of a slide show as a report list, one row per slide
// (file name and folder), edited there: Add asks for picture files, a drop takes files and
// folders (walked first to last, recursively); every file is loaded on this thread and joins
// the show when it loads, and the files that do not are named in one message. Remove and Clear
// take slides out; MoveUp and MoveDown move the selected slides one place as a block, in their
// order, and do nothing at the top or the bottom.
// The window accepts drops only when created with WS_EX_ACCEPTFILES.
// The slide show is borrowed. User-interface thread only.
#include "core/CPointerList.h"
#include "sysutil/CBitmapLoader.h"
#include "views/CObjectListControl.h"

class CDropFileList;
class CPath;
class CSlideShow;

class CBitmapFileListControl : public CObjectListControl {
public:
    CBitmapFileListControl();
    ~CBitmapFileListControl() override;

    void CreateListHeaders() override;
    unsigned GetImageListResource(int& width, int& height) override;
    CString GetObjectText(CPersistObject* object, int column, bool forToolTip) override;
    long GetObjectImage(CPersistObject* object) override;
    CPersistList* GetList(CPersistObject* object) override;

    // Loads the picture and appends a slide of its size; false, adding nothing, when it does
    // not load.
    virtual bool AddFile(const char* path);
    virtual void Add();
    virtual void Remove();
    virtual void Clear();
    // The paths are borrowed (CPath*), in import order.
    virtual void InformRejectedFiles(CPointerList* rejected);

    void MoveUp();
    void MoveDown();
    // Imports the paths of a drop as a dropped handle would; for the window and for tests.
    void AddDroppedPaths(CDropFileList& dropped);

    CSlideShow* GetSlideShow();

    static const char* const kRejectedFiles;

protected:
    // A file through AddFile, a folder entry by entry; the paths that fail go to rejected
    // (borrowed from path).
    void Import(CPath* path, CPointerList& rejected);
    // The selected slides in the order of the selection.
    void CollectSelected(CPointerList& selected);

    void OnDropFiles(HDROP drop);
    DECLARE_MESSAGE_MAP()

    CBitmapLoader mLoader;
};
