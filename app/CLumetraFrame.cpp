/*
 * Builds the main window around the conversion view and sends commands to that view before the
 * framework's own routing. Creation runs in a fixed order: the view, then the bars, then the
 * title, and last a layout pass that needs all of them in place. A failure in any part makes
 * window creation fail.
 */
#include "app/CLumetraFrame.h"

#include "app/LumetraResource.h"
#include "appkit/UApplicationUtils.h"
#include "core/StApplicationId.h"
#include "platform/user/Bars.h"

namespace {
constexpr UINT kReBarId = 0xE804;
// The message pane, then caps, num and scroll lock.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
} // namespace

IMPLEMENT_DYNCREATE(CLumetraFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CLumetraFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CLumetraFrame::CLumetraFrame() = default;

CLumetraFrame::~CLumetraFrame() = default;

BOOL CLumetraFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The base fills in its defaults first; the edge and class set below would otherwise be
    // overwritten.
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

int CLumetraFrame::OnCreate(LPCREATESTRUCT create)
{
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    if (!mView.CreateInWindow(this))
        return -1;
    // The frame's layout gives the space left over by the bars to the child with this id.
    mView.SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    mView.ShowWindow(SW_SHOW);
    if (!CreateBars())
        return -1;
    SetWindowText(UApplicationUtils::GetApplicationNameWithVersion(StApplicationId::Id()));
    RecalcLayout();
    return 0;
}

bool CLumetraFrame::CreateBars()
{
    // The tool bar must exist before the rebar, which takes it in as its band.
    if (!mToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                           CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !mToolBar.LoadToolBar(IDR_TOOLBAR))
        return false;
    if (!mReBar.Create(this, RBS_BANDBORDERS,
                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                       kReBarId) ||
        !mReBar.AddBar(&mToolBar, nullptr, nullptr, RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP))
        return false;
    if (!mStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !mStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return false;
    mToolBar.SetBarStyle(mToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    return true;
}

void CLumetraFrame::OnSetFocus(CWnd*)
{
    // Focus can arrive before the view's window exists, during creation, or after it is gone.
    if (::IsWindow(mView.m_hWnd))
        mView.SetFocus();
}

BOOL CLumetraFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Returning TRUE ends the routing; a command the view declines still reaches the frame and the
    // application.
    if (::IsWindow(mView.m_hWnd) && mView.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
