/*
 * Keeps four audio attributes and carries them through copying, saving and loading. A setter
 * passes its argument through the Validate hook, hands the answer to UPropertyUtils::Store with
 * the message code of that attribute, and calls the SideEffect hook only if Store answers true.
 * Loading and assignment write the fields without going through the setters, so they run no
 * SideEffect hook. SaveSelf and LoadSelf must handle the fields in the same order.
 */
#include "media/CAudioInfo.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyUtils.h"

bool CAudioInfo::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioInfo);
    sMetaClass.SetNewObjectFunc(&CAudioInfo::Create);
    return true;
}

CPersistObject* CAudioInfo::Create() { return new CAudioInfo; }

CAudioInfo::CAudioInfo() = default;
CAudioInfo::CAudioInfo(const CAudioInfo& other)
    : CPersistObject(other), mAudioType(other.mAudioType), mSampleRate(other.mSampleRate),
      mChannelCount(other.mChannelCount), mBitsPerSample(other.mBitsPerSample)
{}
CAudioInfo::~CAudioInfo() = default;

CAudioInfo& CAudioInfo::operator=(const CAudioInfo& other)
{
    CPersistObject::operator=(other);
    mAudioType = other.mAudioType;
    mSampleRate = other.mSampleRate;
    mChannelCount = other.mChannelCount;
    mBitsPerSample = other.mBitsPerSample;
    return *this;
}

LONG CAudioInfo::GetObjectType() const { return kTypeIdAudioInfo; }

// Accepts its own code and then asks the base, so a CAudioInfo also answers to the codes its base
// accepts.
bool CAudioInfo::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioInfo || CPersistObject::IsInstanceOf(type);
}

// The result comes from new and no pointer to it is kept here, so the caller has to dispose of it.
// A subclass must override this, or its objects would be cloned as plain CAudioInfo objects.
CPersistObject* CAudioInfo::Clone() const
{
    auto* copy = new CAudioInfo;
    *copy = *this;
    return copy;
}

void CAudioInfo::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    // The enum is written as a LONG because LoadSelf reads a LONG back; changing one side alone
    // would shift what follows in the storage.
    storage.Save(static_cast<LONG>(mAudioType));
    storage.Save(mSampleRate);
    storage.Save(mChannelCount);
    storage.Save(mBitsPerSample);
}

void CAudioInfo::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    // Type, rate and channel count go into locals so that a field changes only after its check.
    LONG type = 0;
    ULONG rate = 0;
    USHORT channels = 0;
    storage.Load(type);
    storage.Load(rate);
    storage.Load(channels);
    storage.Load(mBitsPerSample);
    // The hook runs before the check, so a value altered by an override must still pass
    // IsAudioType to reach the field.
    const EAudioType validated = ValidateAudioType(static_cast<EAudioType>(type));
    ULoadedValues::Take(mAudioType, validated, ULoadedValues::IsAudioType(validated));
    rate = ValidateSampleRate(rate);
    // The limit itself is accepted; a rate one above kMaxSampleRate leaves the field as it was.
    ULoadedValues::Take(mSampleRate, rate, rate <= ULoadedValues::kMaxSampleRate);
    channels = ValidateChannelCount(channels);
    ULoadedValues::Take(mChannelCount, channels, channels <= ULoadedValues::kMaxChannelCount);
}

bool CAudioInfo::SetAudioType(EAudioType type)
{
    if (!UPropertyUtils::Store(*this, mAudioType, ValidateAudioType(type),
                               msgAudioInfoAudioTypeChanged))
        return false;
    SideEffectAudioTypeChanged();
    return true;
}

bool CAudioInfo::SetSampleRate(ULONG rate)
{
    if (!UPropertyUtils::Store(*this, mSampleRate, ValidateSampleRate(rate),
                               msgAudioInfoSampleRateChanged))
        return false;
    SideEffectSampleRateChanged();
    return true;
}

bool CAudioInfo::SetChannelCount(USHORT count)
{
    if (!UPropertyUtils::Store(*this, mChannelCount, ValidateChannelCount(count),
                               msgAudioInfoChannelCountChanged))
        return false;
    SideEffectChannelCountChanged();
    return true;
}

bool CAudioInfo::SetBitsPerSample(USHORT bits)
{
    if (!UPropertyUtils::Store(*this, mBitsPerSample, ValidateBitsPerSample(bits),
                               msgAudioInfoBitsPerSampleChanged))
        return false;
    SideEffectBitsPerSampleChanged();
    return true;
}

EAudioType CAudioInfo::ValidateAudioType(EAudioType type) { return type; }
void CAudioInfo::SideEffectAudioTypeChanged() {}
ULONG CAudioInfo::ValidateSampleRate(ULONG rate) { return rate; }
void CAudioInfo::SideEffectSampleRateChanged() {}
USHORT CAudioInfo::ValidateChannelCount(USHORT count) { return count; }
void CAudioInfo::SideEffectChannelCountChanged() {}
USHORT CAudioInfo::ValidateBitsPerSample(USHORT bits) { return bits; }
void CAudioInfo::SideEffectBitsPerSampleChanged() {}
