/*
 * Shows a modal dialog that turns dotted text into a control's numeric address and back. Prompt
 * stores the caller's text, DoModal leads to OnInitDialog, which parses it into the control, and
 * OnOK formats the control's number for Prompt to copy out.
 */
#include "appkit/CIpPrompter.h"

#include "appkit/AppkitResource.h"
#include "appkit/UIpUtils.h"
#include "platform/mfc/CDataExchange.h"

bool CIpPrompter::Prompt(const char* prompt, CString& address)
{
    CIpPrompter dialog(nullptr);
    dialog.SetPromptText(prompt);
    dialog.SetResponseAddress(address);
    if (dialog.DoModal() != IDOK)
        return false;
    address = dialog.GetResponseAddress();
    return true;
}

CIpPrompter::CIpPrompter(CWnd* parent) : CDialog(IDD_KT_IP_PROMPTER, parent) {}

void CIpPrompter::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KT_IP_ADDRESS, mAddressControl);
    DDX_Text(pDX, IDC_KT_PROMPT_TEXT, mPromptText);
}

BOOL CIpPrompter::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches mAddressControl; it has no window before
    // that.
    CDialog::OnInitDialog();
    mAddressControl.SetAddress(static_cast<DWORD>(UIpUtils::ParseIpAddress(mResponseAddress)));
    mAddressControl.SetFocus();
    return FALSE;
}

void CIpPrompter::OnOK()
{
    DWORD address = 0;
    mAddressControl.GetAddress(address);
    mResponseAddress = UIpUtils::FormatIpAddress(static_cast<ULONG>(address));
    CDialog::OnOK();
}
