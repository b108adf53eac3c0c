#pragma once
// CAudioInfoController and CVideoInfoController: show what the probe of an input found. The
// audio one shows a CAudioInfo's sample rate, channels (two radio buttons used as indicators)
// and bits per sample, read-only; the video one shows a CVideoInfo's size and frame rate and
// lets the user correct its aspect ratio or reset it to the probed one. The object and the
// controls are borrowed. User-interface thread.
#include "appkit/CEntryField.h"
#include "core/CObjectController.h"
#include "media/CAudioInfo.h"
#include "media/CVideoInfo.h"
#include "platform/mfc/CControls.h"

class CAudioInfoController : public CObjectController {
public:
    CAudioInfoController() = default;
    ~CAudioInfoController() override = default;

    void SetControls(CStatic* sampleRate, CButton* stereo, CButton* mono, CStatic* bitsPerSample);
    void SetAudioInfo(CAudioInfo* info);

    void ReflectSampleRate();
    void ReflectChannelCount();
    void ReflectBitsPerSample();
    void Refresh() override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    // Forgets the object when it is destroyed first.
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    CStatic* mSampleRate = nullptr;
    CButton* mStereo = nullptr;
    CButton* mMono = nullptr;
    CStatic* mBitsPerSample = nullptr;
    CAudioInfo* mAudioInfo = nullptr;
};

class CVideoInfoController : public CObjectController {
public:
    CVideoInfoController() = default;
    ~CVideoInfoController() override = default;

    void SetControls(CStatic* width, CStatic* height, CStatic* frameRate, CEntryCombo* aspectRatio);
    void SetVideoInfo(CVideoInfo* info);

    static char* GetFrameRateText(double rate);
    static char* GetAspectRatioText(double ratio);
    void PopulateAspectRatioCombo();
    void ReflectWidth();
    void ReflectHeight();
    void ReflectFrameRate();
    void ReflectAspectRatio();
    void EnterAspectRatio();
    void EnterAspectRatioByEditing();
    // Back to the ratio the probe found.
    void ResetAspectRatio();
    void Refresh() override;
    bool Respond(LONG what, CBroadcaster* sender, LONG_PTR value1, LONG_PTR value2) override;
    bool ListenToMessage(LONG message, const void* data1, const void* data2) override;

private:
    CStatic* mWidth = nullptr;
    CStatic* mHeight = nullptr;
    CStatic* mFrameRate = nullptr;
    CEntryCombo* mAspectRatio = nullptr;
    CVideoInfo* mVideoInfo = nullptr;
};
