#pragma once
// CFrameWnd: a top-level (or child) frame that owns its control bars' layout, translates its
// accelerators, routes commands (its own map, then the application's) and updates the command
// user interface of its menus and bars when the thread goes idle. Frames delete themselves
// after their window is destroyed (PostNcDestroy), so they are made with new. UI thread only.
#include <string>
#include <vector>

#include "platform/mfc/AfxCommandIds.h"
#include "platform/mfc/CWnd.h"

class CControlBar;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    static const CRect rectDefault; // CW_USEDEFAULT position and size

    // className null: the framework's frame class. lpszMenuName: a menu resource, or null.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, void* pContext = nullptr);
    // The title is the string resource nIDResource (up to its first '\n'); the menu, the
    // accelerators and the icon of the same id are used when they exist.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, void* pContext = nullptr);
    // Places the bars along the edges (top bars from the top down, bottom bars from the bottom
    // up) and gives what is left to the pane AFX_IDW_PANE_FIRST.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // Docking (CDockBar.h): a dock bar along each allowed edge (CBRS_ALIGN_x); a bar docked on
    // the given dock bar (0: the first its docking style allows), or floated in a mini-frame
    // with its top-left corner at the screen point.
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0);
    class CDockBar* GetDockBar(UINT nID) const;
    CControlBar* GetControlBar(UINT nID) const;
    void GetPaneRect(CRect& rect) const; // the client area the bars leave

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override; // deletes the frame
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The status prompt of a command: its string up to the first '\n'.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);

    HACCEL m_hAccelTable = nullptr; // owned when loaded by LoadFrame
    BOOL m_bAutoMenuEnable = TRUE;  // menu items without a handler are disabled
    UINT m_nIDHelp = 0;
    std::vector<CControlBar*> m_listControlBars; // borrowed; bars remove themselves when they go
    std::vector<class CDockBar*> m_dockBars; // owned; made by EnableDocking, deleted with the frame

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; } // the bars and the pane cover the client area
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnInitMenuPopup(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    BOOL OnBarCheck(UINT nID);
    UINT m_nIDTracking = AFX_IDS_IDLEMESSAGE; // the prompt the message pane should show
    UINT m_nIDLastMessage = 0;                // the prompt it shows

    DECLARE_MESSAGE_MAP()

private:
    bool m_bOwnAccel = false;
    std::string m_tipText; // the tool tip text handed out last (TTN_NEEDTEXT points into it)
};
