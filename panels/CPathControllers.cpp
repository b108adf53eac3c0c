/*
 * Carries a path both ways between an entry field and a CPersistFile. A committed entry or a
 * chooser result goes through EnterFilePath into the file, and the file's change message brings
 * the stored path back through ReflectFilePath. The directory and file controllers differ mainly
 * in how they enter a path and which chooser they open. Field and file are borrowed and listened
 * to, and are forgotten once they announce their destruction.
 */
#include "panels/CPathControllers.h"

#include "appkit/CDirectoryPrompter.h"
#include "appkit/CFilePrompter.h"
#include "appkit/CRegistry.h"
#include "appkit/UFilePrompterTypes.h"
#include "appkit/UShellUtils.h"
#include "core/UStringBuffer.h"
#include "panels/UControllerUtils.h"

void CPathController::SetPathControls(CEntryField* field, CButton* browse)
{
    // Listening to the field is what brings msgEntryCommitted to ListenToMessage; the button is
    // merely stored for enabling.
    UControllerUtils::Swap(this, mField, field);
    mBrowse = browse;
}

void CPathController::SetPathFile(CPersistFile* file)
{
    if (UControllerUtils::Swap(this, mFile, file))
        Refresh();
}

void CPathController::ReflectFilePath()
{
    if (mFile)
        UControllerUtils::SetText(mField, mFile->GetFilePath());
}

void CPathController::PromptFolder()
{
    if (!mFile || !mField || !mField->m_hWnd)
        return;
    CDirectoryPrompter prompter;
    // A cancelled chooser leaves both the field and the file untouched.
    if (!(mOpenFile ? prompter.PromptOpen() : prompter.PromptSaveAs()))
        return;
    // The choice is put in the field and read back by EnterFilePath, so it gets the same treatment
    // as a typed path.
    mField->SetWindowText(prompter.GetPath());
    EnterFilePath();
}

void CPathController::EnablePathControls(bool enable)
{
    UControllerUtils::Enable(mField, enable);
    UControllerUtils::Enable(mBrowse, enable);
}

bool CPathController::Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2)
{
    if (what == msgPersistFilePathChanged) {
        ReflectFilePath();
        return true;
    }
    return CObjectController::Respond(what, sender, value1, value2);
}

bool CPathController::ListenToMessage(LONG message, const void* data1, const void* data2)
{
    if (message == msgBroadcasterDestroyed) {
        // The same message reports the end of either object, so both pointers are checked against
        // data1.
        UControllerUtils::ForgetDestroyed(data1, mFile);
        UControllerUtils::ForgetDestroyed(data1, mField);
        return CListener::ListenToMessage(message, data1, data2);
    }
    if (message == msgEntryCommitted && mField && mField->IsSender(data1)) {
        EnterFilePath();
        return true;
    }
    return CListener::ListenToMessage(message, data1, data2);
}

void CDirectoryPathController::SetControls(CEntryField* field, CButton* browse, CButton* explore)
{
    SetPathControls(field, browse);
    mExplore = explore;
}

void CDirectoryPathController::EnterFilePath()
{
    if (!mFile || !mField || !mField->m_hWnd)
        return;
    CString path = UControllerUtils::GetText(mField);
    // "a/b" becomes "a/b/", while "a/b/" and an empty text stay as they are. The empty test comes
    // first because the index would otherwise be -1.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path += '/';
    mFile->SetFilePath(path);
    // Done whatever SetFilePath returned, so the field shows the path the file really holds, added
    // slash included.
    ReflectFilePath();
}

void CDirectoryPathController::BrowseDirectory()
{
    if (mFile)
        UShellUtils::Open(mFile->GetFilePath());
}

void CDirectoryPathController::Enable()
{
    EnablePathControls(true);
    UControllerUtils::Enable(mExplore, true);
    Refresh();
}

void CDirectoryPathController::Disable()
{
    EnablePathControls(false);
    UControllerUtils::Enable(mExplore, false);
}

void CFilePathController::EnterFilePath()
{
    // The path is set inside the condition, after the checks for a file and a live field. If the
    // file refuses it, the field goes back to the stored path.
    if (mFile && mField && mField->m_hWnd && !mFile->SetFilePath(UControllerUtils::GetText(mField)))
        ReflectFilePath();
}

void CFilePathController::PromptFilePath()
{
    if (mIsDirectory) {
        PromptFolder();
        return;
    }
    if (!mFile || !mField || !mField->m_hWnd)
        return;
    // The last file type chosen lives under the application's key while the chooser is open.
    CRegistry lastType("Open", "File Type");
    // Holds the address of lastType, which is declared first and therefore outlives the prompter.
    CFilePrompter prompter(&lastType);
    FillPrompter(prompter);
    prompter.SetDefault(mFile->GetFilePath());
    const bool chosen = mOpenFile ? prompter.PromptOpen(false) : prompter.PromptSaveAs();
    if (!chosen || prompter.GetSelectedCount() < 1)
        return;
    CString extension;
    mField->SetWindowText(prompter.GetFile(0, extension));
    EnterFilePath();
}

void CFilePathController::FillPrompter(CFilePrompter& prompter)
{
    // Saving preselects by the splitter type of mMediaInfo, or by 1 when there is none.
    if (mOpenFile)
        UFilePrompterTypes::FillOpenPrompter(&prompter, mMediaType, mMediaType);
    else
        UFilePrompterTypes::FillSavePrompter(
            &prompter, mMediaType,
            mMediaInfo ? static_cast<LONG>(mMediaInfo->GetSplitterType()) : 1);
}

void CFilePathController::OpenFile()
{
    if (mFile)
        UShellUtils::Open(mFile->GetFilePath());
}

void CFilePathController::OpenFolder()
{
    if (mFile)
        UShellUtils::Open(mFile->GetPathOnly());
}

void CFilePathController::Enable()
{
    EnablePathControls(true);
    Refresh();
}

void CFilePathController::Disable() { EnablePathControls(false); }

// Sets ok to false for an empty name but never to true, so the caller must initialise it. Without
// a file, ok is left alone and the text is empty.
char* CFilePathController::GetText(bool& ok)
{
    if (!mFile)
        return UStringBuffer::Text("");
    const CString name = mFile->GetFileNameOnly();
    if (name.IsEmpty())
        ok = false;
    return UStringBuffer::Text(name);
}
