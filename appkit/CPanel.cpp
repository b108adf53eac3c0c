/*
 * Creates a child dialog from a template and sizes it to its host. Both CreateInWindow overloads
 * go through Create, which leaves the panel hidden, and then through the FitInWindow that suits
 * the host. The caller shows the panel and calls FitInWindow again when the host changes size.
 */
#include "appkit/CPanel.h"

#include "platform/mfc/CCommonControls.h"
#include "platform/mfc/CControls.h"
#include "platform/mfc/MessageMap.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Styles.h"

BEGIN_MESSAGE_MAP(CPanel, CDialog)
    ON_WM_KEYUP()
    ON_WM_SHOWWINDOW()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPanel::CPanel(UINT templateId, CWnd* parent) : CDialog(templateId, parent), mPanelId(templateId) {}

CString CPanel::GetDetailedText(bool& ok)
{
    ok = true;
    return CString();
}

bool CPanel::Create(CWnd* window)
{
    if (!window)
        return false;
    // Made in the window at once: a child template has no window to live in before.
    if (!CDialog::Create(mPanelId, window) || !m_hWnd)
        return false;
    // Measured before any fitting, so this keeps the size the template gave; FitInWindow later
    // overwrites the real one.
    GetClientRect(&mNativeRect);
    SetParent(window);
    ShowWindow(SW_HIDE);
    return true;
}

bool CPanel::CreateInWindow(CWnd* window)
{
    if (!Create(window))
        return false;
    FitInWindow(window);
    return true;
}

bool CPanel::CreateInWindow(CTabCtrl* tab)
{
    if (!Create(tab))
        return false;
    FitInWindow(tab);
    return true;
}

void CPanel::FitInWindow(CWnd* window)
{
    if (!window || !m_hWnd)
        return;
    CRect client;
    window->GetClientRect(&client);
    MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
}

void CPanel::FitInWindow(CTabCtrl* tab)
{
    if (!tab || !m_hWnd)
        return;
    CRect client;
    tab->GetClientRect(&client);
    // With FALSE the tab control shrinks the rectangle from its whole area to the part below and
    // inside the tabs, in place.
    tab->SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(static_cast<RECT*>(&client)));
    MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
}

void CPanel::SetEnable(bool enabled)
{
    // Listeners hear only real changes, so setting the same state twice broadcasts once.
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    Broadcast(msgPanelEnableChanged, nullptr, nullptr);
}

BOOL CPanel::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Only the panel's own map: an unhandled command stops here.
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CPane::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}
