#pragma once
// CAudioCaptureDetection ("acdt"): the settings of a microphone test: an audio source with a
// test status (kept, given no meaning here) and the level the test measured. Shares its type id
// and its change codes with CAudioCdTrack and registers before it, so the registry makes this
// class for "acdt"; a listener tells the two apart by the sender. Its Clean leaves the source
// part alone. One thread at a time; owns nothing.
#include "media/CAudioSource.h"

constexpr LONG kTypeIdAudioCaptureDetection = static_cast<LONG>(BigEndianCode("acdt"));
constexpr LONG msgAudioCaptureDetectionTestStatusChanged = static_cast<LONG>(BigEndianCode("acdu"));
constexpr LONG msgAudioCaptureDetectionAudioVolumeChanged =
    static_cast<LONG>(BigEndianCode("acdv"));

class CAudioCaptureDetection : public CAudioSource {
public:
    CAudioCaptureDetection();
    CAudioCaptureDetection(const CAudioCaptureDetection& other);
    ~CAudioCaptureDetection() override;
    CAudioCaptureDetection& operator=(const CAudioCaptureDetection& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetTestStatus(LONG value);
    LONG GetTestStatus() const { return mTestStatus; }
    virtual LONG ValidateTestStatus(LONG value);
    virtual void SideEffectTestStatusChanged();

    bool SetAudioVolume(unsigned char value);
    unsigned char GetAudioVolume() const { return mAudioVolume; }
    virtual unsigned char ValidateAudioVolume(unsigned char value);
    virtual void SideEffectAudioVolumeChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    LONG mTestStatus = 0;
    unsigned char mAudioVolume = 0;
};
