#pragma once
// CColorStatic: a static text with its own text and background colours, either of which can
// blink between two colours on the control's one window timer. On every tick where a blink
// phase is 1 it can post a notify message to a window. User-interface thread.
#include "platform/mfc/CControls.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/user/UserTypes.h"

class CColorStatic : public CStatic {
public:
    static constexpr UINT_PTR kBlinkTimerId = 1;
    // Blink rate codes; any other rate is a period in milliseconds.
    static constexpr UINT kBlinkSlow = 0, kBlinkMedium = 1, kBlinkFast = 2;

    CColorStatic();
    ~CColorStatic() override = default;

    // -1 restores the system colour (COLOR_BTNTEXT, COLOR_BTNFACE).
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return mTextColor; }
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return mBkColor; }
    void SetBlinkTextColors(COLORREF first, COLORREF second);
    void SetBlinkBkColors(COLORREF first, COLORREF second);
    // mode 1 blinks, 0 stops; either restarts or stops the one timer for both parts.
    void StartTextBlink(int mode, UINT rate);
    void StartBkBlink(int mode, UINT rate);
    // A null window turns notification off.
    void EnableNotify(CWnd* window, UINT message);
    static int GetVersionI() { return 10; }
    static const char* GetVersionC() { return "1.0"; }

    // The timer's period for a rate.
    static UINT PeriodOf(UINT rate);
    UINT_PTR GetTimerId() const { return mTimerId; }
    int GetTextPhase() const { return mTextPhase; }
    int GetBkPhase() const { return mBkPhase; }
    // The colours the next paint uses.
    COLORREF GetDrawTextColor() const;
    COLORREF GetDrawBkColor() const;

protected:
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Restart(UINT rate);

    UINT_PTR mTimerId = 0;
    COLORREF mTextColor;
    COLORREF mBlinkText[2];
    int mTextBlink = 0;
    int mTextPhase = 0;
    COLORREF mBkColor;
    COLORREF mBlinkBk[2];
    int mBkBlink = 0;
    int mBkPhase = 0;
    CBrush mBkBrush;
    CBrush mBlinkBrush[2];
    CWnd* mNotifyWindow = nullptr; // borrowed
    UINT mNotifyMessage = 1024;
};
