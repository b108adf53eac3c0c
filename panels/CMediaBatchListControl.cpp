/*
 * Lists the files of a batch and lets the user add, drop, remove, play and open them. Added paths
 * go to a checker that works in the background while a progress dialog shows; its finish message
 * leads to FinishAdd, which moves the accepted items into the batch and reports the rejected ones.
 * One check runs at a time, because its lists are filled before it starts and emptied after it
 * ends. Each row's display also listens to its item's output file, so a changed output path
 * redraws the row. The video list adds its columns, file types and rejection text through
 * overrides.
 */
#include "panels/CMediaBatchListControl.h"

#include <sys/stat.h>

#include <cstdio>

#include "appkit/CDropFileList.h"
#include "appkit/CFilePrompter.h"
#include "appkit/CPath.h"
#include "appkit/CRegistry.h"
#include "appkit/UFilePrompterTypes.h"
#include "appkit/UShellUtils.h"
#include "core/UTimecodeUtils.h"
#include "media/CMediaBatch.h"
#include "panels/StWaitCursor.h"
#include "panels/UDirectShowBridge.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/DropFiles.h"
#include "sysutil/UFileUtils.h"

const char* const CMediaBatchListControl::kBusy =
    "Files are still being added. Please wait until the files being checked are in the list.";
const char* const CMediaBatchListControl::kSelectToPlay = "Please select a file to play.";
const char* const CVideoBatchListControl::kRejectedFiles =
    "The following files do not contain recognizable video:\n";

// ---- the row display ----

CMediaBatchListDisplay::CMediaBatchListDisplay(CObjectDisplay* parent) : CObjectListDisplay(parent)
{}

// The listener is taken off here, or the output file would be left with a pointer to a deleted
// display.
CMediaBatchListDisplay::~CMediaBatchListDisplay()
{
    if (mOutputFile != nullptr)
        mOutputFile->RemoveListener(this);
}

bool CMediaBatchListDisplay::SetObject(CPersistObject* object)
{
    // If the base class refuses the object, the display goes on listening to the old output file.
    if (!CObjectListDisplay::SetObject(object))
        return false;
    if (mOutputFile != nullptr)
        mOutputFile->RemoveListener(this);
    // Stays null for an object that is not a CAudioReader, as such an object has no output file to
    // follow.
    mOutputFile = nullptr;
    if (auto* item = dynamic_cast<CAudioReader*>(object)) {
        mOutputFile = &item->GetOutputFile();
        mOutputFile->AddListener(this);
    }
    return true;
}

bool CMediaBatchListDisplay::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1,
                                     LONG_PTR value2)
{
    // The null test matters because a message without a sender would otherwise equal an unset
    // mOutputFile. A display without a parent still takes the message.
    if (what == msgPersistFilePathChanged && sender == mOutputFile && mOutputFile != nullptr) {
        if (CObjectDisplay* parent = GetParentDisplay())
            parent->DisplayChanged(this);
        return true;
    }
    return CObjectListDisplay::Respond(what, sender, value1, value2);
}

// ---- the list ----

BEGIN_MESSAGE_MAP(CMediaBatchListControl, CObjectListControl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_DROPFILES()
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChangedBatch)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClickBatch)
END_MESSAGE_MAP()

CMediaBatchListControl::CMediaBatchListControl()
{
    mProgressDialog.AddListener(this);
    mChecker.AddListener(this);
}

CMediaBatchListControl::~CMediaBatchListControl()
{
    // The checker's thread must have ended before its lists and administrator go.
    mClosing = true;
    // mClosing is set before this wait, so a finish message arriving meanwhile makes FinishAdd
    // discard the results. The listeners come off only after the check has ended.
    EndCheck();
    mChecker.RemoveListener(this);
    mProgressDialog.RemoveListener(this);
}

// The order matters: the thread must have stopped before Clear empties the lists it works on. A
// second call, from the destructor after OnDestroy, finds nothing running and goes through without
// waiting.
void CMediaBatchListControl::EndCheck()
{
    if (mChecker.IsRunning())
        mChecker.CancelAndWait();
    mChecker.Clear();
    mProgressDialog.End();
}

CMediaBatch* CMediaBatchListControl::GetBatch() { return dynamic_cast<CMediaBatch*>(GetObjectA()); }

CObjectDisplay* CMediaBatchListControl::CreateChildDisplay(CPersistObject* item)
{
    return item != nullptr ? new CMediaBatchListDisplay(this) : nullptr;
}

CPersistList* CMediaBatchListControl::GetList(CPersistObject* object)
{
    auto* batch = dynamic_cast<CMediaBatch*>(object);
    return batch != nullptr ? batch->GetFiles() : nullptr;
}

bool CMediaBatchListControl::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgProgressCanceled && data1 == &mProgressDialog) {
        // This only asks the checker to stop. The lists and the progress dialog are dealt with
        // when its finish message reaches FinishAdd.
        mChecker.Cancel();
        return true;
    }
    if (message == msgWorkerFinished && data1 == &mChecker) {
        FinishAdd();
        return true;
    }
    return CObjectListControl::ListenToMessage(message, data1, data2);
}

// Does nothing here; a derived list sets the file types before the prompt opens.
void CMediaBatchListControl::FillFilePrompter(CFilePrompter&) {}

void CMediaBatchListControl::InformRejectedFiles(CPointerList&) {}

// Puts each file name, without its folder, on a tabbed line under the heading. An empty list shows
// no message.
void CMediaBatchListControl::ReportRejectedFiles(CPointerList& rejected, const char* heading)
{
    if (rejected.GetItemCount() == 0)
        return;
    CString text = heading;
    for (int i = 0; i < rejected.GetItemCount(); ++i) {
        text += "\t";
        text += UFileUtils::GetFileNameOnly(static_cast<CPath*>(rejected.GetAt(i))->GetFilePath());
        text += "\n";
    }
    AfxMessageBox(text, MB_OK);
}

unsigned CMediaBatchListControl::GetImageListResource(int& width, int& height)
{
    width = 16;
    height = 15;
    return 11002;
}

CString CMediaBatchListControl::GetObjectText(CPersistObject* object, int column, bool forToolTip)
{
    auto* item = dynamic_cast<CAudioReader*>(object);
    if (item == nullptr)
        return CObjectListControl::GetObjectText(object, column, forToolTip);
    char text[64];
    switch (column) {
    case 0:
        // The tool tip gives the full path; the row has only the file name.
        return forToolTip ? item->GetInputFile().GetFilePath()
                          : item->GetInputFile().GetFileNameOnly();
    case 1:
        return item->GetOutputFile().GetFileNameOnly();
    case 2:
        UTimecodeUtils::Format(item->GetVideoInput().GetDuration(), text, sizeof text);
        return text;
    default:
        return CObjectListControl::GetObjectText(object, column, forToolTip);
    }
}

long CMediaBatchListControl::GetObjectImage(CPersistObject* object)
{
    // Image 1 marks an item with video, 0 an item without it and any object that is not a
    // CAudioReader.
    auto* item = dynamic_cast<CAudioReader*>(object);
    return item != nullptr && item->GetVideoInput().GetVideoInfo().GetVideoType() != kVideoNone ? 1
                                                                                                : 0;
}

// Asked before any path is added, because a running check is still using the checker's lists. The
// user is told when the answer is no.
bool CMediaBatchListControl::CanStartCheck()
{
    if (!mChecker.IsRunning())
        return true;
    AfxMessageBox(kBusy, MB_OK);
    return false;
}

void CMediaBatchListControl::StartChecker()
{
    mChecker.Execute(0);
    mProgressDialog.SetAction(&mChecker);
    mProgressDialog.Start("Adding files...");
}

void CMediaBatchListControl::Add()
{
    // Playback ends even if the user then cancels the prompt or a check is still running.
    Stop();
    if (mPlayback == nullptr || !CanStartCheck())
        return;
    CRegistry registry("Open", "File Type");
    CFilePrompter prompter(&registry);
    FillFilePrompter(prompter);
    // Cancelling returns before a path has been handed over, so no check starts.
    if (!prompter.PromptOpen(true))
        return;
    {
        StWaitCursor wait;
        for (int i = 0; i < prompter.GetSelectedCount(); ++i) {
            CString extension;
            auto* path = new CFilePath();
            path->SetFilePath(prompter.GetFile(i, extension));
            mChecker.AddPath(path);
        }
    }
    StartChecker();
}

void CMediaBatchListControl::AddDroppedPaths(CDropFileList& dropped)
{
    if (!CanStartCheck())
        return;
    {
        StWaitCursor wait;
        // Runs backwards so that letting go of an entry cannot shift those still to be visited.
        // Example: for a.avi followed by a folder with b.avi and c.avi, the checker gets c.avi,
        // b.avi, a.avi.
        for (int i = dropped.GetPathCount() - 1; i >= 0; --i) {
            CPath* path = dropped.GetPath(i);
            // Unwind returns true only when the checker's list took this very path; the dropped
            // list must then let go of it, or two lists would hold it.
            if (Unwind(path, mChecker.GetPaths()))
                dropped.LetLoose(path);
        }
    }
    StartChecker();
}

void CMediaBatchListControl::OnDropFiles(HDROP drop)
{
    // A drop usually comes from another program's window, so the owner is brought forward before
    // messages or progress appear.
    if (CWnd* owner = GetTopLevelParent())
        owner->SetForegroundWindow();
    {
        CDropFileList dropped(drop);
        AddDroppedPaths(dropped);
    }
    Default();
}

// Adds a file to the list, or the files of a directory at any depth. True means the list now holds
// path itself and the caller must let go of it; false means it stays with its present holder.
bool CMediaBatchListControl::Unwind(CPath* path, CPointerList& list)
{
    if (path == nullptr)
        return false;
    if (!path->IsDir()) {
        list.Add(path);
        return true;
    }
    // A path that says it is a directory but is not a CDirectoryPath has no entries to walk and is
    // skipped.
    auto* directory = dynamic_cast<CDirectoryPath*>(path);
    if (directory == nullptr)
        return false;
    for (int i = directory->GetPathCount() - 1; i >= 0; --i) {
        CPath* entry = directory->GetPath(i);
        if (Unwind(entry, list))
            directory->LetLoose(entry);
    }
    // The directory object itself is not added, even when its files were, so its holder keeps it.
    return false;
}

void CMediaBatchListControl::FinishAdd()
{
    CMediaBatch* batch = GetBatch();
    // A cancelled check adds nothing, not even the items already accepted, and reports no
    // rejections.
    if (batch != nullptr && !mClosing && !mChecker.IsCanceled()) {
        CPointerList& items = mChecker.GetItems();
        // Each item is the batch's from the moment it is added.
        while (items.GetItemCount() > 0) {
            auto* item = static_cast<CAudioReader*>(items.GetAt(0));
            // Taken out before AddFile so that the item is not in both lists at once. Always
            // taking the first one keeps the checker's order.
            items.RemoveAt(0);
            batch->AddFile(item);
        }
        InformRejectedFiles(mChecker.GetRejected());
    }
    // Runs on every path, cancelled or not, so the next check starts with empty lists. It has to
    // follow the report, which still reads the rejected paths.
    mChecker.Clear();
    mProgressDialog.End();
}

// Null when the row has no display or shows something other than a CAudioReader, so callers must
// test the result.
CAudioReader* CMediaBatchListControl::GetRowItem(int row)
{
    CObjectDisplay* display = GetListDisplay(row);
    return display != nullptr ? dynamic_cast<CAudioReader*>(display->GetObjectA()) : nullptr;
}

void CMediaBatchListControl::Remove()
{
    CMediaBatch* batch = GetBatch();
    if (batch == nullptr || GetSafeHwnd() == nullptr)
        return;
    // The items first, then the removals: each removal renumbers the rows.
    CPointerList selected;
    for (POSITION pos = GetFirstSelectedItemPosition(); pos != nullptr;)
        if (CAudioReader* item = GetRowItem(GetNextSelectedItem(pos)))
            selected.Add(item);
    for (int i = 0; i < selected.GetItemCount(); ++i) {
        auto* item = static_cast<CAudioReader*>(selected.GetAt(i));
        // Out of the batch before the delete, or the batch would still point at a deleted item.
        batch->RemoveFile(item);
        delete item;
    }
}

void CMediaBatchListControl::Clear()
{
    CMediaBatch* batch = GetBatch();
    // Deselecting comes first, while the items still exist: OnItemChangedBatch looks up a
    // deselected row's item to decide whether playback must stop.
    SelectAll(false);
    if (batch == nullptr)
        return;
    // From the end, so that a removal does not change the indexes still to come.
    for (int i = batch->GetFileCount() - 1; i >= 0; --i) {
        CAudioReader* item = batch->GetFile(i);
        batch->RemoveFile(item);
        delete item;
    }
}

// From the stopped state it loads the first selected item and creates the playback before playing.
// When paused it just resumes, whatever is selected by then; when already playing it does nothing.
void CMediaBatchListControl::Play()
{
    if (mPlayback == nullptr)
        return;
    if (mPlayback->IsStopped()) {
        CAudioReader* item = nullptr;
        if (GetSafeHwnd() != nullptr) {
            POSITION pos = GetFirstSelectedItemPosition();
            if (pos != nullptr)
                item = GetRowItem(GetNextSelectedItem(pos));
        }
        if (item == nullptr) {
            AfxMessageBox(kSelectToPlay, MB_OK);
            return;
        }
        UDirectShowBridge::Apply(*item, *mPlayback, false);
        // If the playback cannot be created, Play is not called on it.
        if (!mPlayback->Create())
            return;
    } else if (!mPlayback->IsPaused()) {
        return; // playing already
    }
    mPlayback->Play();
}

void CMediaBatchListControl::Pause()
{
    if (mPlayback != nullptr)
        mPlayback->Pause();
}

void CMediaBatchListControl::Stop()
{
    if (mPlayback == nullptr)
        return;
    // Stopped before what Create set up is released; a Play from the stopped state goes through
    // Create again.
    mPlayback->Stop();
    mPlayback->Release();
}

void CMediaBatchListControl::ShellOpen()
{
    if (GetSafeHwnd() == nullptr)
        return;
    POSITION pos = GetFirstSelectedItemPosition();
    // With several rows selected, only the first is opened.
    CAudioReader* item = pos != nullptr ? GetRowItem(GetNextSelectedItem(pos)) : nullptr;
    if (item == nullptr)
        return;
    // Only a document or a folder that is there: never a program, a device or an address.
    const CString& path = item->GetInputFile().GetFilePath();
    struct stat info {};
    // The path must be absolute and exist; a relative name or text such as "http:" fails at the
    // first character.
    if (path.IsEmpty() || path[0] != '/' || ::stat(path, &info) != 0)
        return;
    // stat follows symbolic links, so a link is judged by what it points to.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return;
    UShellUtils::Open(path);
}

int CMediaBatchListControl::OnCreate(LPCREATESTRUCT create)
{
    // Dropped files are accepted only once the base class has set up its window; -1 makes the
    // creation fail.
    if (CObjectListControl::OnCreate(create) == -1)
        return -1;
    DragAcceptFiles(TRUE);
    return 0;
}

void CMediaBatchListControl::OnDestroy()
{
    // A check still running is cancelled and waited for; nothing it found is added.
    mClosing = true;
    // Before the base handler, so the thread and the progress dialog have ended when the window is
    // taken down.
    EndCheck();
    CObjectListControl::OnDestroy();
}

void CMediaBatchListControl::OnItemChangedBatch(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The row whose file plays loses the selection: playback stops.
    if ((change->uChanged & LVIF_STATE) != 0 && (change->uOldState & LVIS_SELECTED) != 0 &&
        (change->uNewState & LVIS_SELECTED) == 0 && mPlayback != nullptr) {
        // Playing is recognized by path, not by row, so deselecting another row with the same
        // input file also stops playback.
        if (CAudioReader* item = GetRowItem(change->iItem))
            if (mPlayback->GetFilePath() == item->GetInputFile().GetFilePath())
                Stop();
    }
    // Passed on in every case, as the base class does its own handling of item changes.
    CObjectListControl::OnItemChanged(header, result);
}

void CMediaBatchListControl::OnDoubleClickBatch(NMHDR*, LRESULT* result)
{
    ShellOpen();
    *result = 0;
}

// ---- the program's video list ----

CVideoBatchListControl::CVideoBatchListControl() { mChecker.SetWantVideo(true); }

// The numbers must agree with the cases in GetObjectText: 0 to 2 are answered by the base list, 3
// and 4 by this class.
void CVideoBatchListControl::CreateListHeaders()
{
    InsertColumn(0, "Convert from", LVCFMT_LEFT, 160);
    InsertColumn(1, "Convert to", LVCFMT_LEFT, 160);
    InsertColumn(2, "Duration", LVCFMT_LEFT, 70);
    InsertColumn(3, "Size", LVCFMT_LEFT, 60);
    InsertColumn(4, "Audio", LVCFMT_LEFT, 80);
}

CString CVideoBatchListControl::GetObjectText(CPersistObject* object, int column, bool forToolTip)
{
    auto* item = dynamic_cast<CAudioReader*>(object);
    if (item == nullptr)
        return CMediaBatchListControl::GetObjectText(object, column, forToolTip);
    const CVideoInput& input = item->GetVideoInput();
    char text[64];
    switch (column) {
    case 3:
        // Example: width 720 and height 576 give "720x576".
        std::snprintf(text, sizeof text, "%dx%d", input.GetVideoInfo().GetWidth(),
                      input.GetVideoInfo().GetHeight());
        return text;
    case 4:
        if (input.GetAudioInfo().GetAudioType() == kAudioNone)
            return "None";
        // From hertz to kilohertz with two decimals: 44100 * 0.001 gives "44.10khz".
        std::snprintf(text, sizeof text, "%.2fkhz", input.GetAudioInfo().GetSampleRate() * 0.001);
        return text;
    default:
        return CMediaBatchListControl::GetObjectText(object, column, forToolTip);
    }
}

void CVideoBatchListControl::FillFilePrompter(CFilePrompter& prompter)
{
    UFilePrompterTypes::FillOpenPrompter(&prompter, 1, 1);
}

// FinishAdd calls this after each check that was not cancelled, also with an empty list, for which
// ReportRejectedFiles stays silent.
void CVideoBatchListControl::InformRejectedFiles(CPointerList& rejected)
{
    ReportRejectedFiles(rejected, kRejectedFiles);
}
