/*
 * Declares a persistent set of audio attributes that subclasses can steer without touching the
 * fields, which are private. An attribute comes with a setter, a getter and two virtual hooks:
 * Validate may replace the incoming value, and SideEffect may respond once it is stored. The
 * setter's answer tells whether Store took the value.
 */
#pragma once
// CAudioInfo ("ainf"): the attributes of an audio stream or of an audio output: type, sample
// rate, channels and bits per sample (all 0 by default). One thread at a time; owns nothing.
#include "core/CPersistObject.h"
#include "graph/base/EMediaTypes.h"

constexpr LONG kTypeIdAudioInfo = static_cast<LONG>(BigEndianCode("ainf"));
// One code per attribute goes to Store along with the new value, so a listener can tell which
// attribute changed.
constexpr LONG msgAudioInfoAudioTypeChanged = static_cast<LONG>(BigEndianCode("aing"));
constexpr LONG msgAudioInfoSampleRateChanged = static_cast<LONG>(BigEndianCode("ainl"));
constexpr LONG msgAudioInfoChannelCountChanged = static_cast<LONG>(BigEndianCode("ainm"));
constexpr LONG msgAudioInfoBitsPerSampleChanged = static_cast<LONG>(BigEndianCode("ainn"));

class CAudioInfo : public CPersistObject {
public:
    CAudioInfo();
    CAudioInfo(const CAudioInfo& other);
    ~CAudioInfo() override;
    CAudioInfo& operator=(const CAudioInfo& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    bool SetAudioType(EAudioType type);
    EAudioType GetAudioType() const { return mAudioType; }
    // LoadSelf calls this too, with a number cast straight from the storage, so an override must
    // cope with values that are no named EAudioType.
    virtual EAudioType ValidateAudioType(EAudioType type);
    // Called by SetAudioType after a successful Store, but not by LoadSelf or assignment.
    virtual void SideEffectAudioTypeChanged();

    bool SetSampleRate(ULONG rate); // Hz
    ULONG GetSampleRate() const { return mSampleRate; }
    virtual ULONG ValidateSampleRate(ULONG rate);
    virtual void SideEffectSampleRateChanged();

    bool SetChannelCount(USHORT count);
    USHORT GetChannelCount() const { return mChannelCount; }
    virtual USHORT ValidateChannelCount(USHORT count);
    virtual void SideEffectChannelCountChanged();

    bool SetBitsPerSample(USHORT bits);
    USHORT GetBitsPerSample() const { return mBitsPerSample; }
    virtual USHORT ValidateBitsPerSample(USHORT bits);
    virtual void SideEffectBitsPerSampleChanged();

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    EAudioType mAudioType = kAudioDetect;
    ULONG mSampleRate = 0;
    USHORT mChannelCount = 0;
    USHORT mBitsPerSample = 0;
};
