#pragma once
// Dialog data exchange: DoDataExchange calls the DDX_ functions, which move values between a
// dialog's controls and its members in the direction m_bSaveAndValidate says. A value that does
// not parse fails the exchange: the user is told (through AfxMessageBox, answerable by the
// modal hook), the control gets the focus, the later exchanges are skipped and UpdateData
// returns FALSE. Numbers are written and read in the C locale. UI thread of the dialog.
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {}
    virtual ~CDataExchange() = default;

    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;         // borrowed; the dialog being exchanged
    BOOL m_bFailed = FALSE;  // a value did not parse; the rest is skipped
    HWND m_hWndLastControl = nullptr;

    // The control of the id (null, and the exchange failed, when there is none).
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
    // Tells the user, focuses the last control and fails the exchange.
    void Fail(const char* prompt = nullptr);
};

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio button of the group that starts at nIDC (-1: none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);

// Prompts of failed exchanges.
extern const char* const kAfxPromptInteger;  // "Please enter an integer."
extern const char* const kAfxPromptUnsigned; // "Please enter a positive integer."
extern const char* const kAfxPromptNumber;   // "Please enter a number."
