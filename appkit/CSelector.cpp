/*
 * Runs a modal list from which the user picks one text. Choices wait as heap strings until the
 * dialog opens, then move into the list box; the picked text comes back through mResponseText. OK
 * and a double click share one path, which leaves the dialog open while nothing is selected.
 */
#include "appkit/CSelector.h"

#include "appkit/AppkitResource.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/MessageMap.h"

BEGIN_MESSAGE_MAP(CSelector, CDialog)
    ON_LBN_DBLCLK(IDC_KT_SELECTOR_LIST, OnDoubleClick)
END_MESSAGE_MAP()

CSelector::CSelector(CWnd* parent) : CDialog(IDD_KT_SELECTOR, parent) {}

CSelector::~CSelector() { FreeChoices(); }

void CSelector::FreeChoices()
{
    for (int i = 0; i < mChoices.GetItemCount(); ++i)
        delete static_cast<CString*>(mChoices.GetAt(i));
    mChoices.RemoveAll();
}

void CSelector::AddSelection(const char* text, bool selected)
{
    mChoices.Add(new CString(text ? text : ""));
    if (selected)
        mResponseText = text ? text : "";
}

bool CSelector::Prompt() { return DoModal() == IDOK; }

bool CSelector::RetrieveResponseText()
{
    const int index = mList.GetCurSel();
    if (index < 0)
        return false;
    mList.GetText(index, mResponseText);
    return true;
}

void CSelector::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KT_SELECTOR_LIST, mList);
    DDX_Text(pDX, IDC_KT_PROMPT_TEXT, mPromptText);
}

BOOL CSelector::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < mChoices.GetItemCount(); ++i)
        mList.AddString(*static_cast<CString*>(mChoices.GetAt(i)));
    // The list box now holds the texts, so a second Prompt starts with an empty list unless
    // choices are added again.
    FreeChoices();
    mList.SelectString(-1, mResponseText);
    mList.SetFocus();
    SetWindowText(mTitle);
    // FALSE keeps the focus just set; TRUE would let the dialog manager move it to its default
    // control.
    return FALSE;
}

void CSelector::OnOK()
{
    if (RetrieveResponseText())
        CDialog::OnOK();
}

void CSelector::OnDoubleClick()
{
    if (RetrieveResponseText())
        EndDialog(IDOK);
}
