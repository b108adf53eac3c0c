#pragma once
// CAudioInput ("aipt"): what probing found in an input file: its container type, duration and
// the audio stream (an embedded CAudioInfo, all 0 until set). Owns its embedded object; one
// thread at a time.
#include "media/CAudioInfo.h"
#include "media/CMediaInfo.h"

constexpr LONG kTypeIdAudioInput = static_cast<LONG>(BigEndianCode("aipt"));
constexpr LONG msgAudioInputDurationChanged = static_cast<LONG>(BigEndianCode("aipv"));

class CAudioInput : public CMediaInfo {
public:
    CAudioInput();
    CAudioInput(const CAudioInput& other);
    ~CAudioInput() override;
    CAudioInput& operator=(const CAudioInput& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetDuration(double seconds); // announces "aipv"
    double GetDuration() const { return mDuration; }
    virtual double ValidateDuration(double seconds);
    virtual void SideEffectDurationChanged();

    CAudioInfo& GetAudioInfo() { return mAudioInfo; }
    const CAudioInfo& GetAudioInfo() const { return mAudioInfo; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

protected:
    // The one Duration setter, announcing code; subclasses announce their own.
    bool ChangeDuration(double seconds, LONG code);
    // Duration is saved once more by the video form.
    void SaveDuration(CPersistStorage& storage) { storage.Save(mDuration); }
    // Reads a stored duration into the field when it is there and usable (finite, not
    // negative); otherwise the field keeps its value. Answers whether it was taken.
    bool LoadDuration(CPersistStorage& storage);

private:
    double mDuration = 0.0;
    CAudioInfo mAudioInfo;
};
