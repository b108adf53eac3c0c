#pragma once
// The recording and slide-show settings panels: CAudioSourcePanel (capture device, input
// connector, automatic or manual volume), CVideoSourcePanel (capture device, capture audio too),
// CScreenInputPanel (what part of the screen to record), CHotKeyPanel (one hot key),
// CSlideInfoPanel (one slide's picture and aspect ratio, and the show's slide duration) and
// CSlideShowPanel (a bare slide-duration panel for an owner to bind). Each owns its controls and
// controllers; the observed objects are borrowed and must outlive their hand-over (null
// detaches). User-interface thread.
#include <vector>

#include "appkit/CBitmapWindow.h"
#include "appkit/CEntryField.h"
#include "appkit/CPanel.h"
#include "appkit/CTooltipButton.h"
#include "appkit/CWindowPicker.h"
#include "panels/CHotKeyController.h"
#include "panels/CScreenControllers.h"
#include "panels/CSlideInfoController.h"
#include "panels/CSlideShowController.h"
#include "panels/CSourceControllers.h"

class CAudioSourcePanel : public CPanel {
public:
    // Every application id loads the same template.
    CAudioSourcePanel(ULONG applicationId, CWnd* parent);
    ~CAudioSourcePanel() override;

    void SetAudioSource(CAudioSource* source) { mController.SetAudioSource(source); }
    CString GetDetailedText(bool& ok) override { return mController.GetText(ok); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeDevice() { mController.EnterDevice(); }
    void OnSelchangeConnector() { mController.EnterConnector(); }
    void OnAutoVolume() { mController.EnterAutoVolume(true); }
    void OnManualVolume() { mController.EnterAutoVolume(false); }
    void OnVolumeReleased(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CAudioSourceController mController;
    CSliderCtrl mVolume;
    CButton mManual, mAuto;
    CComboBox mConnector, mDevice;
};

class CVideoSourcePanel : public CPanel {
public:
    explicit CVideoSourcePanel(CWnd* parent);
    ~CVideoSourcePanel() override;

    void SetVideoSource(CVideoSource* source) { mController.SetVideoSource(source); }
    CString GetDetailedText(bool& ok) override { return mController.GetText(ok); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeDevice() { mController.EnterDevice(); }
    void OnCaptureAudio() { mController.EnterCaptureAudio(); }
    DECLARE_MESSAGE_MAP()

private:
    CVideoSourceController mController;
    CButton mCaptureAudio;
    CComboBox mDevice;
};

class CScreenInputPanel : public CPanel {
public:
    explicit CScreenInputPanel(CWnd* parent);
    ~CScreenInputPanel() override;

    void SetScreenInput(CScreenInput* input) { mController.SetScreenCapture(input); }
    CString GetDetailedText(bool& ok) override { return mController.GetText(ok); }
    virtual void Enable() { mController.Enable(); }
    virtual void Disable() { mController.Disable(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeCapture() { mController.EnterCapture(); }
    // A fixed rectangle is dragged on a still of the desktop; a window is picked by dragging the
    // picker over it; the other modes have nothing to pick.
    void OnButtonPick();
    void OnCaptureCursor() { mController.EnterCaptureCursor(); }
    void OnCaptureAudio() { mController.EnterCaptureAudio(); }
    DECLARE_MESSAGE_MAP()

private:
    CScreenCaptureController mController;
    CTooltipButton mCaptureAudio, mCaptureCursor;
    CStatic mWindowTitle, mHeightLabel, mWidthLabel, mYLabel, mXLabel;
    CWindowPicker mPicker;
    CComboBox mCapture;
    CTooltipButton mPick;
    CEntryField mHeight, mWidth, mX, mY;
};

class CHotKeyPanel : public CPanel {
public:
    explicit CHotKeyPanel(CWnd* parent);
    ~CHotKeyPanel() override;

    void SetHotKey(CHotKey* hotKey) { mController.SetHotKey(hotKey); }
    // The setting's other hot keys, which this one must differ from; borrowed.
    void SetRivals(std::vector<const CHotKey*> rivals) { mController.SetRivals(std::move(rivals)); }
    void SetLabel(const char* label);
    // The caption, one blank, then the key.
    CString GetDetailedText(bool& ok) override;
    virtual void Enable() { mController.Enable(); }
    virtual void Disable() { mController.Disable(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCtl() { mController.EnterCtl(); }
    void OnAlt() { mController.EnterAlt(); }
    void OnShift() { mController.EnterShift(); }
    void OnSelchangeKeyCode() { mController.EnterKeyCode(); }
    DECLARE_MESSAGE_MAP()

private:
    CHotKeyController mController;
    CComboBox mKeyCode;
    CButton mShift, mAlt, mCtl;
    CStatic mCaption;
};

class CSlideInfoPanel : public CPanel {
public:
    explicit CSlideInfoPanel(CWnd* parent);
    ~CSlideInfoPanel() override;

    void SetSlideInfo(CSlideInfo* slide) { mInfoController.SetSlideInfo(slide); }
    void SetSlideShow(CSlideShow* show) { mShowController.SetSlideShow(show); }
    CString GetDetailedText(bool& ok) override { return mShowController.GetText(ok); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeAspectRatio() { mInfoController.EnterAspectRatio(); }
    void OnSelchangeDuration() { mShowController.EnterDuration(); }
    void OnManualDuration() { mShowController.EnterManualDuration(); }
    void OnAutoDuration() { mShowController.EnterAutoDuration(); }
    DECLARE_MESSAGE_MAP()

private:
    CSlideInfoController mInfoController;
    CSlideShowController mShowController;
    CTooltipButton mAuto, mManual;
    CEntryCombo mDuration, mAspectRatio;
    CBitmapWindow mPicture;
};

// A caption and a duration combo that its owner binds; it has no controller of its own.
class CSlideShowPanel : public CPanel {
public:
    explicit CSlideShowPanel(CWnd* parent);
    ~CSlideShowPanel() override = default;

    CString GetDetailedText(bool&) override { return CString(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override { CPanel::DoDataExchange(pDX); }
    DECLARE_MESSAGE_MAP()
};
