#include "appkit/UPersistStorage.h"

#include <cstdio>
#include <set>
#include <string>

#include "appkit/CFilePrompter.h"
#include "appkit/CRegistryPersistStorage.h"
#include "appkit/StCrashGuard.h"
#include "platform/win32/UserFolder.h"

namespace {
// Files whose load this run skipped or found damaged, kept aside before a save replaces them;
// user-interface thread only.
std::set<std::string>& KeptFiles()
{
    static std::set<std::string> files;
    return files;
}

// Renames a file this run could not load whole to name + ".bak" before it is replaced.
void KeepBeforeReplacing(const std::string& path)
{
    if (KeptFiles().erase(path) == 0)
        return;
    const std::string kept = path + UPersistStorage::kKeptSuffix;
    std::rename(path.c_str(), kept.c_str());
}

// Loads the object from the file; a load that lost anything marks the file to be kept.
void LoadFrom(CPersistObject& object, CRegistryPersistStorage& storage, const std::string& path)
{
    object.Load(storage);
    if (storage.HasLostData())
        KeptFiles().insert(path);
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
    KeepBeforeReplacing(path.GetString());
    CRegistryPersistStorage storage(kSection, path);
    object.Save(storage);
    return true;
}

bool UPersistStorage::DefaultLoad(CPersistObject& object, const char* fileName)
{
    StCrashGuard guard;
    const CString path = GetDefaultPath(fileName);
    if (StCrashGuard::CrashedLastTime()) {
        KeptFiles().insert(path.GetString());
        return false;
    }
    CRegistryPersistStorage storage(kSection, path);
    if (!storage.HasData())
        return false;
    LoadFrom(object, storage, path.GetString());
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
    KeepBeforeReplacing(path.GetString());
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
    LoadFrom(object, storage, path.GetString());
    return true;
}
