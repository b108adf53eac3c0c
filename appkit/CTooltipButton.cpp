/*
 * Creates, fills and feeds a tooltip for an owner window, with both tooltip classes passing in
 * their own control. Creation is tried again on each text or message until the owner has a window,
 * so call order matters little, but a text set before then is not kept.
 */
#include "appkit/CTooltipButton.h"

#include "platform/user/CommonControls.h"

void UTooltipSupport::InitToolTip(CToolTipCtrl& tip, CWnd* owner)
{
    if (tip.m_hWnd || !owner || !owner->m_hWnd)
        return;
    if (!tip.Create(owner, 0))
        return;
    // Stays off until SetTooltipText has given it a text.
    tip.Activate(FALSE);
    tip.SetMaxTipWidth(400);
}

void UTooltipSupport::SetTooltipText(CToolTipCtrl& tip, CWnd* owner, const char* text)
{
    if (!text)
        return;
    InitToolTip(tip, owner);
    if (!tip.m_hWnd)
        return;
    if (tip.GetToolCount() == 0) {
        CRect client;
        owner->GetClientRect(&client);
        tip.AddTool(owner, text, &client, 1);
    }
    tip.UpdateTipText(text, owner, 1);
    // Also switches on a tooltip that ActivateTooltip had turned off.
    tip.Activate(TRUE);
}

void UTooltipSupport::ActivateTooltip(CToolTipCtrl& tip, bool activate)
{
    if (tip.m_hWnd && tip.GetToolCount() > 0)
        tip.Activate(activate ? TRUE : FALSE);
}

void UTooltipSupport::Relay(CToolTipCtrl& tip, CWnd* owner, MSG* msg)
{
    InitToolTip(tip, owner);
    if (tip.m_hWnd && msg)
        tip.RelayEvent(msg);
}

CTooltipButton::~CTooltipButton()
{
    if (mTip.m_hWnd)
        mTip.DestroyWindow();
}

BOOL CTooltipButton::PreTranslateMessage(MSG* msg)
{
    // Relayed before the base class, which may consume the message.
    UTooltipSupport::Relay(mTip, this, msg);
    return CButton::PreTranslateMessage(msg);
}

CTooltipWindow::~CTooltipWindow()
{
    if (mTip.m_hWnd)
        mTip.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CTooltipWindow::PreTranslateMessage(MSG* msg)
{
    UTooltipSupport::Relay(mTip, this, msg);
    return CWnd::PreTranslateMessage(msg);
}
