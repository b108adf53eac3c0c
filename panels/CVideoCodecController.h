#pragma once
// CVideoCodecController: edits a CVideoCodec's compressor (chosen from the system's compressors
// whose output the container takes) and quality, and opens the compressor's own about and
// settings dialogs, whose buttons show only when the compressor has them. The codec and the
// controls are borrowed. User-interface thread.
#include "core/CObjectController.h"
#include "graph/base/EMediaTypes.h"
#include "media/CVideoCodec.h"
#include "platform/mfc/CCommonControls.h"
#include "platform/mfc/CControls.h"

class CVideoCodecController : public CObjectController {
public:
    CVideoCodecController() = default;
    ~CVideoCodecController() override = default;

    // Sets the slider's range to 0 to 100.
    void SetControls(CComboBox* compressor, CButton* about, CButton* settings,
                     CSliderCtrl* quality);
    void SetVideoCodec(CVideoCodec* codec);
    CVideoCodec* GetVideoCodec() const { return mVideoCodec; }
    void SetSplitterType(ESplitterType type);

    void PopulateVideoCodecCombo();
    void ReflectVideoCodec();
    void ReflectQuality();
    void EnterVideoCodec();
    void EnterQuality();
    void ShowAboutDialog();
    void ShowSettingsDialog();

    void Refresh() override;
    void Enable() override;
    void Disable() override;
    // The compressor's display name; ok is left alone.
    char* GetText(bool& ok) override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    // Forgets the object when it is destroyed first.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    void EnableControls(bool enable);

    ESplitterType mSplitterType = kSplitterAvi;
    CVideoCodec* mVideoCodec = nullptr;
    CComboBox* mCompressor = nullptr;
    CButton* mAbout = nullptr;
    CButton* mSettings = nullptr;
    CSliderCtrl* mQuality = nullptr;
};
