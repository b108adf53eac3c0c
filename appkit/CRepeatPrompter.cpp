/*
 * Asks a yes-or-no question in a modal dialog and can repeat a kept answer for later questions.
 * Reset must run between batches, or a ticked box carries over.
 */
#include "appkit/CRepeatPrompter.h"

#include "appkit/AppkitResource.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"

BEGIN_MESSAGE_MAP(CRepeatPrompter, CDialog)
    ON_BN_CLICKED(IDYES, OnYes)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CRepeatPrompter::CRepeatPrompter(CWnd* parent) : CDialog(IDD_KT_REPEAT_PROMPTER, parent)
{
    Reset();
}

void CRepeatPrompter::Reset()
{
    mApplyToAll = 0;
    mAnswer = false;
}

bool CRepeatPrompter::Prompt(const char* question)
{
    if (mApplyToAll)
        return mAnswer;
    mQuestion = question ? question : "";
    // Closing the dialog with anything but Yes counts as No.
    mAnswer = DoModal() == IDYES;
    return mAnswer;
}

void CRepeatPrompter::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_KT_APPLY_TO_ALL, mApplyToAll);
    DDX_Text(pDX, IDC_KT_PROMPT_TEXT, mQuestion);
}

void CRepeatPrompter::OnYes()
{
    // Reads the tick box while its control still exists; without this the next Prompt would ask
    // again.
    UpdateData(TRUE);
    EndDialog(IDYES);
}

void CRepeatPrompter::OnNo()
{
    UpdateData(TRUE);
    EndDialog(IDNO);
}
