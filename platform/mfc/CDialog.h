#pragma once
// CDialog: a dialog from a template of the resource chain, modal (DoModal, through the
// platform's dialog box, so the modal hook answers it) or modeless (Create). OnInitDialog runs
// the data exchange into the controls; OnOK takes it back and ends the dialog. A modeless dialog
// stays until DestroyWindow; a modal one is destroyed when DoModal returns. UI thread only.
#include "platform/mfc/CWnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override = default;

    // Modeless: FALSE when the template is missing or a control could not be made.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    // Modal: the EndDialog result; -1 when the dialog could not be made. Without a parent the
    // owner is the main window.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The dialog's own map; then commands (ids from 0x8000 below the system's 0xF000) go on to
    // the owner window and last to the thread's application object.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr; // MAKEINTRESOURCE(id) or a name; borrowed
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr; // borrowed
    INT_PTR m_nModalResult = -1;

protected:
    DECLARE_MESSAGE_MAP()

private:
    friend INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool m_bModal = false;
};

INT_PTR AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
