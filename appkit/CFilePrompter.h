#pragma once
// CFilePrompter: the open and save file dialogs with the caller's filters, an optional
// registry value that remembers the filter chosen last, and the chosen paths with their
// extensions (which accumulate over prompts). Modal, user-interface thread.
#include "appkit/CRegistry.h"
#include "core/CPointerList.h"
#include "platform/mfc/CString.h"

class CFilePrompter {
public:
    // registry: borrowed, may be null; its section and key name the remembered filter index.
    explicit CFilePrompter(CRegistry* registry = nullptr);
    CFilePrompter(const CFilePrompter&) = delete;
    CFilePrompter& operator=(const CFilePrompter&) = delete;
    // Deletes the filters and the chosen entries.
    virtual ~CFilePrompter();

    // A pattern not starting with '*' gets "*." in front ("avi" becomes "*.avi").
    void AddFilter(const char* pattern, const char* description);
    void SetDefault(const char* name) { mDefaultName = name ? name : ""; }
    bool PromptSaveAs();
    bool PromptOpen(bool multiple);
    int GetSelectedCount() const { return mChosen.GetItemCount(); }
    // The index-th chosen path (empty beyond the last); extension gets its extension.
    CString GetFile(int index, CString& extension) const;

    // The filters as the dialogs take them: description, pattern, ... each ended by '|'.
    CString GetFilterText(bool withAllFiles) const;
    // The first filter's extension without "*." (its first pattern's), or empty.
    CString GetDefaultExtension() const;

private:
    bool Run(bool open, bool multiple);

    CRegistry* mRegistry;  // borrowed
    CPointerList mFilters; // of SFilter*, owned
    CPointerList mChosen;  // of SChosen*, owned
    CString mDefaultName;
};
