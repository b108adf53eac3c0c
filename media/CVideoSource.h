/*
 * Declares a small persistent object whose setters answer whether the value changed. The virtual
 * Validate methods let a subclass adjust a value before it is compared and stored, and the
 * SideEffect methods let it react after listeners have been told.
 */
#pragma once
// CVideoSource ("vsrc"): a video capture input: the device's name and whether audio is
// recorded with the video. One thread at a time; owns nothing.
#include "core/CPersistObject.h"
#include "platform/mfc/CString.h"

constexpr LONG kTypeIdVideoSource = static_cast<LONG>(BigEndianCode("vsrc"));
// Both messages carry zeros as data, so a listener reads the new value from the getter.
constexpr LONG msgVideoSourceDeviceChanged = static_cast<LONG>(BigEndianCode("vsrd"));
constexpr LONG msgVideoSourceCaptureAudioChanged = static_cast<LONG>(BigEndianCode("vsre"));

class CVideoSource : public CPersistObject {
public:
    CVideoSource();
    CVideoSource(const CVideoSource& other);
    ~CVideoSource() override;
    CVideoSource& operator=(const CVideoSource& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetDevice(const char* value);
    const CString& GetDevice() const { return mDevice; }
    virtual CString ValidateDevice(const char* value);
    virtual void SideEffectDeviceChanged();

    bool SetCaptureAudio(bool value);
    bool GetCaptureAudio() const { return mCaptureAudio; }
    virtual bool ValidateCaptureAudio(bool value);
    virtual void SideEffectCaptureAudioChanged();

    // Defined in MediaRegistration.cpp, where their position fixes when this class registers.
    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CString mDevice;
    bool mCaptureAudio = true;
};
