/*
 * Runs the shell's folder chooser and keeps the path of the folder picked. PromptSaveAs and
 * PromptOpen differ in the create setting alone, which stays changed for later Prompt calls.
 * Prompt hands itself to the chooser as callback data, which is how StartAtDefault reaches the
 * default path.
 */
#include "appkit/CDirectoryPrompter.h"

#include <string>

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/shell/Shell.h"
#include "platform/user/MessageFunctions.h"

namespace {
// Opens the chooser at the prompter's default folder.
int StartAtDefault(HWND chooser, UINT message, LPARAM, LPARAM data)
{
    // The selection can be set once the chooser reports itself ready; TRUE marks the last argument
    // as a path string, not an item list.
    if (message == BFFM_INITIALIZED) {
        auto* prompter = reinterpret_cast<CDirectoryPrompter*>(data);
        SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE,
                     reinterpret_cast<LPARAM>(prompter->GetDefaultPath().GetString()));
    }
    return 0;
}
} // namespace

unsigned int CDirectoryPrompter::GetBrowseFlags() const
{
    unsigned int flags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
    if (!mCreate)
        flags |= BIF_NONEWFOLDERBUTTON;
    return flags;
}

bool CDirectoryPrompter::Prompt()
{
    if (mTitle.IsEmpty())
        mTitle = "Browse...";
    CWnd* main = AfxGetMainWnd();
    char displayName[MAX_PATH] = {0};
    BROWSEINFOA info;
    info.hwndOwner = main ? main->m_hWnd : nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = mTitle;
    info.ulFlags = GetBrowseFlags();
    if (!mDefaultPath.IsEmpty()) {
        info.lpfn = &StartAtDefault;
        info.lParam = reinterpret_cast<LPARAM>(this);
    }
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (!item)
        return false;
    // The whole path, however long: no fixed-size buffer cuts it.
    const std::string path = KtGetPathFromIDList(item);
    // An item without a file-system path leaves the earlier mPath in place, and Prompt still
    // returns true.
    if (!path.empty())
        mPath = path.c_str();
    ILFree(item);
    return true;
}

bool CDirectoryPrompter::PromptSaveAs()
{
    EnableCreate(true);
    return Prompt();
}

bool CDirectoryPrompter::PromptOpen()
{
    EnableCreate(false);
    return Prompt();
}
