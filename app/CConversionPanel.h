#pragma once
// CConversionPanel: the program's one view, on dialog 130, filling the main frame. It owns the
// conversion batch and everything that works on it: the conversion list, the batch loop with its
// progress dialog, the playback administrator that holds the video window while no conversion
// runs, the output-directory and settings panes, the name monitor that gives each item its output
// name and the monitors that keep the output type consistent (compressor, DV rates, Windows Media
// profile). It keeps the batch in "Lumetra.ini" in the user's folder between runs and handles the
// Video, Size and File commands. While a conversion runs, Remove, Clear, Open Conversion List and
// Convert are disabled (the loop walks the items); while the list checks added files, Add is. It
// listens to the loop and the progress dialog. User-interface thread only.
#include <string>
#include <vector>

#include "appkit/CPanel.h"
#include "appkit/CProgressDialog.h"
#include "appkit/CWindowLocator.h"
#include "core/CListener.h"
#include "graph/admin/CFilePlaybackAdministrator.h"
#include "graph/base/CDirectShowWindow.h"
#include "media/CVideoBatch.h"
#include "media/CVideoBatchFileNameMonitor.h"
#include "panels/CMediaBatchListControl.h"
#include "panels/CMediaBatchLoop.h"
#include "panels/COutputMonitors.h"
#include "panels/CPathPanels.h"
#include "panels/CVideoOutputPanel.h"
#include "platform/mfc/CControls.h"

class CConversionPanel : public CPanel, public CListener {
public:
    static constexpr ULONG kLumetraApplicationId = 42967;
    static constexpr const char* kSettingsFile = "Lumetra.ini";
    static constexpr const char* kListExtension = "lmb";
    static constexpr const char* kListDescription = "Halvex Lumetra List";
    static constexpr const char* kSettingsExtension = "lmp";
    static constexpr const char* kSettingsDescription = "Halvex Lumetra Settings";
    static const char* const kEmptyList;
    static const char* const kNoDirectory;

    CConversionPanel();
    ~CConversionPanel() override;

    BOOL OnInitDialog() override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

    // Adds the files and folders as one drop would (the command line's files).
    void AddFiles(const std::vector<std::string>& paths);
    // Saves the batch into "Lumetra.ini"; false, after telling the user, when the file could not
    // be written. Tells the user too when the file it replaces could not be loaded whole last
    // time and was kept as "Lumetra.ini.bak".
    bool SaveBatch();
    // Between a started conversion and the loop's end.
    bool IsConverting() const { return mConverting; }
    bool IsChecking() const;

    CVideoBatch& GetBatch() { return mBatch; }
    CVideoBatchListControl& GetList() { return mList; }
    CDirectoryPathPanel& GetDirectoryPane() { return mDirectoryPane; }
    CVideoOutputPanel& GetSettingsPane() { return mSettingsPane; }
    CVideoBatchLoop& GetLoop() { return mLoop; }
    CProgressDialog& GetProgressDialog() { return mProgress; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnClose();
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnCancelConversion(WPARAM, LPARAM);

    void OnAdd();
    void OnRemove();
    void OnClear();
    void OnPreview();
    void OnConvert();
    void OnOpenList();
    void OnSaveList();
    void OnOpenSettings();
    void OnSaveSettings();
    // FALSE for an id that is no size preset, so the command goes on.
    BOOL OnSizePreset(UINT id);
    void OnUpdateWhenIdle(CCmdUI* ui);
    void OnUpdateWhenNotChecking(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    // The loop's Cancel, the playback administrator stopped and released, the batch saved.
    void ShutDown();
    // After a load: every item's output name is derived again from its input and the type.
    void LoadedBatch();
    void GiveVideoWindowBack();

    CVideoBatch mBatch;
    CDirectoryPathPanel mDirectoryPane{nullptr};
    CVideoOutputPanel mSettingsPane{kLumetraApplicationId, nullptr};
    CVideoBatchFileNameMonitor mNameMonitor;
    CVideoWriterMonitor3 mWriterMonitor;
    CWmVideoWriterMonitor mWmMonitor{false};
    CFilePlaybackAdministrator mPlayback;
    CVideoBatchLoop mLoop;
    CWindowLocator mListLocator;
    CWindowLocator mSettingsLocator;
    CWindowLocator mDirectoryLocator;
    CProgressDialog mProgress;
    CDirectShowWindow mVideoWindow;
    CStatic mSettingsPlace;
    CStatic mDirectoryPlace;
    CVideoBatchListControl mList;
    bool mConverting = false;
    bool mShutDown = false; // ShutDown ran (WM_CLOSE, then WM_DESTROY saves once)
};
