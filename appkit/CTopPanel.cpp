/*
 * Connects the file commands to one persistent object and the path it was last loaded from or
 * saved to. Open and Save As ask for a file, store its path and then go through the virtual
 * LoadData and SaveData, which work on the stored path. Listeners are told after New, Open and
 * Save As, but not after a plain Save to a known path.
 */
#include "appkit/CTopPanel.h"

#include "appkit/CFilePrompter.h"
#include "appkit/UPersistUtils.h"
#include "platform/mfc/AfxCommandIds.h"
#include "platform/mfc/MessageMap.h"

// The update handler is empty, so the panel itself sets no enabled or checked state for these
// commands.
BEGIN_MESSAGE_MAP(CTopPanel, CPanel)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateFileCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateFileCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileCommand)
END_MESSAGE_MAP()

CTopPanel::CTopPanel(UINT templateId, CWnd* parent) : CPanel(templateId, parent) {}

void CTopPanel::SetFilter(const char* pattern, const char* description)
{
    mFilterPattern = pattern ? pattern : "";
    mFilterDescription = description ? description : "";
}

void CTopPanel::SaveData()
{
    // A panel whose GetObject returns null writes nothing.
    if (CPersistObject* object = GetObject())
        UPersistUtils::Save(mFilePath, *object);
}

void CTopPanel::LoadData()
{
    if (CPersistObject* object = GetObject())
        UPersistUtils::Load(mFilePath, *object);
}

void CTopPanel::LoadData(const char* path)
{
    // The path must be stored first, because the LoadData without arguments reads it from there.
    // Null becomes an empty path.
    mFilePath = path ? path : "";
    LoadData();
    Refresh();
    Broadcast(msgTopPanelDataChanged, nullptr, nullptr);
}

void CTopPanel::OnFileNew()
{
    if (CPersistObject* object = GetObject())
        object->Clean();
    // Forgetting the path makes the next Save ask for a file instead of overwriting the previous
    // one.
    mFilePath = "";
    Broadcast(msgTopPanelDataChanged, nullptr, nullptr);
}

void CTopPanel::OnFileOpen()
{
    CFilePrompter prompter;
    prompter.AddFilter(mFilterPattern, mFilterDescription);
    if (!prompter.PromptOpen(false))
        return;
    CString extension;
    LoadData(prompter.GetFile(0, extension));
}

void CTopPanel::OnFileSaveAs()
{
    CFilePrompter prompter;
    prompter.AddFilter(mFilterPattern, mFilterDescription);
    if (!prompter.PromptSaveAs())
        return;
    CString extension;
    mFilePath = prompter.GetFile(0, extension);
    SaveData();
    Broadcast(msgTopPanelDataChanged, nullptr, nullptr);
}

void CTopPanel::OnFileSave()
{
    // An empty path means the data has no file yet, as after New, so Save turns into Save As.
    if (!mFilePath.IsEmpty())
        SaveData();
    else
        OnFileSaveAs();
}
