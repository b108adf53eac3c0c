#pragma once
// CSlideShowController: mirrors how long each slide of a CSlideShow is shown (by hand, in
// seconds, or following the length of the show's sound file) into two radio buttons and a
// duration combo, and writes the user's choices back. "Automatic" is enabled only while the
// show has a sound file; the combo only while the duration is set by hand. Durations the show
// refuses are shown again as stored. The show, its sound file and the controls are borrowed
// (the panel owns the controls, the owner the show, which must outlive its hand-over).
// User-interface thread.
#include "appkit/CEntryField.h"
#include "core/CObjectController.h"
#include "media/CPersistFile.h"
#include "media/CSlideShow.h"
#include "platform/mfc/CControls.h"

class CSlideShowController : public CObjectController {
public:
    static constexpr int kListedDurations = 8; // "1" to "8" seconds

    CSlideShowController() = default;
    ~CSlideShowController() override = default;

    // Listens to the combo.
    void SetControls(CButton* autoDuration, CButton* manualDuration, CEntryCombo* duration);
    // Also watches the show's sound file (its input file).
    void SetSlideShow(CSlideShow* show);
    CSlideShow* GetSlideShow() const { return mShow; }
    void SetAudioFile(CPersistFile* file);

    void PopulateDurationCombo();
    void ReflectAudioFile();
    void ReflectAutoDuration();
    void ReflectDuration();
    void EnterAutoDuration();
    void EnterManualDuration();
    void EnterDuration();
    void EnterDurationByEditing();

    void Refresh() override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    CSlideShow* mShow = nullptr;
    CPersistFile* mAudioFile = nullptr;
    CButton* mManualDuration = nullptr;
    CButton* mAutoDuration = nullptr;
    CEntryCombo* mDuration = nullptr;
};
