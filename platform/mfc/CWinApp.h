#pragma once
// CWinThread and CWinApp: the user-interface thread's message loop with idle processing, and
// the application object (one per process) with its start-up, registry key and profile
// settings. The profile settings live under HKEY_CURRENT_USER\Software\<registry key>\<profile
// name>\<section> once SetRegistryKey was called, else in the INI file "<profile name>.ini" in
// the user's folder. Numbers are stored as REG_DWORD or as C-locale text. The application is
// driven from the thread that made it.
#include "platform/mfc/AfxCommandIds.h"
#include "platform/mfc/CWnd.h"
#include "platform/user/Gdi.h"

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread();
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr; // borrowed; the thread's main window
    BOOL m_bAutoDelete = FALSE;
    DWORD m_nThreadID = 0;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: idle work while the queue is empty, then messages until WM_QUIT;
    // returns ExitInstance's result.
    virtual int Run();
    // lCount counts the idle calls since the last message: 0 updates the main window's command
    // user interface, 1 frees the thread's temporary objects. TRUE asks for more idle calls.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage(); // FALSE on WM_QUIT
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd();
    int m_nExitCode = 0;

protected:
    MSG m_msgCur{};
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = nullptr; // owned copies, released with the application
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;

    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey); // the text of a string resource
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // The INI file used when no registry key is set.
    CString GetProfileFilePath() const;

    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    // Kept for the program's start-up; 3D controls are the platform's only look.
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }

protected:
    void OnAppExit(); // ID_APP_EXIT: closes the main window
    DECLARE_MESSAGE_MAP()

private:
    void SetOwnedText(LPCTSTR& field, const char* text);
    HKEY OpenSectionKey(LPCTSTR lpszSection, bool create);
};

// Kept for the program's start-up: there are no ActiveX controls to contain.
inline void AfxEnableControlContainer() {}

CWinApp* AfxGetApp();
CWinThread* AfxGetThread(); // the calling thread's CWinThread (the application on its thread)
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// The module holding a resource along the chain (the resource handle when none holds it).
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
LPCTSTR AfxGetAppName();
// Initialises the application object and runs it: InitInstance, then Run (or, when
// InitInstance fails, the main window is destroyed and ExitInstance's result returned).
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// A message box owned by the main window, captioned with the application's name, through the
// platform's message box (so the modal hook answers it). The button pressed.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
