#pragma once
// CAudioSource ("asrc"): an audio capture input: the device's and the input line's names, and
// whether the recording level is set automatically or fixed (0 to 100). Files of the older
// layout (version 1001 or lower) hold only the two names; the level keeps what Clean gave
// it. One thread at a time; owns nothing.
#include "core/CPersistObject.h"
#include "platform/mfc/CString.h"

constexpr LONG kTypeIdAudioSource = static_cast<LONG>(BigEndianCode("asrc"));
constexpr LONG msgAudioSourceDeviceChanged = static_cast<LONG>(BigEndianCode("asrd"));
constexpr LONG msgAudioSourceConnectorChanged = static_cast<LONG>(BigEndianCode("asre"));
constexpr LONG msgAudioSourceAutoVolumeChanged = static_cast<LONG>(BigEndianCode("asrf"));
constexpr LONG msgAudioSourceVolumeChanged = static_cast<LONG>(BigEndianCode("asrg"));

class CAudioSource : public CPersistObject {
public:
    CAudioSource();
    CAudioSource(const CAudioSource& other);
    ~CAudioSource() override;
    CAudioSource& operator=(const CAudioSource& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetDevice(const char* value);
    const CString& GetDevice() const { return mDevice; }
    virtual CString ValidateDevice(const char* value);
    virtual void SideEffectDeviceChanged();

    bool SetConnector(const char* value);
    const CString& GetConnector() const { return mConnector; }
    virtual CString ValidateConnector(const char* value);
    virtual void SideEffectConnectorChanged();

    bool SetAutoVolume(bool value);
    bool GetAutoVolume() const { return mAutoVolume; }
    virtual bool ValidateAutoVolume(bool value);
    virtual void SideEffectAutoVolumeChanged();

    bool SetVolume(unsigned char value);
    unsigned char GetVolume() const { return mVolume; }
    virtual unsigned char ValidateVolume(unsigned char value);
    virtual void SideEffectVolumeChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CString mDevice;
    CString mConnector;
    bool mAutoVolume = true;
    unsigned char mVolume = 50;
};
