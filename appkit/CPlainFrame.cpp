/*
 * Strips border and client edge after the base call, because CFrameWnd itself adds that edge.
 */
#include "appkit/CPlainFrame.h"

#include "platform/user/Styles.h"

IMPLEMENT_DYNCREATE(CPlainFrame, CFrameWnd)

BOOL CPlainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style |= WS_CLIPCHILDREN;
    cs.style &= ~WS_BORDER;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}
