/*
 * Runs a modal dialog with one edit field. Prompt loads the texts, and DoDataExchange moves them
 * into the controls at start and back into the members on OK. The caller's string is assigned only
 * after IDOK.
 */
#include "appkit/CPrompter.h"

#include "appkit/AppkitResource.h"
#include "platform/mfc/CDataExchange.h"

bool CPrompter::Prompt(const char* prompt, CString& text)
{
    CPrompter dialog(nullptr);
    dialog.SetPromptText(prompt);
    dialog.SetResponseText(text);
    if (dialog.DoModal() != IDOK)
        return false;
    text = dialog.GetResponseText();
    return true;
}

CPrompter::CPrompter(CWnd* parent) : CDialog(IDD_KT_PROMPTER, parent) {}

void CPrompter::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KT_RESPONSE_EDIT, mEdit);
    DDX_Text(pDX, IDC_KT_PROMPT_TEXT, mPromptText);
    DDX_Text(pDX, IDC_KT_RESPONSE_EDIT, mResponseText);
}

BOOL CPrompter::OnInitDialog()
{
    CDialog::OnInitDialog();
    mEdit.SetFocus();
    return FALSE;
}
