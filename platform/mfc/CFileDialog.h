#pragma once
// CFileDialog: the open and save file choosers. DoModal asks the modal hook first
// (EModalKind::FileOpen / FileSave, filter as "desc|pattern|...", the paths chosen coming back
// in the request); without an answerer, Qt's file dialog runs. The chosen paths are kept whole
// in the object (GetPathName, GetNextPathName), whatever their length; m_ofn.lpstrFile receives
// them in the Win32 layout only when they fit in nMaxFile (else it is left empty). UI thread.
#include <string>
#include <vector>

#include "platform/mfc/CWnd.h"

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // "desc\0pattern\0...\0\0"; patterns separated by ';'
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1-based; 0: the first
    LPSTR lpstrFile;    // in: the initial name; out: the choice (see CFileDialog)
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
};
using OPENFILENAME = OPENFILENAMEA;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

class CFileDialog : public CObject {
    DECLARE_DYNAMIC(CFileDialog)

public:
    // lpszFilter in MFC's form: "desc|pattern|desc|pattern||" ('|' ends each part).
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                         LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    ~CFileDialog() override = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with a choice, IDCANCEL without.
    virtual INT_PTR DoModal();
    CString GetPathName() const;  // the first path chosen
    CString GetFileName() const;  // its last component
    CString GetFileExt() const;   // its extension without the dot
    CString GetFileTitle() const; // its last component without the extension
    CString GetFolderPath() const;
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const; // pos becomes null after the last
    const std::vector<std::string>& GetPaths() const { return m_paths; }

    OPENFILENAME m_ofn{};
    BOOL m_bOpenFileDialog;

private:
    // The Win32 filter ("a\0b\0\0") as the hook's "a|b" and as pairs.
    std::vector<std::pair<std::string, std::string>> FilterPairs() const;
    void StoreResult();
    std::string m_filter; // the Win32 form, owned; m_ofn.lpstrFilter points here by default
    std::string m_defExt;
    std::string m_fileName; // the default buffer of lpstrFile
    std::vector<std::string> m_paths;
    CWnd* m_pParentWnd; // borrowed
};
