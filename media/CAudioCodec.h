#pragma once
// CAudioCodec ("acoc"): the chosen audio compressor (by display name) and the output audio
// format (44100 Hz, 2 channels, 16 bits by default), its bit rate and flags. TempAudioType is
// the fallback type read from files of the older layout (version 1001 or lower) only.
// One thread at a time; owns nothing.
#include "media/CAudioInfo.h"
#include "platform/mfc/CString.h"

constexpr LONG kTypeIdAudioCodec = static_cast<LONG>(BigEndianCode("acoc"));
constexpr LONG msgAudioCodecDisplayNameChanged = static_cast<LONG>(BigEndianCode("acod"));
constexpr LONG msgAudioCodecDeviceNameChanged = static_cast<LONG>(BigEndianCode("acoe"));
constexpr LONG msgAudioCodecBitrateChanged = static_cast<LONG>(BigEndianCode("acof"));
constexpr LONG msgAudioCodecAsIsChanged = static_cast<LONG>(BigEndianCode("acog"));
constexpr LONG msgAudioCodecKeepInfoChanged = static_cast<LONG>(BigEndianCode("acoh"));

class CAudioCodec : public CAudioInfo {
public:
    CAudioCodec();
    CAudioCodec(const CAudioCodec& other);
    ~CAudioCodec() override;
    CAudioCodec& operator=(const CAudioCodec& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetDisplayName(const char* name);
    CString GetDisplayName() const { return mDisplayName; }
    virtual CString ValidateDisplayName(const char* name);
    virtual void SideEffectDisplayNameChanged();

    bool SetDeviceName(const char* name);
    CString GetDeviceName() const { return mDeviceName; }
    virtual CString ValidateDeviceName(const char* name);
    virtual void SideEffectDeviceNameChanged();

    bool SetBitrate(ULONG bitsPerSecond);
    ULONG GetBitrate() const { return mBitrate; }
    virtual ULONG ValidateBitrate(ULONG bitsPerSecond);
    virtual void SideEffectBitrateChanged();

    bool SetAsIs(bool asIs);
    bool GetAsIs() const { return mAsIs; }
    virtual bool ValidateAsIs(bool asIs);
    virtual void SideEffectAsIsChanged();

    bool SetKeepInfo(bool keep); // keep the input's audio attributes
    bool GetKeepInfo() const { return mKeepInfo; }
    virtual bool ValidateKeepInfo(bool keep);
    virtual void SideEffectKeepInfoChanged();

    EAudioType GetTempAudioType() const { return mTempAudioType; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CString mDisplayName;
    CString mDeviceName;
    ULONG mBitrate = 1048576;
    bool mAsIs = false;
    bool mKeepInfo = false;
    EAudioType mTempAudioType = kAudioPcm;
};
