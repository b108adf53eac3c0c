/*
 * Joins the container type held by CMediaInfo with an audio codec and a Windows Media profile.
 * Copying, cleaning, saving and loading handle the base first, then the codec, then the profile.
 */
#include "media/CAudioType.h"

bool CAudioType::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioType);
    sMetaClass.SetNewObjectFunc(&CAudioType::Create);
    return true;
}

CPersistObject* CAudioType::Create() { return new CAudioType; }

// The container type belongs to the base, so it is set by a call in the body. Overrides in classes
// derived from this one do not run during this call.
CAudioType::CAudioType() { SetSplitterType(kSplitterWav); }

CAudioType::CAudioType(const CAudioType& other)
    : CMediaInfo(other), mAudioCodec(other.mAudioCodec), mWmCodec(other.mWmCodec)
{}

CAudioType::~CAudioType() = default;

CAudioType& CAudioType::operator=(const CAudioType& other)
{
    CMediaInfo::operator=(other);
    mAudioCodec = other.mAudioCodec;
    mWmCodec = other.mWmCodec;
    return *this;
}

LONG CAudioType::GetObjectType() const { return kTypeIdAudioType; }

bool CAudioType::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioType || CMediaInfo::IsInstanceOf(type);
}

void CAudioType::Clean()
{
    CMediaInfo::Clean();
    mAudioCodec.Clean();
    mWmCodec.Clean();
}

CPersistObject* CAudioType::Clone() const
{
    auto* copy = new CAudioType;
    *copy = *this;
    return copy;
}

void CAudioType::SaveSelf(CPersistStorage& storage)
{
    CMediaInfo::SaveSelf(storage);
    mAudioCodec.Save(storage);
    mWmCodec.Save(storage);
}

void CAudioType::LoadSelf(CPersistStorage& storage)
{
    // Must follow the order of SaveSelf, or the codec would read the profile's data.
    CMediaInfo::LoadSelf(storage);
    mAudioCodec.Load(storage);
    mWmCodec.Load(storage);
}
