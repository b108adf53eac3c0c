#pragma once
// CTooltipButton: a button with its own tooltip; CTooltipWindow: a plain window with one (the
// base of the window picker). Both use UTooltipSupport, so the tooltip behaves alike: the
// tooltip window is made on first use, inactive and 400 pixels wide at most, gets one tool
// (id 1, the owner's client area) on the first text, and sees the owner's mouse messages.
// User-interface thread.
#include "platform/mfc/CCommonControls.h"
#include "platform/mfc/CControls.h"
#include "platform/mfc/CWnd.h"

class UTooltipSupport {
public:
    virtual ~UTooltipSupport() = default;
    static void InitToolTip(CToolTipCtrl& tip, CWnd* owner);
    // Null text changes nothing; later texts replace the one tool's text.
    static void SetTooltipText(CToolTipCtrl& tip, CWnd* owner, const char* text);
    static void ActivateTooltip(CToolTipCtrl& tip, bool activate);
    static void Relay(CToolTipCtrl& tip, CWnd* owner, MSG* msg);
};

class CTooltipButton : public CButton {
public:
    CTooltipButton() = default;
    ~CTooltipButton() override;

    void InitToolTip() { UTooltipSupport::InitToolTip(mTip, this); }
    void SetTooltipText(const char* text) { UTooltipSupport::SetTooltipText(mTip, this, text); }
    void MakeTooltip(const char* text) { SetTooltipText(text); }
    void ActivateTooltip(bool activate) { UTooltipSupport::ActivateTooltip(mTip, activate); }
    CToolTipCtrl& GetToolTip() { return mTip; }
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    CToolTipCtrl mTip;
};

class CTooltipWindow : public CWnd {
public:
    CTooltipWindow() = default;
    // Destroys the tooltip, then the window.
    ~CTooltipWindow() override;

    void InitToolTip() { UTooltipSupport::InitToolTip(mTip, this); }
    void SetTooltipText(const char* text) { UTooltipSupport::SetTooltipText(mTip, this, text); }
    void MakeTooltip(const char* text) { SetTooltipText(text); }
    void ActivateTooltip(bool activate) { UTooltipSupport::ActivateTooltip(mTip, activate); }
    CToolTipCtrl& GetToolTip() { return mTip; }
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    CToolTipCtrl mTip;
};
