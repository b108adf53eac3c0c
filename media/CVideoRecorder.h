#pragma once
// CVideoRecorder ("vcap"): the settings of a recording from capture devices: an output
// description (Windows Media by default) with a video and an audio source. Owns its embedded
// objects; one thread at a time.
#include "media/CAudioSource.h"
#include "media/CAudioWriter.h"
#include "media/CVideoSource.h"

constexpr LONG kTypeIdVideoRecorder = static_cast<LONG>(BigEndianCode("vcap"));

class CVideoRecorder : public CAudioWriter {
public:
    CVideoRecorder();
    CVideoRecorder(const CVideoRecorder& other);
    ~CVideoRecorder() override;
    CVideoRecorder& operator=(const CVideoRecorder& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;
    CVideoSource& GetVideoSource() { return mVideoSource; }
    const CVideoSource& GetVideoSource() const { return mVideoSource; }
    CAudioSource& GetAudioSource() { return mAudioSource; }
    const CAudioSource& GetAudioSource() const { return mAudioSource; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CVideoSource mVideoSource;
    CAudioSource mAudioSource;
};
