// The application object, the user-interface thread's loop and the profile settings.
#include "platform/mfc/CWinApp.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/user/Gdi.h"
#include "platform/user/Resources.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Profile.h"
#include "platform/win32/Registry.h"
#include "platform/win32/UserFolder.h"

// Runs a program from start-up to exit code and stores its settings. Constructing a CWinApp
// registers it in gApp; AfxWinMain then fills in the start-up values, calls InitInstance and
// enters Run, whose loop alternates OnIdle with PumpMessage until WM_QUIT. The Afx functions find
// their objects through gApp and the per-thread tThread, so the application object must exist
// before AfxWinMain is called. Each profile call looks at m_pszRegistryKey to choose between
// registry and INI file, so set the key before the first read or write.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {
// Process-wide, set by the first CWinApp constructor and cleared by that same object's destructor.
std::atomic<CWinApp*> gApp{nullptr};
// Null means no override, in which case resources come from the instance handle.
std::atomic<HINSTANCE> gResourceHandle{nullptr};
// Set by CWinThread::Run, so it is still null on a thread whose loop has not started.
thread_local CWinThread* tThread = nullptr;
} // namespace

CWinApp* AfxGetApp() { return gApp.load(); }

CWinThread* AfxGetThread()
{
    if (tThread != nullptr)
        return tThread;
    CWinApp* app = AfxGetApp();
    // Covers the time before Run, such as InitInstance, when tThread is unset. The thread check
    // keeps other threads from being handed the application object.
    return app != nullptr && app->m_nThreadID == GetCurrentThreadIdForWindows() ? app : nullptr;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread != nullptr ? thread->GetMainWnd() : nullptr;
}

// Until AfxWinMain has stored m_hInstance, the handle of the process's executable stands in for
// it.
HINSTANCE AfxGetInstanceHandle()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_hInstance != nullptr
               ? app->m_hInstance
               : reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr));
}

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE handle = gResourceHandle.load();
    return handle != nullptr ? handle : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) { gResourceHandle.store(hInstResource); }

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE module = ::FindResourceModule(lpszName, lpszType);
    return module != nullptr ? module : AfxGetResourceHandle();
}

LPCTSTR AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
}

// The help identifier is unnamed because it is not used here. A null text is shown as an empty
// one, and without a main window on the calling thread the box has no owner.
int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWnd* main = AfxGetMainWnd();
    HWND owner = main != nullptr ? main->m_hWnd : nullptr;
    // An icon is chosen only when the caller gave none: MB_YESNO (0x04) becomes 0x24 with
    // MB_ICONQUESTION, MB_OK gets the exclamation mark, and MB_RETRYCANCEL stays without an icon.
    if ((nType & MB_ICONMASK) == 0) {
        const UINT buttons = nType & MB_TYPEMASK;
        nType |= (buttons == MB_OK || buttons == MB_OKCANCEL)         ? MB_ICONEXCLAMATION
                 : (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION
                                                                      : 0;
    }
    return ::MessageBoxA(owner, lpszText != nullptr ? lpszText : "", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    const std::string text = LoadResourceString(AfxGetResourceHandle(), nIDPrompt);
    return AfxMessageBox(text.c_str(), nType,
                         nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

// ---- thread ----

CWinThread::CWinThread() : m_nThreadID(GetCurrentThreadIdForWindows()) {}

CWinThread::~CWinThread()
{
    // A thread object that never ran, or ran on another thread, leaves this thread's pointer
    // alone.
    if (tThread == this)
        tThread = nullptr;
}

// The base answers FALSE, whereas CWinApp's override answers TRUE so that a plain application goes
// on to Run.
BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return m_nExitCode; }
CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

// TRUE means the message was consumed and must not be dispatched. A message without a window skips
// both loops and answers FALSE.
BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // Each window from the target up to the main window may take the message.
    HWND stop = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    // Windows with tool tips of their own follow the mouse over themselves and their children.
    if (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) {
        // A separate walk before the translating one, so tool tips see the mouse message even if a
        // window then consumes it.
        for (HWND hwnd = pMsg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
            if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
                wnd != nullptr && wnd->IsToolTipsEnabled())
                wnd->FilterToolTipMessage(pMsg);
            // Tested after the window had its turn, so the main window is included. With no main
            // window the walk goes on until GetParent answers null.
            if (hwnd == stop)
                break;
        }
    }
    for (HWND hwnd = pMsg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        // Handles without a permanent CWnd are passed over, but their parents are still asked.
        if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
            wnd != nullptr && wnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hwnd == stop)
            break;
    }
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    // GetMessageA answers 0 for WM_QUIT, whose wParam is the value given to PostQuitMessage.
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) {
        m_nExitCode = static_cast<int>(m_msgCur.wParam);
        return FALSE;
    }
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Mouse moves and the timer of the caret do not restart idle processing.
    return pMsg->message != WM_MOUSEMOVE && pMsg->message != 0x0118 /* WM_SYSTIMER */ &&
           pMsg->message != WM_NULL;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* main = GetMainWnd();
        // A hidden or destroyed main window has no command interface worth updating.
        if (main != nullptr && ::IsWindow(main->m_hWnd) && ::IsWindowVisible(main->m_hWnd)) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            // The descendants call does not reach the main window itself, hence the separate send
            // before it.
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        return TRUE;
    }
    if (lCount == 1) {
        // Temporary wrappers end here, so a pointer to one must not be kept from one message to
        // the next.
        CWnd::DeleteTempMap();
        CDC::DeleteTempMap();
        CGdiObject::DeleteTempMap();
    }
    return FALSE;
}

// With an empty queue, OnIdle(0) answers TRUE and OnIdle(1) FALSE; idle is then off and
// PumpMessage blocks until a message comes. An override that keeps answering TRUE is called
// repeatedly while the queue stays empty.
int CWinThread::Run()
{
    tThread = this;
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        MSG peek;
        // Peeking without removal leaves the message for PumpMessage to fetch.
        while (idle && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // m_msgCur still holds the message just pumped. A mouse move leaves idle off, so
            // moving the mouse does not set off a round of updates.
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// ---- application ----

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    CWinApp* expected = nullptr;
    // The exchange succeeds only while gApp is null; a later application object leaves it
    // unchanged.
    gApp.compare_exchange_strong(expected, this); // the first application object is the process's
    // Reduces the path to a bare name: "/apps/viewer.exe" becomes "viewer". A dot in first place
    // is kept, so ".viewer" is not emptied.
    std::string exe = GetModuleFileNameText(nullptr);
    const size_t slash = exe.find_last_of('/');
    if (slash != std::string::npos)
        exe.erase(0, slash + 1);
    const size_t dot = exe.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        exe.erase(dot);
    SetOwnedText(m_pszExeName, exe.c_str());
    SetOwnedText(m_pszAppName, lpszAppName != nullptr ? lpszAppName : exe.c_str());
    SetOwnedText(m_pszProfileName, m_pszAppName);
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    // Clears the global only if it still points to this object, so destroying a second one does
    // not unregister the first.
    gApp.compare_exchange_strong(self, nullptr);
    for (LPCTSTR* field : {&m_pszAppName, &m_pszExeName, &m_pszRegistryKey, &m_pszProfileName})
        SetOwnedText(*field, nullptr);
}

// Replaces an owned string by a fresh copy, or by null. The old copy is freed first, so text must
// not point into it. Anything else assigned to these fields must come from new char[], because
// delete[] is used on it.
void CWinApp::SetOwnedText(LPCTSTR& field, const char* text)
{
    delete[] field;
    field = nullptr;
    if (text != nullptr) {
        const size_t length = std::strlen(text);
        char* copy = new char[length + 1];
        std::memcpy(copy, text, length + 1);
        field = copy;
    }
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::OnAppExit()
{
    // WM_CLOSE lets the window's own handler decide, for instance to ask about unsaved work; the
    // loop itself ends only on WM_QUIT.
    if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd))
        m_pMainWnd->SendMessage(WM_CLOSE);
}

int CWinApp::ExitInstance() { return m_nExitCode; }

int CWinApp::Run()
{
    // The queued WM_QUIT makes the loop return through ExitInstance at once, where it would
    // otherwise wait for messages with no window to close.
    if (m_pMainWnd == nullptr)
        ::PostQuitMessage(0); // nothing to run for
    return CWinThread::Run();
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    // Recorded again because the object may have been constructed on another thread; AfxGetThread
    // relies on it during InitInstance.
    app->m_nThreadID = GetCurrentThreadIdForWindows();
    if (!app->InitInstance()) {
        if (app->m_pMainWnd != nullptr && ::IsWindow(app->m_pMainWnd->m_hWnd))
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

// ---- profile settings ----

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    // A null key leaves the field null, which sends the profile calls back to the INI file. The
    // profile name returns to the application's name, so a custom one must be set afterwards.
    SetOwnedText(m_pszRegistryKey, lpszRegistryKey);
    SetOwnedText(m_pszProfileName, m_pszAppName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    const std::string key = LoadResourceString(AfxGetResourceHandle(), nIDRegistryKey);
    SetRegistryKey(key.c_str());
}

CString CWinApp::GetProfileFilePath() const
{
    std::string name = m_pszProfileName != nullptr ? m_pszProfileName : "";
    // A name with a slash is taken as a complete path and gets no ".ini"; "viewer" becomes
    // "viewer.ini" in the user's folder.
    if (name.find('/') == std::string::npos) {
        name += ".ini";
        name = GetUserFilePath(name.c_str());
    }
    return CString(name.c_str());
}

// HKEY_CURRENT_USER\Software\<key>\<profile>\<section>; caller closes it. Null when missing.
HKEY CWinApp::OpenSectionKey(LPCTSTR lpszSection, bool create)
{
    // Null also stands for a missing section name, which readers turn into their default and
    // writers into FALSE. With key "Vendor", profile "viewer" and section "Window" the path is
    // Software\Vendor\viewer\Window.
    if (m_pszRegistryKey == nullptr || lpszSection == nullptr)
        return nullptr;
    std::string path = "Software\\";
    path += m_pszRegistryKey;
    path += "\\";
    path += m_pszProfileName != nullptr ? m_pszProfileName : "";
    path += "\\";
    path += lpszSection;
    HKEY key = nullptr;
    const LSTATUS status =
        create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
               : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return status == ERROR_SUCCESS ? key : nullptr;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    const CString fallback(lpszDefault);
    // A null entry would otherwise mean the key's default value in the registry, or a list of
    // entry names in an INI file.
    if (lpszEntry == nullptr)
        return fallback;
    if (m_pszRegistryKey != nullptr) {
        HKEY key = OpenSectionKey(lpszSection, false);
        if (key == nullptr)
            return fallback;
        DWORD type = 0;
        DWORD size = 0;
        CString value = fallback;
        // The first query asks only for size and type; values other than REG_SZ keep the fallback.
        // If the value grows before the second query, that query fails and the fallback stays too.
        if (RegQueryValueExA(key, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            std::string data(size, '\0');
            if (RegQueryValueExA(key, lpszEntry, nullptr, &type,
                                 reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS) {
                // The value may have shrunk between the two queries.
                data.resize(std::min<size_t>(size, data.size()));
                value = CString(data.c_str()); // up to the stored terminator
            }
        }
        RegCloseKey(key);
        return value;
    }
    // The INI file: grow the buffer until the value fits.
    const CString file = GetProfileFilePath();
    std::string buffer(256, '\0');
    for (;;) {
        const DWORD got = GetPrivateProfileStringA(
            lpszSection, lpszEntry, lpszDefault != nullptr ? lpszDefault : "", buffer.data(),
            static_cast<DWORD>(buffer.size()), file);
        // A cut value fills all but the terminator: 255 of 256 gives 256 < 256, which is false, so
        // the buffer doubles to 512 and the file is read again.
        if (got + 1 < buffer.size())
            return CString(buffer.c_str(), static_cast<int>(got));
        buffer.assign(buffer.size() * 2, '\0');
    }
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (lpszSection == nullptr)
        return FALSE;
    if (m_pszRegistryKey != nullptr) {
        if (lpszEntry == nullptr) {
            // A null entry deletes the section.
            std::string path = std::string("Software\\") + m_pszRegistryKey + "\\" +
                               (m_pszProfileName != nullptr ? m_pszProfileName : "") + "\\" +
                               lpszSection;
            const LSTATUS status = RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
            if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
                RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
            return TRUE;
        }
        HKEY key = OpenSectionKey(lpszSection, true);
        if (key == nullptr)
            return FALSE;
        LSTATUS status;
        // A null value deletes the entry, as WritePrivateProfileStringA does in the INI branch.
        if (lpszValue == nullptr)
            status = RegDeleteValueA(key, lpszEntry);
        else
            status =
                RegSetValueExA(key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                               static_cast<DWORD>(std::strlen(lpszValue) + 1));
        RegCloseKey(key);
        // Deleting an entry that was not there counts as success.
        return status == ERROR_SUCCESS || (lpszValue == nullptr && status == ERROR_FILE_NOT_FOUND);
    }
    return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, GetProfileFilePath());
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (lpszEntry == nullptr)
        return static_cast<UINT>(nDefault);
    if (m_pszRegistryKey != nullptr) {
        HKEY key = OpenSectionKey(lpszSection, false);
        if (key == nullptr)
            return static_cast<UINT>(nDefault);
        DWORD type = 0;
        DWORD value = 0;
        DWORD size = sizeof(value);
        const LSTATUS status = RegQueryValueExA(key, lpszEntry, nullptr, &type,
                                                reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        // A value of another type or size gives the default. A negative number comes back as its
        // 32-bit pattern: -1 reads as 4294967295 until cast to int.
        return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value)
                   ? value
                   : static_cast<UINT>(nDefault);
    }
    return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, GetProfileFilePath());
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    // A null entry must stop here, because WritePrivateProfileStringA would take it as an order to
    // delete the whole section.
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    if (m_pszRegistryKey != nullptr) {
        HKEY key = OpenSectionKey(lpszSection, true);
        if (key == nullptr)
            return FALSE;
        const DWORD value = static_cast<DWORD>(nValue);
        const LSTATUS status = RegSetValueExA(key, lpszEntry, 0, REG_DWORD,
                                              reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
        return status == ERROR_SUCCESS;
    }
    return WritePrivateProfileStringA(lpszSection, lpszEntry, std::to_string(nValue).c_str(),
                                      GetProfileFilePath());
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    // The numeric identifier names the cursor group, so the module is searched by the group type,
    // not by that of a single image.
    return LoadResourceCursor(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    // The null instance selects the system's predefined cursors, such as IDC_WAIT.
    return ::LoadCursorA(nullptr, lpszCursorName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    LPCSTR name = MAKEINTRESOURCEA(nIDResource);
    return LoadResourceIcon(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const
{
    return ::LoadIconA(nullptr, lpszIconName);
}
