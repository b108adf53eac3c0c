#pragma once
// CWindowsMediaController: edits a CWmCodec's Windows Media Format version and profile, chosen
// among the system profiles of that version that have sound and (unless audio only) a picture,
// through a list, a complete-list selector and previous and next steps. The profile list may be
// hidden: the label shows the profile's name, and the steps follow the list's selection, which
// always shows the codec's profile. The codec and the controls are borrowed. User-interface
// thread.
#include "core/CObjectController.h"
#include "media/CWmCodec.h"
#include "platform/mfc/CControls.h"

class CWindowsMediaController : public CObjectController {
public:
    // audioOnly: list the profiles without a picture instead of those with one.
    explicit CWindowsMediaController(bool audioOnly) : mAudioOnly(audioOnly) {}
    ~CWindowsMediaController() override = default;

    void SetControls(CComboBox* version, CComboBox* profile);
    // Stored for the panel; the buttons reach the controller through the panel's handlers.
    void SetProfileControls(CStatic* profileLabel, CButton* select, CButton* previous,
                            CButton* next);
    void SetWmCodec(CWmCodec* codec);

    void PopulateVersionCombo();
    void PopulateProfileCombo();
    void ReflectVersion();
    void ReflectProfile();
    void EnterVersion();
    void EnterProfile();
    void PromptProfile();
    void PreviousProfile();
    void NextProfile();

    void Refresh() override;
    // The profile's name; ok is left alone.
    char* GetText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    // Forgets the object when it is destroyed first.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    // The profile list's item at index into the codec; shown when it changed.
    void StepTo(int index);

    bool mAudioOnly;
    CComboBox* mVersion = nullptr;
    CComboBox* mProfile = nullptr;
    CStatic* mProfileLabel = nullptr;
    CButton* mSelect = nullptr;
    CButton* mPrevious = nullptr;
    CButton* mNext = nullptr;
    CWmCodec* mWmCodec = nullptr;
};
