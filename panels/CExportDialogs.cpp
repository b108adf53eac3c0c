/*
 * Runs export dialogs that show one settings panel at a time in a shared page area. AddPage
 * creates a panel and records it, ReflectPage shows the one selected in the page list, and the
 * derived OnInitDialog methods attach the monitors, add their pages and select the first. The
 * pages edit the dialog's own file and media type, and OnOK closes the dialog only once the file
 * has a path.
 */
#include "panels/CExportDialogs.h"

#include "appkit/UWindowsUtils.h"
#include "panels/PanelsResource.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/MessageMap.h"

namespace {

constexpr ULONG kWideLayoutId = 102;
constexpr const char* kFilePage = "Output File";

} // namespace

const char* const CExportDialog::kNoFilePath = "Please enter a file path.";

// ---- CExportDialog

BEGIN_MESSAGE_MAP(CExportDialog, CDialog)
    ON_CBN_SELCHANGE(IDC_EXPORT_PAGE_LIST, OnSelchangePageList)
    ON_BN_CLICKED(IDC_EXPORT_PREVIOUS, OnPreviousPage)
    ON_BN_CLICKED(IDC_EXPORT_NEXT, OnNextPage)
END_MESSAGE_MAP()

CExportDialog::CExportDialog(CWnd* parent) : CDialog(IDD_EXPORT, parent) {}

CExportDialog::~CExportDialog() = default;

void CExportDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXPORT_PAGE_AREA, mPageArea);
    DDX_Control(pDX, IDC_EXPORT_NEXT, mNext);
    DDX_Control(pDX, IDC_EXPORT_PREVIOUS, mPrevious);
    DDX_Control(pDX, IDC_EXPORT_PAGE_LIST, mPageList);
}

void CExportDialog::AddPage(const char* name, CPanel& panel)
{
    // A panel that can't be created is left out of both the list and mPages, so their indexes
    // still match.
    if (!panel.CreateInWindow(this))
        return;
    UWindowsUtils::ReplaceWindow(&panel, &mPageArea);
    // The position in the list is used as the index into mPages, so the combo must not sort.
    // Sorted, "Audio Settings" would move ahead of "Output File" and select the wrong panel.
    mPageList.AddString(name);
    mPages.push_back(&panel);
}

void CExportDialog::AddFilePage()
{
    // The id has to be set before AddPage, which creates the window.
    mFilePathPanel.SetId(IDD_FILE_PATH_PANEL_TWO_LINES);
    AddPage(kFilePage, mFilePathPanel);
    mFilePathPanel.SetFile(&mFile);
    mFilePathPanel.SetOpenFile(false);
    mFilePathPanel.SetMediaInfo(&mVideoType);
}

void CExportDialog::ReflectPage()
{
    const int selected = mPageList.GetCurSel();
    // GetCurSel gives -1 when nothing is selected; the pages and buttons then stay as they are.
    if (selected < 0 || selected >= static_cast<int>(mPages.size()))
        return;
    for (size_t page = 0; page < mPages.size(); ++page)
        if (static_cast<int>(page) != selected)
            mPages[page]->ShowWindow(SW_HIDE);
    mPages[selected]->ShowWindow(SW_SHOW);
    mPrevious.EnableWindow(selected > 0);
    // With three pages, selecting 2 gives 3 < 3, so Next is disabled on the last page.
    mNext.EnableWindow(selected + 1 < static_cast<int>(mPages.size()));
}

void CExportDialog::Step(int by)
{
    const int target = mPageList.GetCurSel() + by;
    if (target < 0 || target >= static_cast<int>(mPages.size()))
        return;
    mPageList.SetCurSel(target);
    // SetCurSel sends no CBN_SELCHANGE, so the page must be switched by hand.
    ReflectPage();
}

void CExportDialog::OnOK()
{
    mFilePathPanel.EnterFilePath(); // a path typed without Enter counts
    if (!mFile.GetFilePath().IsEmpty()) {
        CDialog::OnOK();
        return;
    }
    // Looked up by name because the position varies: the file page is added first in the video
    // dialog and last in the audio one.
    mPageList.SetCurSel(mPageList.FindStringExact(-1, kFilePage));
    ReflectPage();
    AfxMessageBox(kNoFilePath, MB_OK);
}

// ---- CExportAudioDialog

CExportAudioDialog::CExportAudioDialog(CWnd* parent)
    : CExportDialog(parent), mAudioOutputPanel(kWideLayoutId, nullptr)
{}

CExportAudioDialog::~CExportAudioDialog() = default;

BOOL CExportAudioDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    mFileNameMonitor.SetMediaInfo(&mVideoType);
    mFileNameMonitor.SetFile(&mFile);
    mWriterMonitor.SetVideoType(&mVideoType);
    mAudioCodecMonitor.SetAudioCodec(&mVideoType.GetAudioCodec());
    mWmWriterMonitor.SetWmCodec(&mVideoType.GetWmCodec());

    AddPage("Audio Settings", mAudioOutputPanel);
    mAudioOutputPanel.SetVideoType(&mVideoType);
    AddFilePage();
    GetPageList().SetCurSel(0);
    ReflectPage();
    return TRUE;
}

// ---- CExportVideoDialog

CExportVideoDialog::CExportVideoDialog(CWnd* parent) : CExportDialog(parent) {}

CExportVideoDialog::~CExportVideoDialog() = default;

BOOL CExportVideoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    mWriterMonitor.SetVideoInput(mInput);
    mWriterMonitor.SetFile(&mFile);
    mWriterMonitor.SetMedia(&mVideoType);

    AddFilePage();
    // AVI gets separate video and audio pages; any other splitter type gets the single Windows
    // Media page.
    if (mVideoType.GetSplitterType() == kSplitterAvi) {
        mVideoCodecPanel.SetId(IDD_VIDEO_CODEC_PANEL_WIDE);
        AddPage("Video Settings", mVideoCodecPanel);
        mVideoCodecPanel.SetVideoCodec(&mVideoType.GetVideoCodec());
        mVideoCodecPanel.SetVideoOutput(&mVideoType.GetVideoOutput());
        mAudioCodecPanel.SetId(IDD_AUDIO_CODEC_PANEL_WIDE);
        AddPage("Audio Settings", mAudioCodecPanel);
        mAudioCodecPanel.SetSplitterType(kSplitterAvi);
        mAudioCodecPanel.SetAudioCodec(&mVideoType.GetAudioCodec());
    } else {
        mWindowsMediaPanel.SetId(IDD_WINDOWS_MEDIA_PANEL_WIDE);
        AddPage("Windows Media Settings", mWindowsMediaPanel);
        mWindowsMediaPanel.SetWmCodec(&mVideoType.GetWmCodec());
        mWindowsMediaPanel.SetVideoOutput(&mVideoType.GetVideoOutput());
    }
    GetPageList().SetCurSel(0);
    ReflectPage();
    return TRUE;
}
