/*
 * Displays the state of a running task by polling it from a timer. Start creates the window if
 * needed and activates the timer; each tick reaches ListenToMessage, which calls UpdateProgress to
 * copy texts, times and fractions from the action into the controls. Cancelling, closing,
 * destroying and End all stop the timer, so no further tick reads the borrowed action.
 */
#include "appkit/CProgressDialog.h"

#include "appkit/AppkitResource.h"
#include "appkit/UWindowsUtils.h"
#include "core/UTimecodeUtils.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Styles.h"

BEGIN_MESSAGE_MAP(CProgressDialog, CDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// Drops the fraction of a second, so 59.9 gives 59; zero and negative times give 0, which keeps
// the unsigned cast in range.
ULONG WholeSeconds(double seconds) { return seconds > 0 ? static_cast<ULONG>(seconds) : 0; }
// Rounds to the nearest percent: 0.426 becomes 42.6, then 43.1, then 43. The result suits the 0 to
// 100 range set in OnInitDialog.
int Percent(double fraction) { return static_cast<int>(fraction * 100 + 0.5); }
} // namespace

CProgressDialog::CProgressDialog(CWnd* parent) : CDialog(IDD_KT_PROGRESS, parent)
{
    mTimer.AddListener(this);
}

CProgressDialog::~CProgressDialog()
{
    // The timer goes first, so that no tick reaches a dialog being torn down.
    mTimer.Deactivate();
    if (m_hWnd)
        DestroyWindow();
}

void CProgressDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KT_DETAIL_ESTIMATE, mDetailEstimate);
    DDX_Control(pDX, IDC_KT_ESTIMATE, mEstimate);
    DDX_Control(pDX, IDC_KT_DETAIL_PASSED, mDetailPassed);
    DDX_Control(pDX, IDC_KT_PASSED_TIME, mPassed);
    DDX_Control(pDX, IDC_KT_DETAIL_BAR, mDetailBar);
    DDX_Control(pDX, IDC_KT_DETAIL_TEXT, mDetailText);
    DDX_Control(pDX, IDC_KT_PROGRESS_BAR, mBar);
    DDX_Control(pDX, IDC_KT_PROGRESS_TEXT, mText);
}

BOOL CProgressDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    mText.SetWindowText("");
    mPassed.SetWindowText("");
    mEstimate.SetWindowText("");
    mBar.SetRange(0, 100);
    mDetailText.SetWindowText("");
    mDetailPassed.SetWindowText("");
    mDetailEstimate.SetWindowText("");
    // The sub-task row stays hidden until UpdateProgress gets a detail text from the action.
    mDetailText.ShowWindow(SW_HIDE);
    mDetailBar.SetRange(0, 100);
    mDetailBar.ShowWindow(SW_HIDE);
    return TRUE;
}

void CProgressDialog::Start(const char* title)
{
    if (!m_hWnd)
        Create(IDD_KT_PROGRESS, nullptr);
    // If creation failed, the timer still starts, but UpdateProgress returns at once without a
    // window.
    if (m_hWnd) {
        SetWindowText(title ? title : "");
        ShowWindow(SW_SHOW);
    }
    mTimer.Activate(kPollMilliseconds);
}

void CProgressDialog::End()
{
    mTimer.Deactivate();
    if (m_hWnd) {
        EndDialog(IDCANCEL);
        DestroyWindow();
    }
}

void CProgressDialog::SetEstimate(CStatic& line, double fraction, double estimate)
{
    // Below one percent the line is blanked instead of showing an estimate; at 0.01 and above it
    // is shown.
    if (fraction < 0.01) {
        UWindowsUtils::SetWindowTextA(&line, "");
        return;
    }
    CString text = "Estimated time left: ";
    text += UTimecodeUtils::FullFormat(WholeSeconds(estimate));
    UWindowsUtils::SetWindowTextA(&line, text);
}

void CProgressDialog::UpdateProgress()
{
    if (!mAction || !m_hWnd)
        return;
    UWindowsUtils::SetWindowTextA(&mText, mAction->GetText());
    UWindowsUtils::SetWindowTextA(
        &mPassed, UTimecodeUtils::FormatTime(WholeSeconds(mAction->GetPassedTime())));
    const double estimate = mAction->GetEstimateTime();
    SetEstimate(mEstimate, mAction->GetProgress(), estimate);
    mBar.SetPos(Percent(mAction->GetProgress()));

    double detail = 0.0;
    // GetDetail answers two things: the text, null when there is no sub-task, and the fraction,
    // through its argument.
    if (const char* detailText = mAction->GetDetail(detail)) {
        UWindowsUtils::SetWindowTextA(&mDetailText, detailText);
        mDetailText.ShowWindow(SW_SHOW);
        UWindowsUtils::SetWindowTextA(&mDetailPassed, UTimecodeUtils::FormatTime(WholeSeconds(
                                                          mAction->GetDetailPassedTime())));
        SetEstimate(mDetailEstimate, detail, mAction->GetDetailEstimateTime());
        mDetailBar.SetPos(Percent(detail));
        mDetailBar.ShowWindow(SW_SHOW);
    } else {
        mDetailText.ShowWindow(SW_HIDE);
        mDetailText.SetWindowText("");
        mDetailPassed.SetWindowText("");
        mDetailEstimate.SetWindowText("");
        mDetailBar.SetPos(0);
        mDetailBar.ShowWindow(SW_HIDE);
    }
}

bool CProgressDialog::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    // The sender is compared too, so a tick from another timer goes on to the base listener.
    if (message == msgTimerTick && data1 == &mTimer) {
        UpdateProgress();
        return true;
    }
    return CListener::ListenToMessage(message, data1, data2);
}

void CProgressDialog::OnCancel()
{
    // Stopped before the broadcast, because a listener may release the action or call End while
    // handling it.
    mTimer.Deactivate();
    Broadcast(msgProgressCanceled, this, nullptr);
}

void CProgressDialog::OnClose()
{
    mTimer.Deactivate();
    Default();
}

void CProgressDialog::OnDestroy()
{
    mTimer.Deactivate();
    CDialog::OnDestroy();
}
