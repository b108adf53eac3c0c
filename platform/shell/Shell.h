#pragma once
// The shell functions of the platform, over Qt: opening a document, folder or web address with
// the desktop's program, the folder chooser, and the handles of dropped files.
//
// ShellExecuteA opens only http and https addresses and existing regular files and folders;
// it never runs a program (executable files, launcher files and parameters are refused).
// The folder chooser asks the platform's modal hook first (EModalKind::FolderChooser) and
// otherwise shows a Qt folder dialog when a QApplication runs on the calling thread.
// A drop handle holds a copy of the dropped paths; the window layer makes one with
// KtCreateDropHandle, and DragFinish frees it. All functions may be called on any thread except
// that opening and the real folder dialog need the QApplication's thread.
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

// ShellExecute's results: greater than 32 on success.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int kShellExecuteSuccess = 42;

// target: an http/https address, or the path of an existing file or folder. operation: null or
// "open". parameters must be null or empty. Returns a value above 32 when the desktop took it.
HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* target,
                        const char* parameters, const char* directory, int showCommand);

// What ShellExecuteA hands to the desktop: an address ("https://..." or "file:///...").
// Answer true when it was opened. Tests set one so that nothing is launched; an empty handler
// restores the desktop's. Returns the previous handler.
using ShellOpenHandler = std::function<bool(const std::string& url)>;
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

// The folder chooser. An item list names one chosen folder; the caller frees it with ILFree.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NONEWFOLDERBUTTON = 0x0200;
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
// Sent by the callback to the chooser: wParam TRUE and lParam the path text to start in.
constexpr UINT BFFM_SETSELECTIONA = 0x0466;

struct BROWSEINFOA {
    HWND hwndOwner = nullptr;
    LPCITEMIDLIST pidlRoot = nullptr; // ignored: the chooser starts at the file system's root
    char* pszDisplayName = nullptr;   // caller's buffer of MAX_PATH chars, or null
    const char* lpszTitle = nullptr;
    UINT ulFlags = 0;
    // Called once with BFFM_INITIALIZED and a window that takes BFFM_SETSELECTIONA (the
    // folder to start in); other messages are not sent.
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};
using LPBROWSEINFOA = BROWSEINFOA*;

// Null when cancelled. The modal hook's request carries the starting folder (set by the
// callback) in paths. pszDisplayName receives the folder's own name, cut to fit MAX_PATH.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);
// path: a buffer of MAX_PATH chars; FALSE (and an empty text) when the path does not fit.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, char* path);
// The same into a buffer of size chars.
BOOL SHGetPathFromIDListEx(LPCITEMIDLIST list, char* path, DWORD size, int flags);
// The whole path, however long; empty for a null list.
std::string KtGetPathFromIDList(LPCITEMIDLIST list);
void ILFree(LPITEMIDLIST list);

// Dropped files. index 0xFFFFFFFF gives the count; otherwise the length of that path (without
// the zero) when buffer is null, else the number of chars copied (the copy is cut to size - 1
// and terminated). 0 for an unknown handle or index.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
// Frees the handle; harmless on null or an unknown handle.
void DragFinish(HDROP drop);
// A drop handle for these paths; the receiver of WM_DROPFILES (or its default procedure) frees
// it with DragFinish.
HDROP KtCreateDropHandle(const std::vector<std::string>& paths);
