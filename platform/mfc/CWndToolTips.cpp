// CWnd's own tool tips: EnableToolTips, the default hit test and the following of mouse messages.
#include "platform/mfc/CWnd.h"
#include "platform/user/CommonControls.h"
#include "platform/user/Controls.h"
#include "platform/user/Styles.h"

namespace {

// Gives a window a tooltip control on demand and keeps at most one tool registered in it. Each
// filtered message is hit-tested at its cursor position; when the hit differs from the last one,
// the old tool is deleted and the new one added, and then the message is relayed. The remembered
// hit id, window and tool id must describe the registered tool, because deletion relies on them.
TOOLINFOA ToolOf(HWND hwnd, UINT_PTR id)
{
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd;
    tool.uId = id;
    return tool;
}

} // namespace

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    if (!bEnable) {
        if (m_hWndToolTip != nullptr && ::IsWindow(m_hWndToolTip))
            ::DestroyWindow(m_hWndToolTip);
        m_hWndToolTip = nullptr;
        m_bToolTips = FALSE;
        // -1 means no tool is registered, so a control created later gets no delete for a tool it
        // never held.
        m_nLastToolHit = -1;
        m_hWndLastTool = nullptr;
        m_nLastToolId = 0;
        return TRUE;
    }
    if (m_hWnd == nullptr)
        return FALSE;
    if (m_hWndToolTip == nullptr) {
        m_hWndToolTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                          CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
        if (m_hWndToolTip == nullptr)
            return FALSE;
        ::SendMessageA(m_hWndToolTip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    m_bToolTips = TRUE;
    return TRUE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    if (m_hWnd == nullptr)
        return -1;
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    // Children come in z-order from the top, so the first visible one under the point wins.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        if (!::IsWindowVisible(child) || !::GetWindowRect(child, &rect) ||
            !::PtInRect(&rect, screen))
            continue;
        const int id = ::GetDlgCtrlID(child);
        // An unusable id ends the search, so a sibling underneath is not reported; -1 would read
        // as a miss anyway.
        if (id == 0 || id == -1)
            return -1;
        if (pTI != nullptr) {
            pTI->hwnd = m_hWnd;
            // The tool is keyed by the child's handle, while the return value is its control id.
            pTI->uId = reinterpret_cast<UINT_PTR>(child);
            pTI->uFlags |= TTF_IDISHWND;
            pTI->lpszText = LPSTR_TEXTCALLBACKA;
        }
        return id;
    }
    return -1;
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    if (!m_bToolTips || m_hWndToolTip == nullptr || m_hWnd == nullptr || pMsg == nullptr)
        return;
    POINT point = pMsg->pt;
    ::ScreenToClient(m_hWnd, &point);
    TOOLINFOA hit{};
    hit.cbSize = sizeof hit;
    const INT_PTR id = OnToolHitTest(CPoint(point.x, point.y), &hit);
    // Two children may share an id, so the handle in uId tells them apart. A miss leaves hit
    // zeroed, matching the cleared fields.
    const bool same =
        id == m_nLastToolHit && hit.hwnd == m_hWndLastTool && hit.uId == m_nLastToolId;
    if (!same) {
        if (m_nLastToolHit != -1) {
            TOOLINFOA old = ToolOf(m_hWndLastTool, m_nLastToolId);
            ::SendMessageA(m_hWndToolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
        }
        m_nLastToolHit = id;
        m_hWndLastTool = id != -1 ? hit.hwnd : nullptr;
        m_nLastToolId = id != -1 ? hit.uId : 0;
        if (id != -1) {
            if (hit.hwnd == nullptr)
                hit.hwnd = m_hWnd;
            m_hWndLastTool = hit.hwnd;
            ::SendMessageA(m_hWndToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&hit));
            ::SendMessageA(m_hWndToolTip, TTM_ACTIVATE, TRUE, 0);
        }
    }
    ::SendMessageA(m_hWndToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
}
