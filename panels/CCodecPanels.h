#pragma once
// The codec panels: CVideoCodecPanel (video compressor, quality and output picture),
// CAudioCodecPanel (audio compressor and format), CWindowsMediaPanel (Windows Media version and
// profile) and CAspectRatioPanel (input and output aspect ratio and scaling). Each is a child
// dialog on its template, owns its controls and controllers, and routes the controls' notifications
// to the controllers; the data objects are borrowed from the owner, who hands them over with the
// setters (null detaches) and keeps them alive while they are held. User-interface thread.
#include "appkit/CEntryField.h"
#include "appkit/CPanel.h"
#include "appkit/CTooltipButton.h"
#include "core/CListener.h"
#include "panels/CAudioCodecController.h"
#include "panels/COutputMonitors.h"
#include "panels/CInfoControllers.h"
#include "panels/CVideoCodecController.h"
#include "panels/CVideoOutputController.h"
#include "panels/CWindowsMediaController.h"
#include "platform/mfc/CCommonControls.h"

class CVideoCodecPanel : public CPanel, public CListener {
public:
    // 42967 (this program): the narrow template, the aspect-ratio and scaling controls hidden;
    // 0 and every other id: the wide template; only 42967 and 0 bind the picture controls.
    CVideoCodecPanel(ULONG applicationId, CWnd* parent);
    ~CVideoCodecPanel() override;

    void SetVideoOutput(CVideoOutput* output) { mOutputController.SetVideoOutput(output); }
    // Also tells the output controller whether the compressor is a DV one.
    void SetVideoCodec(CVideoCodec* codec);
    bool IsDv() const;
    // The compressor's display name, a blank and the picture size summary.
    CString GetDetailedText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

    CVideoOutputController& GetOutputController() { return mOutputController; }
    CVideoCodecController& GetCodecController() { return mCodecController; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeCompressor() { mCodecController.EnterVideoCodec(); }
    void OnAbout() { mCodecController.ShowAboutDialog(); }
    void OnSettings() { mCodecController.ShowSettingsDialog(); }
    void OnQualityReleased(NMHDR*, LRESULT* result);
    void OnKeepSize() { mOutputController.EnterKeepSize(); }
    void OnKeepFrameRate() { mOutputController.EnterKeepFrameRate(); }
    void OnSelchangeFrameRate() { mOutputController.EnterFrameRate(); }
    void OnSelchangeAspectRatio() { mOutputController.EnterAspectRatio(); }
    void OnSelchangeScaling() { mOutputController.EnterScaling(); }
    void OnRegulateTimecode() { mOutputController.EnterRegulateTimecode(); }
    void OnIgnored() {}
    DECLARE_MESSAGE_MAP()

private:
    CVideoCodec* mVideoCodec = nullptr; // watched, borrowed
    CVideoOutputController mOutputController;
    CVideoCodecController mCodecController;
    CStatic mScalingLabel, mAspectRatioLabel, mFrameRateLabel, mHeightLabel, mWidthLabel;
    CSliderCtrl mQuality;
    CTooltipButton mRegulateTimecode;
    CComboBox mScaling;
    CEntryCombo mAspectRatio, mFrameRate;
    CTooltipButton mKeepFrameRate;
    CEntryField mHeight, mWidth;
    CTooltipButton mKeepSize, mSettings, mAbout;
    CComboBox mCompressor;
    ULONG mApplicationId;
};

class CAudioCodecPanel : public CPanel {
public:
    // The narrow template for every id but the wide layout 102.
    CAudioCodecPanel(ULONG applicationId, CWnd* parent);
    ~CAudioCodecPanel() override = default;

    void SetAudioCodec(CAudioCodec* codec);
    // The monitor first (it corrects the codec for the container), then the lists.
    void SetSplitterType(ESplitterType type);
    CString GetDetailedText(bool& ok) override;
    CAudioCodecController& GetController() { return mController; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeCompressor() { mController.EnterAudioCodec(); }
    void OnSelchangeSampleRate() { mController.EnterSampleRate(); }
    void OnStereo() { mController.EnterStereo(); }
    void OnMono() { mController.EnterMono(); }
    void OnSelchangeBits() { mController.EnterBitsPerSample(); }
    void OnSelchangeBitrate() { mController.EnterBitrate(); }
    void OnIgnored() {}
    DECLARE_MESSAGE_MAP()

private:
    CAudioCodecController mController;
    CAudioCodecMonitor mMonitor;
    CStatic mBitrateLabel, mCompressorLabel, mResolutionLabel;
    CComboBox mBitrate, mResolution;
    CButton mMono, mStereo;
    CComboBox mSampleRate;
    CButton mKeepAttributes;
    CComboBox mCompressor;
};

class CWindowsMediaPanel : public CPanel {
public:
    // audioOnly: profiles without a picture. The wide template for the layout 102.
    CWindowsMediaPanel(ULONG applicationId, bool audioOnly, CWnd* parent);
    ~CWindowsMediaPanel() override = default;

    void SetWmCodec(CWmCodec* codec) { mWmController.SetWmCodec(codec); }
    void SetVideoOutput(CVideoOutput* output) { mOutputController.SetVideoOutput(output); }
    CString GetDetailedText(bool& ok) override;
    CWindowsMediaController& GetController() { return mWmController; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeVersion() { mWmController.EnterVersion(); }
    void OnSelchangeProfile() { mWmController.EnterProfile(); }
    void OnSelect() { mWmController.PromptProfile(); }
    void OnPrevious() { mWmController.PreviousProfile(); }
    void OnNext() { mWmController.NextProfile(); }
    void OnKeepSize() { mOutputController.EnterKeepSize(); }
    void OnKeepFrameRate() { mOutputController.EnterKeepFrameRate(); }
    void OnSelchangeFrameRate() { mOutputController.EnterFrameRate(); }
    void OnEditFrameRate() { mOutputController.EnterFrameRateByEditing(); }
    void OnSelchangeAspectRatio() { mOutputController.EnterAspectRatio(); }
    void OnEditAspectRatio() { mOutputController.EnterAspectRatioByEditing(); }
    void OnSelchangeScaling() { mOutputController.EnterScaling(); }
    void OnRegulateTimecode() { mOutputController.EnterRegulateTimecode(); }
    DECLARE_MESSAGE_MAP()

private:
    CVideoOutputController mOutputController; // bound to no control: the template hides them
    CWindowsMediaController mWmController;
    CStatic mProfileName;
    CTooltipButton mNext, mPrevious, mSelect;
    CStatic mFrameRateLabel, mHeightLabel, mWidthLabel;
    CTooltipButton mRegulateTimecode;
    CEntryCombo mScaling, mAspectRatio, mFrameRate;
    CTooltipButton mKeepFrameRate;
    CEntryField mHeight, mWidth;
    CTooltipButton mKeepSize;
    CComboBox mProfile, mVersion;
};

class CAspectRatioPanel : public CPanel {
public:
    explicit CAspectRatioPanel(CWnd* parent);
    ~CAspectRatioPanel() override = default;

    void SetVideoInput(CVideoInfo* input) { mInputController.SetVideoInfo(input); }
    void SetVideoOutput(CVideoOutput* output) { mOutputController.SetVideoOutput(output); }
    CString GetDetailedText(bool&) override { return CString(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeInput() { mInputController.EnterAspectRatio(); }
    void OnReset() { mInputController.ResetAspectRatio(); }
    void OnSelchangeOutput() { mOutputController.EnterAspectRatio(); }
    void OnSelchangeScaling() { mOutputController.EnterScaling(); }
    void OnIgnored() {}
    DECLARE_MESSAGE_MAP()

private:
    CVideoInfoController mInputController;
    CVideoOutputController mOutputController;
    CTooltipButton mReset;
    CEntryCombo mScaling, mOutputAspect, mInputAspect;
};
