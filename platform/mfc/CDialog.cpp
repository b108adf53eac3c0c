// Dialogs over the platform's templates.
#include "platform/mfc/CDialog.h"

#include "platform/mfc/CWinApp.h"
#include "platform/user/Resources.h"

// The runtime class record is what lets the IsKindOf test in AfxDlgProc tell a CDialog from other
// windows in the permanent map.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDTemplate(nIDTemplate),
      m_pParentWnd(pParentWnd)
{
    m_nIDHelp = nIDTemplate;
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
    // A resource id travels as a pointer whose upper bits are zero: MAKEINTRESOURCE(130) sets
    // m_nIDTemplate to 130. For a real name the id stays 0.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
}

// Dialog procedure shared by Create and DoModal. FALSE leaves a message to the dialog manager;
// only WM_INITDIALOG is handled here.
INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // The handle must already be mapped to its object, so both creators set the creation hook
    // before they make the window.
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd == nullptr || !wnd->IsKindOf(RUNTIME_CLASS(CDialog)))
        return TRUE;
    // TRUE lets the dialog manager set the initial focus; an override that set the focus itself
    // answers FALSE.
    return static_cast<CDialog*>(wnd)->OnInitDialog();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    // One object serves one window at a time, so a second Create is refused while the first window
    // lives.
    if (m_hWnd != nullptr)
        return FALSE;
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
        if (m_nIDHelp == 0)
            m_nIDHelp = m_nIDTemplate;
    }
    // A null argument keeps the parent given to the constructor.
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    HWND parent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    if (parent == nullptr) {
        CWnd* main = AfxGetMainWnd();
        parent = main != nullptr ? main->m_hWnd : nullptr;
    }
    m_bModal = false;
    // The hook must be set right before the creation call, because WM_INITDIALOG arrives before
    // that call returns.
    HookWindowCreate(this);
    HWND hwnd = ::CreateDialogParamA(AfxFindResourceHandle(lpszTemplateName, RT_DIALOG),
                                     lpszTemplateName, parent, &AfxDlgProc, 0);
    if (!UnhookWindowCreate())
        PostNcDestroy();
    if (hwnd == nullptr) {
        // The window was attached but its creation failed later; destroying it frees the object
        // for another attempt.
        if (m_hWnd != nullptr)
            DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

// Blocks in the dialog box's own message loop until EndDialog is called. An object that already
// has a window, or has no template, gets -1 at once.
INT_PTR CDialog::DoModal()
{
    if (m_hWnd != nullptr || m_lpszTemplateName == nullptr)
        return -1;
    HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    if (owner == nullptr) {
        CWnd* main = AfxGetMainWnd();
        owner = main != nullptr ? main->m_hWnd : nullptr;
    }
    m_bModal = true;
    m_nModalResult = -1;
    HookWindowCreate(this);
    const INT_PTR result = ::DialogBoxParamA(AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG),
                                             m_lpszTemplateName, owner, &AfxDlgProc, 0);
    UnhookWindowCreate();
    m_bModal = false;
    // The window is gone by now; an object that still holds it (not subclassed) lets it go.
    if (m_hWnd != nullptr)
        Detach();
    m_nModalResult = result;
    return result;
}

// Only marks the dialog as finished; the window goes when the loop inside DoModal ends.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange or validation keeps the dialog open so the user can correct the entry.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Skips the data exchange, so the members keep the values they had before the user's edits.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Modeless dialogs get the keyboard's dialog navigation (Tab, Enter, Escape).
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd != nullptr &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    const bool command = nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI;
    // For example, command 0x8003 travels on to the owner, while IDOK (1) lacks the 0x8000 bit and
    // 0xF060 lies in the system range, so both stop here.
    if (!command || (nID & 0x8000) == 0 || nID >= 0xF000)
        return FALSE; // control notifications and system commands stay with the dialog
    // For a popup dialog GetParent gives the owner window. It is asked through its own OnCmdMsg,
    // so its whole routing chain gets a chance.
    if (CWnd* owner = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
        owner != nullptr && owner != this && owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinThread* thread = AfxGetThread();
    return thread != nullptr && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDialog::NextDlgCtrl() const
{
    // The search wraps round, so from the last tab stop it comes back to the first.
    HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE);
    if (next != nullptr)
        ::SetFocus(next);
}

void CDialog::PrevDlgCtrl() const
{
    HWND previous = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE);
    if (previous != nullptr)
        ::SetFocus(previous);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl != nullptr)
        ::SetFocus(pWndCtrl->m_hWnd);
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }
// The low word holds the button's id and the high word is DC_HASDEFID when there is one; callers
// must split the value.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }
