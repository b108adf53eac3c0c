#pragma once
// CMediaBatchListControl: a conversion batch shown as a report list, one row per item, and
// edited there: Add asks for files and drop takes files and folders, both probed by the
// checker on its worker thread while a progress dialog names the file being checked; the files
// with the wanted stream join the batch in order and the others are named in one message.
// Remove and Clear take items out; the selected item plays through a playback administrator
// or opens with the desktop's program. While a check runs, a second Add or drop is refused
// with a message; closing the window cancels the check and waits for its thread, serving the
// thread's hand-backs, so it never deadlocks and no item arrives afterwards.
// CVideoBatchListControl is the program's form: input, output name, duration, size and audio
// columns, and only files with video are accepted.
// The batch and the playback administrator are borrowed. User-interface thread only.
#include "appkit/CProgressDialog.h"
#include "panels/CBatchFileChecker.h"
#include "views/CObjectListControl.h"

class CFilePrompter;
class CMediaBatch;
class CPersistFile;

class CMediaBatchListDisplay : public CObjectListDisplay {
public:
    explicit CMediaBatchListDisplay(CObjectDisplay* parent);
    ~CMediaBatchListDisplay() override;

    // Also follows the new item's output file, so a renamed output redraws the row.
    bool SetObject(CPersistObject* object) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;

private:
    CPersistFile* mOutputFile = nullptr; // listened to, borrowed from the item
};

class CMediaBatchListControl : public CObjectListControl {
public:
    CMediaBatchListControl();
    ~CMediaBatchListControl() override;

    virtual void Add();
    virtual void Remove();
    virtual void Clear();
    virtual void FillFilePrompter(CFilePrompter& prompter);
    // The paths are borrowed (CPath*), in checking order.
    virtual void InformRejectedFiles(CPointerList& rejected);
    // 1 (the picture icon) for an item with a picture stream, else 0.
    long GetObjectImage(CPersistObject* object) override;
    // The media lists' icons, 16 x 15 each.
    unsigned GetImageListResource(int& width, int& height) override;
    // The columns every media list begins with: the input's name (its full path in a tool
    // tip), the output's name and the duration; other columns are the derived list's.
    CString GetObjectText(CPersistObject* object, int column, bool forToolTip) override;

    CObjectDisplay* CreateChildDisplay(CPersistObject* item) override;
    CPersistList* GetList(CPersistObject* object) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

    // Borrowed; null clears it.
    void SetPlaybackAdministrator(CFilePlaybackAdministrator* administrator)
    {
        mPlayback = administrator;
    }
    void Play();
    void Pause();
    void Stop();
    // The first selected item's input, when it is an existing regular file or folder.
    void ShellOpen();
    // Files are taken over into list (true); a folder gives its entries, last first.
    bool Unwind(CPath* path, CPointerList& list);
    void FinishAdd();
    // Adds the paths of a drop as a dropped handle would; for the window and for tests.
    void AddDroppedPaths(class CDropFileList& dropped);

    CMediaBatch* GetBatch();
    CBatchFileChecker& GetChecker() { return mChecker; }
    CProgressDialog& GetProgressDialog() { return mProgressDialog; }

    static const char* const kBusy;
    static const char* const kSelectToPlay;

protected:
    // One message: the heading, then each path's file name on a line of its own, indented;
    // nothing when no path was rejected.
    static void ReportRejectedFiles(CPointerList& rejected, const char* heading);

    // Starts the checker over the paths it holds, with the progress dialog.
    void StartChecker();
    // False, with the busy message, while a check runs.
    bool CanStartCheck();
    // The item of a row; null for none.
    CAudioReader* GetRowItem(int row);
    // Cancels a running check and waits for it; its lists are cleared.
    void EndCheck();

    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnItemChangedBatch(NMHDR* header, LRESULT* result);
    void OnDoubleClickBatch(NMHDR* header, LRESULT* result);
    void OnDropFiles(HDROP drop);
    DECLARE_MESSAGE_MAP()

    CProgressDialog mProgressDialog;
    CBatchFileChecker mChecker;
    CFilePlaybackAdministrator* mPlayback = nullptr; // borrowed
    bool mClosing = false; // the window goes: a finishing check adds nothing
};

class CVideoBatchListControl : public CMediaBatchListControl {
public:
    CVideoBatchListControl();

    void CreateListHeaders() override;
    CString GetObjectText(CPersistObject* object, int column, bool forToolTip) override;
    void FillFilePrompter(CFilePrompter& prompter) override;
    void InformRejectedFiles(CPointerList& rejected) override;

    static const char* const kRejectedFiles;
};
