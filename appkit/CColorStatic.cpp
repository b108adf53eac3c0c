/*
 * Paints a static control in chosen colours by answering the reflected colour message, and blinks
 * them by flipping a phase on a timer. The setters store colours and rebuild brushes, CtlColor
 * picks colours and brush for the current modes and phases, and OnTimer flips the phases and
 * invalidates the control so that CtlColor is asked again. Text and background share one timer, so
 * the latest start call sets the period for both.
 */
#include "appkit/CColorStatic.h"

#include "platform/mfc/MessageMap.h"
#include "platform/user/Gdi.h"
#include "platform/user/MessageFunctions.h"

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kSystemColor = static_cast<COLORREF>(-1);
void Renew(CBrush& brush, COLORREF color)
{
    // The old brush goes first, because a CBrush that still holds a handle cannot take a new one.
    brush.DeleteObject();
    brush.CreateSolidBrush(color);
}
} // namespace

// The blink arrays are initialised from mTextColor and mBkColor, so those two must stay declared
// before them in the class.
CColorStatic::CColorStatic()
    : mTextColor(GetSysColor(COLOR_BTNTEXT)), mBlinkText{mTextColor, mTextColor},
      mBkColor(GetSysColor(COLOR_BTNFACE)), mBlinkBk{mBkColor, mBkColor}
{
    mBkBrush.CreateSolidBrush(mBkColor);
    mBlinkBrush[0].CreateSolidBrush(mBlinkBk[0]);
    mBlinkBrush[1].CreateSolidBrush(mBlinkBk[1]);
}

void CColorStatic::SetTextColor(COLORREF color)
{
    mTextColor = color == kSystemColor ? GetSysColor(COLOR_BTNTEXT) : color;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CColorStatic::SetBkColor(COLORREF color)
{
    mBkColor = color == kSystemColor ? GetSysColor(COLOR_BTNFACE) : color;
    Renew(mBkBrush, mBkColor);
    if (m_hWnd)
        Invalidate(TRUE);
}

void CColorStatic::SetBlinkTextColors(COLORREF first, COLORREF second)
{
    mBlinkText[0] = first;
    mBlinkText[1] = second;
}

void CColorStatic::SetBlinkBkColors(COLORREF first, COLORREF second)
{
    mBlinkBk[0] = first;
    mBlinkBk[1] = second;
    Renew(mBlinkBrush[0], first);
    Renew(mBlinkBrush[1], second);
    if (m_hWnd)
        Invalidate(TRUE);
}

// Rates 0, 1 and 2 are read as codes, so 1 gives 1000 ms, while 250 gives 250 ms.
UINT CColorStatic::PeriodOf(UINT rate)
{
    switch (rate) {
    case kBlinkSlow:
        return 2000;
    case kBlinkMedium:
        return 1000;
    case kBlinkFast:
        return 500;
    default:
        return rate;
    }
}

void CColorStatic::Restart(UINT rate)
{
    if (mTimerId != 0 && m_hWnd)
        KillTimer(mTimerId);
    mTimerId = 0;
    // Without a window only the mode is kept; the blink must be started again once the window
    // exists.
    if ((mTextBlink == 1 || mBkBlink == 1) && m_hWnd)
        mTimerId = SetTimer(kBlinkTimerId, PeriodOf(rate), nullptr);
}

// Stopping the text leaves mBkBlink as it was, so a blinking background holds its current phase
// until a start call with mode 1 sets the timer again.
void CColorStatic::StartTextBlink(int mode, UINT rate)
{
    mTextPhase = 0;
    mTextBlink = mode;
    // Only a blinking part keeps the timer running: starting mode 0 stops it for both.
    if (mTimerId != 0 && m_hWnd)
        KillTimer(mTimerId);
    mTimerId = 0;
    if (mode == 1)
        Restart(rate);
}

void CColorStatic::StartBkBlink(int mode, UINT rate)
{
    mBkPhase = 0;
    mBkBlink = mode;
    if (mTimerId != 0 && m_hWnd)
        KillTimer(mTimerId);
    mTimerId = 0;
    if (mode == 1)
        Restart(rate);
}

void CColorStatic::EnableNotify(CWnd* window, UINT message)
{
    mNotifyWindow = window;
    mNotifyMessage = message;
}

COLORREF CColorStatic::GetDrawTextColor() const
{
    return mTextBlink == 1 ? mBlinkText[mTextPhase] : mTextColor;
}

COLORREF CColorStatic::GetDrawBkColor() const
{
    return mBkBlink == 1 ? mBlinkBk[mBkPhase] : mBkColor;
}

HBRUSH CColorStatic::CtlColor(CDC* dc, UINT)
{
    if (dc) {
        dc->SetTextColor(GetDrawTextColor());
        dc->SetBkColor(GetDrawBkColor());
    }
    return static_cast<HBRUSH>(mBkBlink == 1 ? mBlinkBrush[mBkPhase].m_hObject
                                             : mBkBrush.m_hObject);
}

void CColorStatic::OnTimer(UINT_PTR id)
{
    if (id != mTimerId || mTimerId == 0) {
        Default();
        return;
    }
    if (mTextBlink == 1)
        mTextPhase ^= 1;
    if (mBkBlink == 1)
        mBkPhase ^= 1;
    if (mTextBlink != 1 && mBkBlink != 1)
        return;
    Invalidate(TRUE);
    // With one part blinking, its phase runs 1, 0, 1, 0, so the message goes out on every second
    // tick. With both blinking in opposite phases it goes out on every tick.
    if (mNotifyWindow && mNotifyWindow->m_hWnd && (mTextPhase == 1 || mBkPhase == 1))
        ::PostMessageA(mNotifyWindow->m_hWnd, mNotifyMessage, static_cast<WPARAM>(GetDlgCtrlID()),
                       0);
}

void CColorStatic::OnDestroy()
{
    Default();
    if (mTimerId != 0)
        KillTimer(mTimerId);
    mTimerId = 0;
    mBkBrush.DeleteObject();
    mBlinkBrush[0].DeleteObject();
    mBlinkBrush[1].DeleteObject();
}
