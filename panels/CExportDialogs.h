#pragma once
// The export dialogs: modal, wizard-like dialogs that collect what exporting one file needs, the
// output path and the output type with its compressor settings, one page at a time in one area.
//   CExportAudioDialog  "Audio Settings" (the wide audio output panel), then "Output File";
//   CExportVideoDialog  "Output File", then "Video Settings" and "Audio Settings" for AVI, or
//                       "Windows Media Settings" for any other type (fixed when it opens).
// Each works on its own copies of the caller's file and type, kept consistent by monitors;
// OK ends the dialog only when a path has been entered, and the caller copies GetFile() and
// GetVideoType() back after IDOK. Cancel leaves the caller's objects untouched. The input is
// borrowed. User-interface thread only.
#include <vector>

#include "media/CAudioFileNameMonitor.h"
#include "media/CAudioWriterMonitor2.h"
#include "media/CPersistFile.h"
#include "media/CVideoInput.h"
#include "media/CVideoType.h"
#include "panels/CCodecPanels.h"
#include "panels/COutputMonitors.h"
#include "panels/COutputPanels.h"
#include "panels/CPathPanels.h"
#include "platform/mfc/CDialog.h"

// What both dialogs share: the copies, the file page, the page list and the stepping buttons.
class CExportDialog : public CDialog {
public:
    CExportDialog(const CExportDialog&) = delete;
    CExportDialog& operator=(const CExportDialog&) = delete;
    ~CExportDialog() override;

    void SetFile(const CPersistFile& file) { mFile = file; }
    void SetVideoType(const CVideoType& type) { mVideoType = type; }
    CPersistFile& GetFile() { return mFile; }
    CVideoType& GetVideoType() { return mVideoType; }

    // Shows the page the list selects, hides the others, and enables "<< Previous" unless it
    // is the first and "Next >>" unless it is the last; no selection changes nothing.
    void ReflectPage();

    CFilePathPanel& GetFilePathPanel() { return mFilePathPanel; }
    CComboBox& GetPageList() { return mPageList; }
    CButton& GetNextButton() { return mNext; }
    CButton& GetPreviousButton() { return mPrevious; }

    static const char* const kNoFilePath;

protected:
    explicit CExportDialog(CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    // Creates the panel in the dialog, puts it in the page area and lists it under name.
    void AddPage(const char* name, CPanel& panel);
    // The file panel on its two-line template, saving to the dialog's file with the
    // extensions of the dialog's type.
    void AddFilePage();
    // Ends with IDOK when a path has been entered; otherwise shows the file page and asks.
    void OnOK() override;
    void OnSelchangePageList() { ReflectPage(); }
    void OnPreviousPage() { Step(-1); }
    void OnNextPage() { Step(1); }
    DECLARE_MESSAGE_MAP()

    CPersistFile mFile;
    CVideoType mVideoType;

private:
    void Step(int by);

    CFilePathPanel mFilePathPanel{0, false, nullptr};
    CStatic mPageArea;
    CButton mNext, mPrevious;
    CComboBox mPageList;
    std::vector<CPanel*> mPages; // in list order
};

class CExportAudioDialog : public CExportDialog {
public:
    explicit CExportAudioDialog(CWnd* parent);
    ~CExportAudioDialog() override;

    // Kept for the caller; this dialog does not use it.
    void SetVideoInput(CAudioInput* input) { mInput = input; }
    CAudioOutputPanel& GetAudioOutputPanel() { return mAudioOutputPanel; }

protected:
    BOOL OnInitDialog() override;

private:
    CAudioInput* mInput = nullptr;
    CAudioFileNameMonitor mFileNameMonitor;
    CAudioWriterMonitor2 mWriterMonitor;
    CWmVideoWriterMonitor mWmWriterMonitor{true};
    CAudioCodecMonitor mAudioCodecMonitor;
    CAudioOutputPanel mAudioOutputPanel;
};

class CExportVideoDialog : public CExportDialog {
public:
    explicit CExportVideoDialog(CWnd* parent);
    ~CExportVideoDialog() override;

    // Handed to the writer monitor when the dialog opens.
    void SetVideoInput(CVideoInput* input) { mInput = input; }
    CVideoCodecPanel& GetVideoCodecPanel() { return mVideoCodecPanel; }
    CAudioCodecPanel& GetAudioCodecPanel() { return mAudioCodecPanel; }
    CWindowsMediaPanel& GetWindowsMediaPanel() { return mWindowsMediaPanel; }

protected:
    BOOL OnInitDialog() override;

private:
    CVideoInput* mInput = nullptr;
    CWmVideoWriterMonitor mWriterMonitor{false};
    CVideoCodecPanel mVideoCodecPanel{0, nullptr};
    CAudioCodecPanel mAudioCodecPanel{0, nullptr};
    CWindowsMediaPanel mWindowsMediaPanel{0, false, nullptr};
};
