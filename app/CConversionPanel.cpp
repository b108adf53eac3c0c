/*
 * Runs a batch of video conversions from one dialog view and keeps that batch on disk between
 * runs. Start-up loads the batch and then hands pointers into it to the panes, the list and the
 * monitors, so they work on one shared object. Convert checks the input, saves, passes the video
 * window from playback to the loop and starts it; the loop's finish message passes the window back
 * and ends the progress dialog. The converting flag and the list's checker decide which commands
 * may touch the list. Closing and destroying share one shutdown, which stops the work before the
 * last save.
 */
#include "app/CConversionPanel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "app/LumetraResource.h"
#include "appkit/CDropFileList.h"
#include "appkit/CRegistryPersistStorage.h"
#include "appkit/UPersistStorage.h"
#include "appkit/UWindowsUtils.h"
#include "panels/StWaitCursor.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CWinApp.h"
#include "platform/user/ListView.h"

namespace {
// Posted to the view when the progress dialog reports Cancel, so the loop is cancelled (and the
// dialog ended) after the dialog's own handler has returned.
constexpr UINT kMsgCancelConversion = WM_APP + 0x4C;

constexpr USHORT kFollow = 256; // a locator edge that moves with the whole change in size

// A size command's id with the three arguments that OnSizePreset hands to ShortCut for it.
struct SSizePreset {
    UINT id;
    EDiscType disc;
    ETvType tv;
    int quality;
};

// Searched by id, so the order of the rows is free. A new preset needs a row here and an entry in
// the message map: without the row OnSizePreset returns FALSE, without the entry it is not called.
// Quality tells the DVD sizes of one TV system apart, from 3 for 720 down to 0 for low; the other
// discs have one size per system and use 0.
const SSizePreset kSizePresets[] = {
    {ID_SIZE_DVD_NTSC_720, kDiscDvd, kTvNtsc, 3},  {ID_SIZE_DVD_NTSC_704, kDiscDvd, kTvNtsc, 2},
    {ID_SIZE_DVD_NTSC_HALF, kDiscDvd, kTvNtsc, 1}, {ID_SIZE_DVD_NTSC_LOW, kDiscDvd, kTvNtsc, 0},
    {ID_SIZE_DVD_PAL_720, kDiscDvd, kTvPal, 3},    {ID_SIZE_DVD_PAL_704, kDiscDvd, kTvPal, 2},
    {ID_SIZE_DVD_PAL_HALF, kDiscDvd, kTvPal, 1},   {ID_SIZE_DVD_PAL_LOW, kDiscDvd, kTvPal, 0},
    {ID_SIZE_SVCD_NTSC, kDiscSvcd, kTvNtsc, 0},    {ID_SIZE_SVCD_PAL, kDiscSvcd, kTvPal, 0},
    {ID_SIZE_VCD_NTSC, kDiscVcd, kTvNtsc, 0},      {ID_SIZE_VCD_PAL, kDiscVcd, kTvPal, 0},
    {ID_SIZE_DV_NTSC, kDiscDv, kTvNtsc, 0},        {ID_SIZE_DV_PAL, kDiscDv, kTvPal, 0},
};

// The file's modification time, or 0 when it is not there.
time_t ModifiedTime(const char* path)
{
    struct stat info {};
    // A file that stat cannot reach gives 0 as well, which SaveBatch takes to mean that no such
    // file exists.
    return stat(path, &info) == 0 ? info.st_mtime : 0;
}
} // namespace

const char* const CConversionPanel::kEmptyList =
    "The file list is empty. Please add files you want to convert.";
const char* const CConversionPanel::kNoDirectory = "Please enter a output directory path.";

BEGIN_MESSAGE_MAP(CConversionPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_MESSAGE(kMsgCancelConversion, OnCancelConversion)
    ON_COMMAND(ID_VIDEO_ADD, OnAdd)
    ON_COMMAND(ID_VIDEO_REMOVE, OnRemove)
    ON_COMMAND(ID_VIDEO_CLEAR, OnClear)
    ON_COMMAND(ID_VIDEO_PREVIEW, OnPreview)
    ON_COMMAND(ID_VIDEO_CONVERT, OnConvert)
    ON_COMMAND(ID_LIST_OPEN, OnOpenList)
    ON_COMMAND(ID_LIST_SAVE, OnSaveList)
    ON_COMMAND(ID_FILE_OPEN_SETTINGS, OnOpenSettings)
    ON_COMMAND(ID_FILE_SAVE_SETTINGS, OnSaveSettings)
    // One entry per preset: the preset ids are not contiguous (Web and the settings files lie
    // between them), so a range would take commands that are not the view's.
    ON_COMMAND_EX(ID_SIZE_DVD_NTSC_720, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_DVD_NTSC_704, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_DVD_NTSC_HALF, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_DVD_NTSC_LOW, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_DVD_PAL_720, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_DVD_PAL_704, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_DVD_PAL_HALF, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_DVD_PAL_LOW, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_SVCD_NTSC, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_SVCD_PAL, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_VCD_NTSC, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_VCD_PAL, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_DV_NTSC, OnSizePreset)
    ON_COMMAND_EX(ID_SIZE_DV_PAL, OnSizePreset)
    ON_UPDATE_COMMAND_UI(ID_VIDEO_REMOVE, OnUpdateWhenIdle)
    ON_UPDATE_COMMAND_UI(ID_VIDEO_CLEAR, OnUpdateWhenIdle)
    ON_UPDATE_COMMAND_UI(ID_VIDEO_CONVERT, OnUpdateWhenIdle)
    ON_UPDATE_COMMAND_UI(ID_LIST_OPEN, OnUpdateWhenIdle)
    ON_UPDATE_COMMAND_UI(ID_VIDEO_ADD, OnUpdateWhenNotChecking)
END_MESSAGE_MAP()

CConversionPanel::CConversionPanel() : CPanel(IDD_CONVERSION, nullptr)
{
    // An edge at 0 stays where it is. With the view 100 wider and 40 taller, the list grows by 100
    // and 40, the settings pane moves 100 right and grows 40 taller, and the directory pane grows
    // 100 wider and moves 40 down.
    mListLocator.SetLeft(0);
    mListLocator.SetRight(kFollow);
    mListLocator.SetTop(0);
    mListLocator.SetBottom(kFollow);
    mSettingsLocator.SetLeft(kFollow);
    mSettingsLocator.SetRight(kFollow);
    mSettingsLocator.SetTop(0);
    mSettingsLocator.SetBottom(kFollow);
    mDirectoryLocator.SetLeft(0);
    mDirectoryLocator.SetRight(kFollow);
    mDirectoryLocator.SetTop(kFollow);
    mDirectoryLocator.SetBottom(kFollow);
}

// Takes back the pointers and listener entries that OnInitDialog handed out, while the members are
// still whole. mBatch is declared first and so destroyed last, after the members that point into
// it; keep that order when adding members.
CConversionPanel::~CConversionPanel()
{
    mSettingsPane.SetVideoType(nullptr);
    mDirectoryPane.SetFile(nullptr);
    mPlayback.RemoveListener(this);
    mLoop.RemoveListener(this);
    mProgress.RemoveListener(this);
}

void CConversionPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VIDEO_WINDOW, mVideoWindow);
    DDX_Control(pDX, IDC_SETTINGS_PLACE, mSettingsPlace);
    DDX_Control(pDX, IDC_DIRECTORY_PLACE, mDirectoryPlace);
    DDX_Control(pDX, IDC_CONVERSION_LIST, mList);
}

BOOL CConversionPanel::OnInitDialog()
{
    // The base call comes first because it runs the data exchange that binds mList and the two
    // placeholders, which the lines below use.
    CPanel::OnInitDialog();
    if (mDirectoryPane.CreateInWindow(this)) {
        UWindowsUtils::ReplaceWindow(&mDirectoryPane, &mDirectoryPlace);
        mDirectoryPane.AlignRightWith(&mList);
    }
    if (mSettingsPane.CreateInWindow(this))
        UWindowsUtils::ReplaceWindow(&mSettingsPane, &mSettingsPlace);
    mListLocator.SetWindow(&mList);
    mSettingsLocator.SetWindow(&mSettingsPane);
    mDirectoryLocator.SetWindow(&mDirectoryPane);
    mList.SetupImageList();
    mList.SetExtendedStyle(mList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    // The batch is loaded before the list and panes are given it, so they start from the stored
    // values. The name monitor must have its batch before LoadedBatch asks it to rebuild the
    // names.
    UPersistStorage::DefaultLoad(mBatch, kSettingsFile);
    mNameMonitor.SetBatch(&mBatch);
    mWriterMonitor.SetMedia(&mBatch.GetVideoType());
    mWmMonitor.SetWmCodec(&mBatch.GetAudioType().GetWmCodec());
    LoadedBatch();
    mList.SetObject(&mBatch);
    mDirectoryPane.SetFile(&mBatch.GetOutputFile());
    mDirectoryPane.SetText("Output Directory");
    mSettingsPane.SetVideoType(&mBatch.GetVideoType());

    mPlayback.AddListener(this);
    mLoop.AddListener(this);
    mProgress.AddListener(this);
    // Playback holds the video window from the start; OnConvert lends it to the loop.
    mPlayback.SetVideoWindow(&mVideoWindow);
    mList.SetPlaybackAdministrator(&mPlayback);
    return TRUE;
}

void CConversionPanel::LoadedBatch()
{
    // Names saved in a file are not trusted: each is made again from the input and the type.
    mNameMonitor.UpdateAll();
}

bool CConversionPanel::IsChecking() const
{
    // The cast is needed because mList is const in here; only the checker's running state is read.
    return const_cast<CVideoBatchListControl&>(mList).GetChecker().IsRunning();
}

bool CConversionPanel::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    switch (message) {
    case msgLoopItemStarted:
        return true;
    case msgLoopFinished:
        // Reached however the loop ends, by finishing or by Cancel, so this is the one place that
        // clears the flag after a started conversion.
        mConverting = false;
        GiveVideoWindowBack();
        mProgress.End();
        return true;
    case msgProgressCanceled:
        // Without a window there is no queue to post to, so the loop is cancelled directly.
        if (::IsWindow(m_hWnd))
            PostMessage(kMsgCancelConversion, 0, 0);
        else
            mLoop.Cancel();
        return true;
    default:
        return CListener::ListenToMessage(message, data1, data2);
    }
}

LRESULT CConversionPanel::OnCancelConversion(WPARAM, LPARAM)
{
    // The loop may have finished between the post and this call; then there is nothing left to
    // cancel.
    if (mConverting)
        mLoop.Cancel();
    return 0;
}

void CConversionPanel::GiveVideoWindowBack()
{
    // The loop lets go before playback takes the window, so the two do not hold it together.
    // OnConvert makes the same exchange the other way round.
    mLoop.SetVideoWindow(nullptr);
    mPlayback.SetVideoWindow(&mVideoWindow);
}

void CConversionPanel::AddFiles(const std::vector<std::string>& paths)
{
    // Paths that arrive while a check is running are dropped, not queued for later.
    if (paths.empty() || IsChecking())
        return;
    CDropFileList dropped;
    for (const std::string& path : paths)
        dropped.AddDroppedName(path.c_str());
    mList.AddDroppedPaths(dropped);
}

void CConversionPanel::ShutDown()
{
    // WM_CLOSE leads to WM_DESTROY, and both handlers call this; the flag makes the second call do
    // nothing.
    if (mShutDown)
        return;
    mShutDown = true;
    // Conversion and playback are stopped first, and the list loses its pointer to the playback
    // administrator, before the batch is written.
    mLoop.Cancel();
    mPlayback.Stop();
    mPlayback.Release();
    mList.SetPlaybackAdministrator(nullptr);
    SaveBatch();
}

bool CConversionPanel::SaveBatch()
{
    const CString path = UPersistStorage::GetDefaultPath(kSettingsFile);
    const CString kept = path + UPersistStorage::kKeptSuffix;
    // Taken before the save, since the save may replace the kept file; the comparison at the end
    // needs the old time.
    const time_t keptBefore = ModifiedTime(kept);
    const time_t started = time(nullptr);
    UPersistStorage::DefaultSave(mBatch, kSettingsFile);

    // The save itself reports nothing: the file must now hold this batch, written just now.
    CVideoBatch written;
    // One second of slack allows for a file time that lags the clock slightly: with a start at
    // 1000, a file stamped 999 passes and one stamped 998 does not.
    bool saved = access(path, W_OK) == 0 && ModifiedTime(path) >= started - 1;
    if (saved) {
        CRegistryPersistStorage storage(UPersistStorage::kSection, path);
        // Reads the file back into a separate batch, so mBatch is untouched, and compares the
        // number of files. The items themselves are not compared.
        saved = storage.HasData() && UPersistStorage::Load(written, storage) &&
                written.GetFileCount() == mBatch.GetFileCount();
    }
    if (!saved) {
        AfxMessageBox(CString("Halvex Lumetra could not save the conversion list to ") + path + ".",
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const time_t keptAfter = ModifiedTime(kept);
    // A time of 0 means there is no kept file, and an unchanged time means it comes from an
    // earlier save that has already been told.
    if (keptAfter != 0 && keptAfter != keptBefore)
        AfxMessageBox(CString("The conversion list saved last time could not be loaded whole. "
                              "It is kept as ") +
                          kept + ".",
                      MB_OK | MB_ICONINFORMATION);
    return true;
}

void CConversionPanel::OnClose()
{
    ShutDown();
    CPanel::OnClose();
}

void CConversionPanel::OnDestroy()
{
    ShutDown();
    CPanel::OnDestroy();
}

void CConversionPanel::OnSize(UINT, int, int)
{
    StWindowUpdate lock(this);
    // Passes the message on with its original arguments before the locators move their windows.
    Default();
    mListLocator.Move();
    mSettingsLocator.Move();
    mDirectoryLocator.Move();
}

void CConversionPanel::OnAdd()
{
    if (!IsChecking())
        mList.Add();
}

void CConversionPanel::OnRemove()
{
    // Tested here as well as in the update handler, because a WM_COMMAND sent straight to the
    // frame reaches this method without asking whether the item is enabled.
    if (!mConverting)
        mList.Remove();
}

void CConversionPanel::OnClear()
{
    if (!mConverting)
        mList.Clear();
}

void CConversionPanel::OnPreview() { mList.ShellOpen(); }

void CConversionPanel::OnConvert()
{
    if (mConverting)
        return;
    // Must come before the checks below, which read the directory from mBatch and not from the
    // edit field.
    if (::IsWindow(mDirectoryPane.m_hWnd))
        mDirectoryPane.EnterFilePath(); // a typed directory counts, with its trailing slash
    // The list is checked before the directory, so an attempt that lacks both shows one message.
    if (mBatch.GetFileCount() == 0) {
        AfxMessageBox(kEmptyList, MB_OK);
        return;
    }
    if (mBatch.GetOutputFile().GetFilePath().IsEmpty()) {
        AfxMessageBox(kNoDirectory, MB_OK);
        return;
    }
    StWaitCursor wait;
    // The list as it is converted is on disk before the conversion starts: a program ended
    // during a long conversion (killed, or the machine going down) still has it next time.
    SaveBatch();
    // Playback gives up the window before the loop gets it. A failed save has told the user by now
    // and does not stop the conversion.
    mPlayback.SetVideoWindow(nullptr);
    mLoop.SetVideoWindow(&mVideoWindow);
    mLoop.SetBatch(&mBatch);
    if (mLoop.Start()) {
        // Set before the progress dialog starts, as OnCancelConversion ignores a Cancel while this
        // is false.
        mConverting = true;
        mProgress.SetAction(&mLoop);
        mProgress.Start("Converting...");
    } else {
        GiveVideoWindowBack();
    }
}

void CConversionPanel::OnOpenList()
{
    if (mConverting)
        return;
    // A load that returns false, such as a cancelled chooser, leaves the output names as they are.
    if (UPersistStorage::PromptLoad(mBatch, kListExtension, kListDescription))
        LoadedBatch();
}

void CConversionPanel::OnSaveList()
{
    UPersistStorage::PromptSave(mBatch, kListExtension, kListDescription);
}

void CConversionPanel::OnOpenSettings()
{
    // The output names depend on the type as well as the input, so new settings need them rebuilt
    // too.
    if (UPersistStorage::PromptLoad(mBatch.GetVideoType(), kSettingsExtension,
                                    kSettingsDescription))
        LoadedBatch();
}

void CConversionPanel::OnSaveSettings()
{
    UPersistStorage::PromptSave(mBatch.GetVideoType(), kSettingsExtension, kSettingsDescription);
}

BOOL CConversionPanel::OnSizePreset(UINT id)
{
    for (const SSizePreset& preset : kSizePresets) {
        if (preset.id == id) {
            mBatch.GetVideoType().GetVideoOutput().ShortCut(preset.disc, preset.tv, preset.quality);
            return TRUE;
        }
    }
    // Lets command routing carry on to the frame and the application.
    return FALSE;
}

void CConversionPanel::OnUpdateWhenIdle(CCmdUI* ui) { ui->Enable(!mConverting); }

void CConversionPanel::OnUpdateWhenNotChecking(CCmdUI* ui) { ui->Enable(!IsChecking()); }
