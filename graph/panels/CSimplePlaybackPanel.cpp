/*
 * Keeps the seeker's connection state as a text, which the next paint draws at the window's top
 * left corner.
 */
#include "graph/panels/CSimplePlaybackPanel.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/MessageMap.h"

BEGIN_MESSAGE_MAP(CSimplePlaybackPanel, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CSimplePlaybackPanel::EnableSeeker(bool on)
{
    CDirectShowInterface::EnableSeeker(on);
    mText = on ? "Connected" : "Disconnected";
}

void CSimplePlaybackPanel::OnPaint()
{
    CPaintDC dc(this);
    dc.TextOut(0, 0, mText);
}
