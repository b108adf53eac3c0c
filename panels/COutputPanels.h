#pragma once
// The tabbed output panels of the one-file front ends: CAudioOutputPanel (the audio file type
// with the audio codec panel or the Windows Media panel in one place), COutputPanel (the video
// file type with a "Video" and an "Audio" tab for AVI, or the Windows Media panel in the tabs'
// place) and CVideoConvertPanel (an input and an output panel on an "Input" and an "Output" tab).
// Each owns its child panels and controllers; the CVideoType and CVideoInput are borrowed from
// the owner, who keeps them alive while they are held or hands over null first.
// User-interface thread.
#include "appkit/CPanel.h"
#include "core/CListener.h"
#include "panels/CCodecPanels.h"
#include "panels/CInputPanels.h"
#include "panels/CVideoTypeController.h"
#include "platform/mfc/CCommonControls.h"

class CAudioOutputPanel : public CPanel {
public:
    // The layout id 102 takes the wide template; every other id the narrow one.
    CAudioOutputPanel(ULONG applicationId, CWnd* parent);
    ~CAudioOutputPanel() override;

    // The type to the type controller, its audio codec and Windows Media codec to the panels;
    // null detaches them all.
    void SetVideoType(CVideoType* type);
    CString GetDetailedText(bool& ok) override { return mTypeController.GetText(ok); }

    CAudioCodecPanel& GetAudioCodecPanel() { return mAudioCodecPanel; }
    CWindowsMediaPanel& GetWindowsMediaPanel() { return mWindowsMediaPanel; }
    CComboBox& GetFileTypeCombo() { return mFileType; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeFileType() { mTypeController.EnterSplitterType(); }
    DECLARE_MESSAGE_MAP()

private:
    CVideoTypeController mTypeController{true};
    CAudioCodecPanel mAudioCodecPanel;
    CWindowsMediaPanel mWindowsMediaPanel;
    CStatic mCodecArea;
    CComboBox mFileType;
};

class COutputPanel : public CPanel, public CListener {
public:
    explicit COutputPanel(CWnd* parent);
    ~COutputPanel() override;

    // Holds and watches the type, and hands its parts to the child panels; null detaches.
    void SetVideoType(CVideoType* type);
    // AVI: the tab area with the selected tab's codec panel; Windows Media: the Windows Media
    // panel in the tabs' place; any other type, or none: no change.
    void DisplayWindow();
    CString GetDetailedText(bool& ok) override { return mTypeController.GetText(ok); }
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

    CVideoCodecPanel& GetVideoCodecPanel() { return mVideoCodecPanel; }
    CAudioCodecPanel& GetAudioCodecPanel() { return mAudioCodecPanel; }
    CWindowsMediaPanel& GetWindowsMediaPanel() { return mWindowsMediaPanel; }
    CTabCtrl& GetTabCtrl() { return mTab; }
    CComboBox& GetFileTypeCombo() { return mFileType; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    void OnSelchangeFileType() { mTypeController.EnterSplitterType(); }
    void OnSelchangeTab(NMHDR*, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // The tab area and the Windows Media panel from the tabs' top to the bottom, full width.
    void Arrange();

    CVideoType* mVideoType = nullptr; // watched, borrowed
    CVideoTypeController mTypeController{false};
    CVideoCodecPanel mVideoCodecPanel;
    CAudioCodecPanel mAudioCodecPanel;
    CWindowsMediaPanel mWindowsMediaPanel;
    CTabCtrl mTab;
    CComboBox mFileType;
};

class CVideoConvertPanel : public CPanel {
public:
    explicit CVideoConvertPanel(CWnd* parent);
    ~CVideoConvertPanel() override = default;

    void SetVideoInput(CVideoInput* input) { mInputPanel.SetVideoInput(input); }
    void SetVideoType(CVideoType* type) { mOutputPanel.SetVideoType(type); }
    // Shows the panel of the selected tab and hides the other.
    void DisplayWindow();
    CString GetDetailedText(bool&) override { return CString(); }

    CInputPanel& GetInputPanel() { return mInputPanel; }
    COutputPanel& GetOutputPanel() { return mOutputPanel; }
    CTabCtrl& GetTabCtrl() { return mTab; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    void OnSelchangeTab(NMHDR*, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CInputPanel mInputPanel;
    COutputPanel mOutputPanel;
    CTabCtrl mTab;
};
