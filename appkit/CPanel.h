#pragma once
// CPanel: a part of the user interface laid out as a dialog template and shown inside another
// window (a frame's client area, a tab page, a placeholder). A modeless dialog that is also a
// broadcaster of msgPanelEnableChanged. Enter and Escape never close a panel, and commands it
// does not handle are not passed on to its parent, the frame or the application.
// CPane: a plain child window that clips its children. User-interface thread.
#include "core/CBroadcaster.h"
#include "platform/mfc/CControls.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CRect.h"

constexpr LONG msgExpandPanelExpand = 775340;
constexpr LONG msgExpandPanelCollapse = 775341;
constexpr LONG msgPanelEnableChanged = 775342;

class CTabCtrl;

class CPanel : public CDialog, public CBroadcaster {
public:
    CPanel(UINT templateId, CWnd* parent);
    ~CPanel() override = default;

    virtual bool IsEnabled() { return mEnabled; }
    // Derived panels re-read their data here.
    virtual void Refresh() {}
    // A summary for an enclosing expand panel's caption; ok is set to true.
    virtual CString GetDetailedText(bool& ok);

    // Creates the panel from its template, records its native rectangle, puts it into the
    // window (hidden) and fits it there. False for a null window or a failed creation.
    bool CreateInWindow(CWnd* window);
    bool CreateInWindow(CTabCtrl* tab);
    // Onto the window's whole client rectangle, or the tab control's display area.
    void FitInWindow(CWnd* window);
    void FitInWindow(CTabCtrl* tab);
    CRect& GetNativeRect() { return mNativeRect; }
    // Broadcasts msgPanelEnableChanged when the flag changes; the window is left alone.
    void SetEnable(bool enabled);
    void SetId(UINT id) { mPanelId = id; }
    UINT GetId() const { return mPanelId; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    void DoDataExchange(CDataExchange*) override {}
    void OnKeyUp(UINT, UINT, UINT) { Default(); }
    void OnShowWindow(BOOL, UINT) { Default(); }
    void OnClose() { Default(); }
    void OnDestroy() { CDialog::OnDestroy(); }
    DECLARE_MESSAGE_MAP()

private:
    bool Create(CWnd* window);

    UINT mPanelId;
    CRect mNativeRect;
    bool mEnabled = true;
};

class CPane : public CWnd {
public:
    CPane() = default;
    ~CPane() override = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
