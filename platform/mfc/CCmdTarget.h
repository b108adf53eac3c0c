#pragma once
// CCmdTarget: the base of everything that has a message map. OnCmdMsg finds and calls the
// handler of a command, command update or notification in the class's map and its bases'.
// CCmdUI: what an update handler sees of one menu item, tool button or status pane.
// Both are used on the thread that owns the window they serve.
#include "platform/mfc/CObject.h"
#include "platform/mfc/MessageMap.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // nCode: CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra a CCmdUI*), a control's WM_COMMAND code,
    // or MAKELONG(code, message) for WM_NOTIFY and reflected messages (pExtra an AFX_NOTIFY*).
    // With pHandlerInfo set, only tells whether a handler exists (and fills it). TRUE: handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Finds the entry for a window message (nID and code 0) in the map chain, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const char* lpszText);

    // Asks target for the update; with bDisableIfNoHandler, an item whose command has no
    // handler is disabled. TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    HMENU m_hMenu = nullptr;  // the menu of a menu item
    CWnd* m_pOther = nullptr; // the bar or window of a tool button or pane; borrowed
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;

    // What the last Enable/SetCheck/SetText set, for the bars that read it back.
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bCheckChanged = FALSE;
    BOOL m_bTextChanged = FALSE;
    const char* m_pszText = nullptr; // borrowed; valid during the update call only
};
