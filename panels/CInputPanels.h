#pragma once
// The input panels of the one-file front ends: CVideoInputPanel and CAudioInputPanel show the
// probed picture and sound of an input as read-only values (only the picture's aspect ratio is
// editable); CInputPanel puts the two on a "Video" and an "Audio" tab. Their values sit where the
// codec panels' edit controls sit, so input and output columns line up. The information objects
// are borrowed from the owner, who keeps them alive while they are held or hands over null first.
// User-interface thread.
#include "appkit/CEntryField.h"
#include "appkit/CPanel.h"
#include "media/CVideoInput.h"
#include "panels/CInfoControllers.h"
#include "platform/mfc/CCommonControls.h"

class CVideoInputPanel : public CPanel {
public:
    explicit CVideoInputPanel(CWnd* parent);
    ~CVideoInputPanel() override;

    // Null detaches and empties the values.
    void SetVideoInfo(CVideoInfo* info);
    CString GetDetailedText(bool& ok) override { return mController.GetText(ok); }
    CVideoInfoController& GetController() { return mController; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeAspectRatio() { mController.EnterAspectRatio(); }
    void OnReset() { mController.ResetAspectRatio(); }
    void OnIgnored() {}
    DECLARE_MESSAGE_MAP()

private:
    CVideoInfoController mController;
    CEntryCombo mAspectRatio;
    CStatic mFrameRate, mHeight, mWidth;
};

class CAudioInputPanel : public CPanel {
public:
    explicit CAudioInputPanel(CWnd* parent);
    ~CAudioInputPanel() override;

    // Null detaches and empties the values.
    void SetAudioInfo(CAudioInfo* info);
    CString GetDetailedText(bool& ok) override { return mController.GetText(ok); }
    CAudioInfoController& GetController() { return mController; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    CAudioInfoController mController;
    CButton mMono, mStereo; // only show the channel count
    CStatic mResolution, mSampleRate;
};

class CInputPanel : public CPanel {
public:
    explicit CInputPanel(CWnd* parent);
    ~CInputPanel() override;

    // The video tab gets the input's picture, the audio tab its sound; null empties both.
    void SetVideoInput(CVideoInput* input);
    // Shows the panel of the selected tab and hides the other.
    void DisplayWindow();
    CString GetDetailedText(bool&) override { return CString(); }

    CVideoInputPanel& GetVideoInputPanel() { return mVideoPanel; }
    CAudioInputPanel& GetAudioInputPanel() { return mAudioPanel; }
    CTabCtrl& GetTabCtrl() { return mTab; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy);
    void OnSelchangeTab(NMHDR*, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CAudioInputPanel mAudioPanel;
    CVideoInputPanel mVideoPanel;
    CTabCtrl mTab;
};
