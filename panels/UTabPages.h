#pragma once
// Helpers of the panels that put child panels on the pages of a tab control: swapping the page
// shown and filling the owner with the tabs. User-interface thread; every window is borrowed.
#include "appkit/CPanel.h"
#include "platform/mfc/CCommonControls.h"

namespace UTabPages {

// Hides one window and shows the other, in that order, so the two never show together.
inline void Swap(CWnd& hide, CWnd& show)
{
    hide.ShowWindow(SW_HIDE);
    show.ShowWindow(SW_SHOW);
}

// The tab control over the whole client area of owner, and both pages fitted to its display
// area.
inline void FillWithTabs(CWnd& owner, CTabCtrl& tab, CPanel& first, CPanel& second)
{
    CRect client;
    owner.GetClientRect(&client);
    tab.MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
    first.FitInWindow(&tab);
    second.FitInWindow(&tab);
}

} // namespace UTabPages
