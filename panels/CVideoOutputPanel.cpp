/*
 * Builds the output settings pane and passes one CVideoType on to the panels that edit its parts.
 * OnInitDialog creates the child panels, lays them out in the area of a placeholder control and
 * then hands them to the type controller. From then on a new file type goes through that
 * controller, and the pane repaints its separators. SetVideoType distributes the type's codecs and
 * output, or null to detach them.
 */
#include "panels/CVideoOutputPanel.h"

#include "appkit/UWindowsUtils.h"
#include "panels/PanelsResource.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"

BEGIN_MESSAGE_MAP(CVideoOutputPanel, CPanel)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_CBN_SELCHANGE(IDC_FILE_TYPE, OnSelchangeComboFiletype)
END_MESSAGE_MAP()

CVideoOutputPanel::CVideoOutputPanel(ULONG applicationId, CWnd* parent)
    : CPanel(IDD_VIDEO_OUTPUT_PANEL, parent), mVideoCodecPanel(applicationId, nullptr),
      mAudioCodecPanel(applicationId, nullptr), mWindowsMediaPanel(applicationId, false, nullptr)
{}

// Detaches the borrowed type while the controller and child panels still exist.
CVideoOutputPanel::~CVideoOutputPanel() { SetVideoType(nullptr); }

void CVideoOutputPanel::DoDataExchange(CDataExchange* pDX)
{
    CPanel::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CODEC_AREA, mCodecArea);
    DDX_Control(pDX, IDC_FILE_TYPE, mFileType);
}

BOOL CVideoOutputPanel::OnInitDialog()
{
    // Runs DoDataExchange, which attaches mFileType and mCodecArea; both are used below.
    CDialog::OnInitDialog();
    mTypeController.SetControls(&mFileType);

    CRect area;
    if (mWindowsMediaPanel.CreateInWindow(this)) {
        UWindowsUtils::ReplaceWindow(&mWindowsMediaPanel, &mCodecArea);
        UWindowsUtils::GetInParentRect(&mWindowsMediaPanel, &area);
    } else {
        UWindowsUtils::GetInParentRect(&mCodecArea, &area);
    }

    mVideoExpand.SetText("Video:");
    mAudioExpand.SetText("Audio:");
    mVideoExpand.SetIndentX(0);
    mAudioExpand.SetIndentX(0);
    mPanelManager.SetParent(this);
    mPanelManager.SetTopLine(area.top);
    // The codec panel is a child of its group's window, so it is created only after the group
    // itself.
    if (mVideoExpand.CreateInWindow(this) && mVideoCodecPanel.CreateInWindow(&mVideoExpand))
        mVideoExpand.AddChildPanel(&mVideoCodecPanel);
    mPanelManager.AddPanel(&mVideoExpand);
    if (mAudioExpand.CreateInWindow(this) && mAudioCodecPanel.CreateInWindow(&mAudioExpand))
        mAudioExpand.AddChildPanel(&mAudioCodecPanel);
    mPanelManager.AddPanel(&mAudioExpand);
    mPanelManager.Arrange();

    // The controller gets the panels once they are created and arranged, and before the Refresh
    // that works on them.
    mTypeController.SetExpandPanels(&mVideoExpand, &mVideoCodecPanel, &mAudioExpand,
                                    &mAudioCodecPanel, &mWindowsMediaPanel);
    mTypeController.Refresh();
    return TRUE;
}

void CVideoOutputPanel::SetVideoType(CVideoType* type)
{
    mTypeController.SetVideoType(type);
    mVideoCodecPanel.SetVideoCodec(type ? &type->GetVideoCodec() : nullptr);
    mVideoCodecPanel.SetVideoOutput(type ? &type->GetVideoOutput() : nullptr);
    mAudioCodecPanel.SetAudioCodec(type ? &type->GetAudioCodec() : nullptr);
    mWindowsMediaPanel.SetWmCodec(type ? &type->GetWmCodec() : nullptr);
    mVideoExpand.ShowText();
    mAudioExpand.ShowText();
}

CString CVideoOutputPanel::GetDetailedText(bool& ok) { return mTypeController.GetText(ok); }

void CVideoOutputPanel::OnSelchangeComboFiletype()
{
    mTypeController.EnterSplitterType();
    InvalidateRect(nullptr, TRUE); // the separators repaint
}

void CVideoOutputPanel::OnPaint()
{
    // Constructed even when nothing is drawn: it validates the window's update region, without
    // which WM_PAINT would keep coming. The separators belong to the groups and are skipped while
    // those are hidden.
    CPaintDC dc(this);
    if (mVideoExpand.m_hWnd && mVideoExpand.IsWindowVisible())
        mPanelManager.Paint(&dc);
}
