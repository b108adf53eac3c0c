#pragma once
// CDirectoryPathController and CFilePathController: mirror the path of a CPersistFile into an
// entry field and write the typed or chosen path back. The directory controller keeps its path
// ending in '/', browses with the folder chooser and opens the folder in the desktop's file
// manager; the file controller browses with a file chooser filtered by media type (the last
// file type chosen is remembered under "Open", "File Type") or, for a directory, the folder
// chooser, and opens the file or its folder with the desktop's program. The file, the controls
// and the media information are borrowed. User-interface thread.
#include "appkit/CEntryField.h"
#include "core/CObjectController.h"
#include "media/CMediaInfo.h"
#include "media/CPersistFile.h"
#include "platform/mfc/CControls.h"

class CFilePrompter;

// The part both share: the watched file, its entry field, and the path shown and committed.
class CPathController : public CObjectController {
public:
    ~CPathController() override = default;

    CPersistFile* GetFile() const { return mFile; }
    void ReflectFilePath();
    virtual void EnterFilePath() = 0;

    void Refresh() override { ReflectFilePath(); }
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

protected:
    explicit CPathController(bool open) : mOpenFile(open) {}
    void SetPathControls(CEntryField* field, CButton* browse);
    void SetPathFile(CPersistFile* file);
    // The folder chooser in the form the open flag asks for, the chosen folder committed as if
    // typed. Needs the file and the field; a cancel changes nothing.
    void PromptFolder();
    void EnablePathControls(bool enable);

    bool mOpenFile;
    CPersistFile* mFile = nullptr;
    CEntryField* mField = nullptr;
    CButton* mBrowse = nullptr;
};

class CDirectoryPathController : public CPathController {
public:
    // open: the chooser asks for an existing folder; otherwise it may create one.
    explicit CDirectoryPathController(bool open) : CPathController(open) {}
    ~CDirectoryPathController() override = default;

    void SetOpenFile(bool open) { mOpenFile = open; }
    void SetControls(CEntryField* field, CButton* browse, CButton* explore);
    void SetObject(CPersistFile* file) { SetPathFile(file); }
    CPersistFile* GetObject() const { return mFile; }

    // The typed text, with '/' added when it is not empty and lacks one; the stored path is
    // shown again whatever the answer.
    void EnterFilePath() override;
    void PromptFilePath() { PromptFolder(); }
    void BrowseDirectory();

    void Enable() override;
    void Disable() override;

private:
    CButton* mExplore = nullptr;
};

class CFilePathController : public CPathController {
public:
    // open: the chooser asks for an existing file; otherwise for a file to save.
    explicit CFilePathController(bool open) : CPathController(open) {}
    ~CFilePathController() override = default;

    void SetOpenFile(bool open) { mOpenFile = open; }
    void SetIsDirectory(bool directory) { mIsDirectory = directory; }
    // 1 video files, 2 audio files (UFilePrompterTypes).
    void SetMediaType(LONG type) { mMediaType = type; }
    // Stored only; gives the container whose filter the save chooser offers.
    void SetMediaInfo(CMediaInfo* info) { mMediaInfo = info; }
    void SetControls(CEntryField* field, CButton* browse) { SetPathControls(field, browse); }
    void SetFile(CPersistFile* file) { SetPathFile(file); }

    // The typed text as it stands; a refused one shows the stored path again.
    void EnterFilePath() override;
    void PromptFilePath();
    void FillPrompter(CFilePrompter& prompter);
    void OpenFile();
    void OpenFolder();

    void Enable() override;
    void Disable() override;
    // The file's name without its folder; ok false when that name is empty.
    char* GetText(bool& ok) override;

private:
    bool mIsDirectory = false;
    LONG mMediaType = 1;
    CMediaInfo* mMediaInfo = nullptr;
};
