#pragma once
// CVideoOutputPanel: the program's output settings pane, a narrow column with the output file
// type on top and below it either two collapsible groups, "Video:" (the video codec panel) and
// "Audio:" (the audio codec panel), for AVI output, or the Windows Media panel, in the same
// place, for Windows Media output. Owns its child panels and controllers; the CVideoType is
// borrowed from the owner and must outlive its hand-over. User-interface thread.
#include "appkit/CExpandPanel.h"
#include "appkit/CPanel.h"
#include "panels/CCodecPanels.h"
#include "panels/CVideoTypeController.h"

class CVideoOutputPanel : public CPanel {
public:
    CVideoOutputPanel(ULONG applicationId, CWnd* parent);
    ~CVideoOutputPanel() override;

    // The type to the type controller and its codecs and picture to the child panels; null
    // detaches them all.
    void SetVideoType(CVideoType* type);
    CString GetDetailedText(bool& ok) override;

    CExpandPanel& GetVideoExpandPanel() { return mVideoExpand; }
    CExpandPanel& GetAudioExpandPanel() { return mAudioExpand; }
    CVideoCodecPanel& GetVideoCodecPanel() { return mVideoCodecPanel; }
    CAudioCodecPanel& GetAudioCodecPanel() { return mAudioCodecPanel; }
    CWindowsMediaPanel& GetWindowsMediaPanel() { return mWindowsMediaPanel; }
    CComboBox& GetFileTypeCombo() { return mFileType; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeComboFiletype();
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CVideoTypeController mTypeController{false};
    CPanelManager mPanelManager;
    CExpandPanel mVideoExpand;
    CVideoCodecPanel mVideoCodecPanel;
    CExpandPanel mAudioExpand;
    CAudioCodecPanel mAudioCodecPanel;
    CWindowsMediaPanel mWindowsMediaPanel;
    CStatic mCodecArea;
    CComboBox mFileType;
};
