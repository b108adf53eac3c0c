#pragma once
// CAudioCaptureSetting2 ("aucp"): the settings of an audio recording: an output description
// (a PCM WAV file by default) and its audio source. Owns its embedded objects; one thread at a
// time.
#include "media/CAudioSource.h"
#include "media/CAudioWriter.h"

constexpr LONG kTypeIdAudioCaptureSetting2 = static_cast<LONG>(BigEndianCode("aucp"));

class CAudioCaptureSetting2 : public CAudioWriter {
public:
    CAudioCaptureSetting2();
    CAudioCaptureSetting2(const CAudioCaptureSetting2& other);
    ~CAudioCaptureSetting2() override;
    CAudioCaptureSetting2& operator=(const CAudioCaptureSetting2& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;
    CAudioSource& GetAudioSource() { return mAudioSource; }
    const CAudioSource& GetAudioSource() const { return mAudioSource; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CAudioSource mAudioSource;
};
