#pragma once
// CScreenRecorderSetting ("srcp"): the settings of a screen recording: an output description
// (an AVI file at 5 frames per second of the input's size, PCM sound by default), the screen
// part, the audio source, three hot keys (Ctrl+Enter, Ctrl+End, Ctrl+Space by default; what
// each does is the recorder's) and whether the application minimises itself while recording.
// Owns its embedded objects; one thread at a time.
#include "media/CAudioSource.h"
#include "media/CAudioWriter.h"
#include "media/CHotKey.h"
#include "media/CScreenInput.h"

constexpr LONG kTypeIdScreenRecorderSetting = static_cast<LONG>(BigEndianCode("srcp"));
constexpr LONG msgScreenRecorderSettingMinimizeWhenCaptureChanged =
    static_cast<LONG>(BigEndianCode("srcr"));

class CScreenRecorderSetting : public CAudioWriter {
public:
    CScreenRecorderSetting();
    CScreenRecorderSetting(const CScreenRecorderSetting& other);
    ~CScreenRecorderSetting() override;
    CScreenRecorderSetting& operator=(const CScreenRecorderSetting& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;
    static constexpr int kHotKeyCount = 3;

    bool SetMinimizeWhenCapture(bool value);
    bool GetMinimizeWhenCapture() const { return mMinimizeWhenCapture; }
    virtual bool ValidateMinimizeWhenCapture(bool value);
    virtual void SideEffectMinimizeWhenCaptureChanged();
    CScreenInput& GetScreenInput() { return mScreenInput; }
    const CScreenInput& GetScreenInput() const { return mScreenInput; }
    CAudioSource& GetAudioSource() { return mAudioSource; }
    const CAudioSource& GetAudioSource() const { return mAudioSource; }
    CHotKey& GetHotKey(int index) { return mHotKeys[index]; }
    const CHotKey& GetHotKey(int index) const { return mHotKeys[index]; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    bool mMinimizeWhenCapture = true;
    CScreenInput mScreenInput;
    CAudioSource mAudioSource;
    CHotKey mHotKeys[3];
};
