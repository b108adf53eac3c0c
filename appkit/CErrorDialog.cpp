/*
 * Shows a modal error text whose OK button exists for the user only when a caption was given. The
 * texts must be set before DoModal, since OnInitDialog copies them into the controls; Prompt does
 * this in the right order.
 */
#include "appkit/CErrorDialog.h"

#include "appkit/AppkitResource.h"
#include "appkit/UDrawingUtils.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/Styles.h"

BEGIN_MESSAGE_MAP(CErrorDialog, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

bool CErrorDialog::Prompt(const char* text, const char* buttonText)
{
    CErrorDialog dialog(nullptr);
    dialog.SetErrorText(text);
    if (buttonText)
        dialog.SetButtonText(buttonText);
    return dialog.DoModal() == IDOK;
}

CErrorDialog::CErrorDialog(CWnd* parent) : CDialog(IDD_KT_ERROR, parent) {}

void CErrorDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KT_ERROR_FRAME, mFrameMarker);
    DDX_Control(pDX, IDOK, mOkButton);
    DDX_Control(pDX, IDC_KT_ERROR_TEXT, mText);
}

BOOL CErrorDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    mText.SetWindowText(mErrorText);
    if (!mButtonText.IsEmpty()) {
        mOkButton.SetWindowText(mButtonText);
        mOkButton.ShowWindow(SW_SHOW);
    } else {
        mOkButton.ShowWindow(SW_HIDE);
    }
    mFrameMarker.ShowWindow(SW_HIDE);
    return TRUE;
}

void CErrorDialog::OnOK()
{
    // Enter still sends IDOK while the button is hidden, so it is turned into a cancel and Prompt
    // returns false.
    if (mButtonText.IsEmpty()) {
        OnCancel();
        return;
    }
    CDialog::OnOK();
}

void CErrorDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect frame;
    // The hidden marker keeps its rectangle, which gives the template's place for the red frame.
    mFrameMarker.GetWindowRect(&frame);
    ScreenToClient(&frame);
    dc.FrameRect(&frame, &UDrawingUtils::GetRedBrush());
}
