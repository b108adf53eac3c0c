#include "appkit/UPersistStorage.h"

#include <cstdio>
#include <set>
#include <string>

#include "appkit/CFilePrompter.h"
#include "appkit/CRegistryPersistStorage.h"
#include "appkit/StCrashGuard.h"
#include "platform/win32/UserFolder.h"

namespace {
// Files whose load the crash guard skipped in this run; user-interface thread only.
std::set<std::string>& SkippedFiles()
{
    static std::set<std::string> files;
    return files;
}
} // namespace

bool UPersistStorage::Save(CPersistObject& object, CPersistStorage& storage)
{
    object.Save(storage);
    return true;
}

bool UPersistStorage::Load(CPersistObject& object, CPersistStorage& storage)
{
    object.Load(storage);
    return true;
}

CString UPersistStorage::GetDefaultPath(const char* fileName)
{
    return GetUserFilePath(fileName ? fileName : "").c_str();
}

bool UPersistStorage::DefaultSave(CPersistObject& object, const char* fileName)
{
    const CString path = GetDefaultPath(fileName);
    const std::string key(path.GetString());
    if (SkippedFiles().erase(key) != 0) {
        // The file this run could not load is the user's last list: keep it aside.
        const std::string kept = key + kKeptSuffix;
        std::rename(key.c_str(), kept.c_str());
    }
    CRegistryPersistStorage storage(kSection, path);
    object.Save(storage);
    return true;
}

bool UPersistStorage::DefaultLoad(CPersistObject& object, const char* fileName)
{
    StCrashGuard guard;
    const CString path = GetDefaultPath(fileName);
    if (StCrashGuard::CrashedLastTime()) {
        SkippedFiles().insert(path.GetString());
        return false;
    }
    CRegistryPersistStorage storage(kSection, path);
    if (!storage.HasData())
        return false;
    object.Load(storage);
    return true;
}

namespace {
// A prompter without registry memory holding the one filter of the file kind.
void AddFileFilter(CFilePrompter& prompter, const char* extension, const char* description)
{
    const CString pattern = CString("*.") + (extension ? extension : "");
    prompter.AddFilter(pattern, CString(description ? description : "") + "(" + pattern + ")");
}
} // namespace

bool UPersistStorage::PromptSave(CPersistObject& object, const char* extension,
                                 const char* description)
{
    CFilePrompter prompter;
    AddFileFilter(prompter, extension, description);
    if (!prompter.PromptSaveAs())
        return false;
    CString chosenExtension;
    const CString path = prompter.GetFile(0, chosenExtension);
    CRegistryPersistStorage storage(kSection, path);
    object.Save(storage);
    return true;
}

bool UPersistStorage::PromptLoad(CPersistObject& object, const char* extension,
                                 const char* description)
{
    CFilePrompter prompter;
    AddFileFilter(prompter, extension, description);
    if (!prompter.PromptOpen(false))
        return false;
    CString chosenExtension;
    const CString path = prompter.GetFile(0, chosenExtension);
    CRegistryPersistStorage storage(kSection, path);
    object.Load(storage);
    return true;
}
