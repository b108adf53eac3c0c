#pragma once
// CDirectoryPathPanel and CFilePathPanel: one-line panels that edit one path through a path
// controller: a caption, the field, and buttons (browse and open the folder; or browse, play the
// file and open its folder). The field stretches with the panel's width and the buttons keep to
// its right edge. The CPersistFile and the media information are borrowed. User-interface thread.
#include "appkit/CEntryField.h"
#include "appkit/CPanel.h"
#include "appkit/CTooltipButton.h"
#include "appkit/CWindowLocator.h"
#include "panels/CPathControllers.h"

class CDirectoryPathPanel : public CPanel {
public:
    explicit CDirectoryPathPanel(CWnd* parent);
    ~CDirectoryPathPanel() override;

    void SetFile(CPersistFile* file) { mController.SetObject(file); }
    void SetOpenFile(bool open) { mController.SetOpenFile(open); }
    void SetText(const char* text);
    // Commits what is typed, so a path typed without Enter still counts.
    void EnterFilePath() { mController.EnterFilePath(); }
    // Moves the panel's right edge so that the field's right edge lands on other's; nothing
    // for null.
    void AlignRightWith(CWnd* other);
    CString GetDetailedText(bool& ok) override { return mController.GetText(ok); }
    CDirectoryPathController& GetController() { return mController; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    void OnBrowse() { mController.PromptFilePath(); }
    void OnExplore() { mController.BrowseDirectory(); }
    DECLARE_MESSAGE_MAP()

private:
    CDirectoryPathController mController{false};
    CWindowLocator mCaptionLocator, mFieldLocator, mBrowseLocator, mExploreLocator;
    CTooltipButton mExplore;
    CStatic mCaption;
    CEntryField mField;
    CTooltipButton mBrowse;
};

class CFilePathPanel : public CPanel {
public:
    // open: the browse button asks for a file to open; otherwise for one to save.
    CFilePathPanel(ULONG applicationId, bool open, CWnd* parent);
    ~CFilePathPanel() override;

    void SetFile(CPersistFile* file) { mController.SetFile(file); }
    void SetMediaInfo(CMediaInfo* info) { mController.SetMediaInfo(info); }
    void SetIsDirectory(bool directory) { mController.SetIsDirectory(directory); }
    void SetMediaType(LONG type) { mController.SetMediaType(type); }
    void SetOpenFile(bool open) { mController.SetOpenFile(open); }
    void EnterFilePath() { mController.EnterFilePath(); }
    void SetText(const char* text);
    void AlignRightWith(CWnd* other);
    CString GetDetailedText(bool& ok) override { return mController.GetText(ok); }
    CFilePathController& GetController() { return mController; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    void OnBrowse() { mController.PromptFilePath(); }
    void OnPlay() { mController.OpenFile(); }
    void OnFolder() { mController.OpenFolder(); }
    DECLARE_MESSAGE_MAP()

private:
    CFilePathController mController;
    CWindowLocator mCaptionLocator, mFieldLocator, mBrowseLocator, mPlayLocator, mFolderLocator;
    CTooltipButton mFolder, mPlay, mBrowse;
    CEntryField mField;
    CStatic mCaption;
};
