/*
 * Extends the media information of the base with a duration and an embedded audio description.
 * Changes of the duration run through ChangeDuration, which validates, stores, announces and then
 * calls the side-effect hook. Loading takes the separate path of LoadDuration, which uses the same
 * Validate hook but announces nothing through Store.
 */
#include "media/CAudioInput.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyUtils.h"

bool CAudioInput::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioInput);
    sMetaClass.SetNewObjectFunc(&CAudioInput::Create);
    return true;
}

CPersistObject* CAudioInput::Create() { return new CAudioInput; }

CAudioInput::CAudioInput() = default;
CAudioInput::CAudioInput(const CAudioInput& other)
    : CMediaInfo(other), mDuration(other.mDuration), mAudioInfo(other.mAudioInfo)
{}
CAudioInput::~CAudioInput() = default;

CAudioInput& CAudioInput::operator=(const CAudioInput& other)
{
    CMediaInfo::operator=(other);
    mDuration = other.mDuration;
    mAudioInfo = other.mAudioInfo;
    return *this;
}

LONG CAudioInput::GetObjectType() const { return kTypeIdAudioInput; }

bool CAudioInput::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioInput || CMediaInfo::IsInstanceOf(type);
}

void CAudioInput::Clean()
{
    CMediaInfo::Clean();
    mAudioInfo.Clean();
}

CPersistObject* CAudioInput::Clone() const
{
    auto* copy = new CAudioInput;
    *copy = *this;
    return copy;
}

void CAudioInput::SaveSelf(CPersistStorage& storage)
{
    // The order is base, duration, audio description; LoadSelf reads them back in the same order.
    CMediaInfo::SaveSelf(storage);
    SaveDuration(storage);
    mAudioInfo.Save(storage);
}

void CAudioInput::LoadSelf(CPersistStorage& storage)
{
    CMediaInfo::LoadSelf(storage);
    LoadDuration(storage);
    mAudioInfo.Load(storage);
}

bool CAudioInput::LoadDuration(CPersistStorage& storage)
{
    double seconds = 0.0;
    // The answer is kept because the initial 0.0 is itself a usable duration: without it, a failed
    // read could replace the field with 0.
    const bool read = storage.Load(seconds);
    seconds = ValidateDuration(seconds);
    // A stored -2.5, passed on unchanged by the default hook, fails IsMeasure and the field keeps
    // its value.
    return ULoadedValues::Take(mDuration, seconds, read && ULoadedValues::IsMeasure(seconds));
}

bool CAudioInput::SetDuration(double seconds)
{
    return ChangeDuration(seconds, msgAudioInputDurationChanged);
}

bool CAudioInput::ChangeDuration(double seconds, LONG code)
{
    if (!UPropertyUtils::Store(*this, mDuration, ValidateDuration(seconds), code))
        return false;
    SideEffectDurationChanged();
    return true;
}

double CAudioInput::ValidateDuration(double seconds) { return seconds; }
void CAudioInput::SideEffectDurationChanged() {}
