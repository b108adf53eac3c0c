#pragma once
// UPersistStorage: saving and loading a persistent object in the numbered-key INI form
// (CRegistryPersistStorage, section "Settings"): into a given storage, into a named file of the
// user's folder (the conversion list between runs), or into a file the user picks.
// DefaultLoad runs under a crash guard: a file whose load killed the previous run is skipped
// once. Such a file, and any file whose load lost something (a missing or damaged key, a list
// item that could not be read), is kept beside the new one ("<name>.bak") when a save of this run
// replaces it, so a list that could not be loaded whole is never silently lost. User-interface
// thread only.
#include "core/CPersistObject.h"
#include "core/CPersistStorage.h"
#include "platform/mfc/CString.h"

class UPersistStorage {
public:
    virtual ~UPersistStorage() = default;

    static constexpr const char* kSection = "Settings";
    // What a file skipped or loaded damaged is renamed to when it is replaced: name + this.
    static constexpr const char* kKeptSuffix = ".bak";

    static bool Save(CPersistObject& object, CPersistStorage& storage);
    static bool Load(CPersistObject& object, CPersistStorage& storage);
    // Saves into the user's folder + fileName; always true (failures are silent).
    static bool DefaultSave(CPersistObject& object, const char* fileName);
    // True when the file held "Has Data" and the object was loaded from it. False, reading no
    // numbered key, when it did not, or when the previous run died inside this load.
    static bool DefaultLoad(CPersistObject& object, const char* fileName);
    // A save dialog with the one filter "*." + extension, described as description + "(" +
    // pattern + ")"; true when a file was chosen and saved.
    static bool PromptSave(CPersistObject& object, const char* extension, const char* description);
    // The same filter in an open dialog; true when a file was chosen and loaded (any file the
    // user picks is loaded; missing keys load as 0 or empty).
    static bool PromptLoad(CPersistObject& object, const char* extension, const char* description);
    // The full path DefaultSave and DefaultLoad use for fileName.
    static CString GetDefaultPath(const char* fileName);
};
