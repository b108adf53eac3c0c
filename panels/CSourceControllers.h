#pragma once
// CAudioSourceController and CVideoSourceController: mirror the capture device of a sound or
// picture source into a panel's controls and write the user's choices back. The device lists
// are the capture devices the system enumerated at start (CDirectShowSystem::sSystem, read at
// each use; no system lists nothing). The audio controller also lists the chosen device's input
// lines and shows the recording volume, its slider only while the volume is set by hand. The
// sources and the controls are borrowed (the panel owns the controls, the owner the source,
// which must outlive its hand-over). User-interface thread.
#include "core/CObjectController.h"
#include "media/CAudioSource.h"
#include "media/CVideoSource.h"
#include "platform/mfc/CCommonControls.h"
#include "platform/mfc/CControls.h"

class CAudioSourceController : public CObjectController {
public:
    static constexpr int kMaxVolume = 100;

    CAudioSourceController() = default;
    ~CAudioSourceController() override = default;

    // Sets the slider's range to 0 to kMaxVolume.
    void SetControls(CComboBox* device, CComboBox* connector, CButton* autoVolume,
                     CButton* manualVolume, CSliderCtrl* volume);
    void SetAudioSource(CAudioSource* source);
    CAudioSource* GetAudioSource() const { return mSource; }

    void PopulateDeviceCombo();
    // The input lines of the source's device (selected for the listing, then let go); empty for
    // a device the system does not know.
    void PopulateConnectorCombo();
    void ReflectDevice();
    void ReflectConnector();
    void ReflectAutoVolume();
    void ReflectVolume();
    void EnterDevice();
    void EnterConnector();
    void EnterAutoVolume(bool automatic);
    void EnterVolume();

    void Refresh() override;
    void Enable() override;
    void Disable() override;
    // "device-connector"; empty without a source. ok is left alone.
    char* GetText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    void EnableCombos(bool enable);

    CAudioSource* mSource = nullptr;
    CComboBox* mDevice = nullptr;
    CComboBox* mConnector = nullptr;
    CButton* mAutoVolume = nullptr;
    CButton* mManualVolume = nullptr;
    CSliderCtrl* mVolume = nullptr;
};

class CVideoSourceController : public CObjectController {
public:
    CVideoSourceController() = default;
    ~CVideoSourceController() override = default;

    void SetControls(CComboBox* device, CButton* captureAudio);
    void SetVideoSource(CVideoSource* source);
    CVideoSource* GetVideoSource() const { return mSource; }

    void PopulateDeviceCombo();
    void ReflectDevice();
    void ReflectCaptureAudio();
    void EnterDevice();
    void EnterCaptureAudio();

    void Refresh() override;
    // The device's name; ok tells whether a device is named. Without a source: empty, ok left.
    char* GetText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    CVideoSource* mSource = nullptr;
    CComboBox* mDevice = nullptr;
    CButton* mCaptureAudio = nullptr;
};
