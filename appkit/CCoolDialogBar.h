#pragma once
// CCoolDialogBar: a control bar hosting a modeless dialog (or a panel) that docks on any edge of
// a frame with docking enabled, floats in a mini-frame, is dragged by its grip area, hidden by
// its close button, switched between docked and floating by its float button or a double-click,
// and resized by dragging the edge that faces the frame's centre. Its grip area, two caption
// buttons and resize edge are its own non-client area. The hosted dialog is borrowed: whoever
// owns the bar owns the dialog. User-interface thread only.
#include "appkit/CPanel.h"
#include "platform/mfc/CControlBar.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CRect.h"

class CCoolDialogBar : public CControlBar {
public:
    CCoolDialogBar();
    ~CCoolDialogBar() override;

    // Makes the bar (control id 0) and the dialog from its template as the bar's child, and
    // takes the three sizes from the dialog's size. False when the bar cannot be made.
    virtual BOOL Create(CWnd* parent, CDialog* dialog, const char* title, UINT templateId,
                        DWORD style);
    // The same with the panel's own template.
    virtual BOOL Create(CWnd* parent, CPanel* panel, const char* title, DWORD style);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // True when docked on the top or bottom edge.
    bool IsHorz() const;
    const CSize& GetHorizontalSize() const { return mHorizontalSize; }
    const CSize& GetVerticalSize() const { return mVerticalSize; }
    const CSize& GetFloatingSize() const { return mFloatingSize; }
    const CRect& GetEdgeRect() const { return mEdgeRect; }
    const CRect& GetCloseRect() const { return mCloseRect; }
    const CRect& GetFloatRect() const { return mFloatRect; }
    const CRect& GetGripRect() const { return mGripRect; }
    bool IsTracking() const { return mTracking; }

    static constexpr int kMinimumExtent = 32;
    static constexpr int kEdgeWidth = 6;
    static constexpr int kGripWidth = 20;
    static constexpr int kBorder = 3;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void StartTracking();
    void StopTracking(bool accept);
    void OnInvertTracker(const CRect& rect);
    // A client point in window coordinates.
    CPoint& ClientToWnd(CPoint& point) const;
    void DrawGripper(CDC& dc);

private:
    bool IsDocked() const { return (m_dwStyle & CBRS_FLOATING) == 0; }
    // The grip area and the two buttons for a window of that size (window coordinates).
    void LayOutGripper(int width, int height);
    void OnNcCalcSize(RECT* rect);
    void OnNcPaint();
    LRESULT OnNcHitTest(CPoint screen);
    bool OnNcLButtonDown(UINT hit, CPoint screen);
    bool OnNcLButtonDblClk(UINT hit);
    void OnMouseMove(CPoint point);
    void OnWindowPosChanged(const WINDOWPOS* pos);

    COLORREF mHighlight;
    COLORREF mShadow;
    CSize mMinimumSize{kMinimumExtent, kMinimumExtent};
    CSize mHorizontalSize{200, 200};
    CSize mVerticalSize{200, 200};
    CSize mFloatingSize{200, 200};
    CRect mEdgeRect;
    CRect mTracker;
    UINT mDockBarId = 0;
    CPoint mTrackingStart;
    bool mTracking = false;
    bool mInRecalculation = false;
    CRect mFloatRect;
    CRect mCloseRect;
    CRect mGripRect;
    CDialog* mDialog = nullptr; // borrowed
    CBrush mBackground;
    int mFrameBorder = 3;
    int mMinWindowWidth;
    int mMinWindowHeight;
    int mSmallCaption;
};
