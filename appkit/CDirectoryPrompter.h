#pragma once
// CDirectoryPrompter: asks for a folder through the shell's folder chooser, starting at the
// default path when one is set. Modal, user-interface thread.
#include "platform/mfc/CString.h"

class CDirectoryPrompter {
public:
    CDirectoryPrompter() = default;
    virtual ~CDirectoryPrompter() = default;

    void SetTitle(const char* text) { mTitle = text ? text : ""; }
    void SetDefaultPath(const char* text) { mDefaultPath = text ? text : ""; }
    CString& GetDefaultPath() { return mDefaultPath; }
    CString& GetPath() { return mPath; }
    // Whether the chooser offers to make a new folder.
    void EnableCreate(bool create) { mCreate = create; }
    // True when a folder was chosen; the path takes it (unless it has no file-system path).
    bool Prompt();
    bool PromptSaveAs();
    bool PromptOpen();

    // The chooser's flags for the current create setting.
    unsigned int GetBrowseFlags() const;

private:
    CString mTitle;
    CString mDefaultPath;
    bool mCreate = false;
    CString mPath;
};
