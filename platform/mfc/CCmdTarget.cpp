/*
 * Routes commands through message maps and lets handlers set the state of menu items. OnCmdMsg
 * turns its code into a message and code pair, and FindMessageEntry looks that up from the most
 * derived map to the base. CCmdUI::DoUpdate sends an update through the same route, and the
 * handler answers by calling the CCmdUI setters.
 */
#include "platform/mfc/CCmdTarget.h"

#include "platform/user/Menus.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The null pfnCall ends the table and the null base getter in kMap ends the chain; both walks
    // in FindMessageEntry stop on these.
    static const AFX_MSGMAP_ENTRY kEntries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP kMap = {nullptr, &kEntries[0]};
    return &kMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfnCall != nullptr; ++e)
            if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID)
                return e;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT message = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    // The update code is kept whole. Others may carry a message in the high word: 0x004EFFFE means
    // message 0x004E with code 0xFFFE.
    if (nCode != CN_UPDATE_COMMAND_UI) {
        const UINT packed = static_cast<UINT>(nCode);
        message = HIWORD(packed) != 0 ? HIWORD(packed) : WM_COMMAND;
        code = LOWORD(packed);
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, code, nID);
    if (entry == nullptr)
        return FALSE;
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    AFX_MSGARGS args;
    args.message = message;
    args.nID = nID;
    args.pExtra = pExtra;
    entry->pfnCall(this, args);
    return args.handled;
}

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
    if (m_hMenu != nullptr)
        EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    m_bCheckChanged = TRUE;
    if (m_hMenu != nullptr)
        CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck != 0 ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(const char* lpszText)
{
    m_pszText = lpszText;
    m_bTextChanged = TRUE;
    if (m_hMenu != nullptr) {
        // ModifyMenuA replaces the flags too, so the grayed and checked bits are read first and
        // passed back.
        const UINT state = GetMenuState(m_hMenu, m_nIndex, MF_BYPOSITION);
        ModifyMenuA(m_hMenu, m_nIndex,
                    MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)), m_nID,
                    lpszText != nullptr ? lpszText : "");
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    if (pTarget == nullptr)
        return FALSE;
    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // The update handler made no call to Enable, so the item follows whether a command handler
    // exists. Passing info makes this a query that runs nothing.
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr};
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}
