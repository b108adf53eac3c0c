/*
 * Extends an audio source with two stored values, a status and a one-byte volume. Each setter runs
 * the new value through its Validate hook, passes the result to UPropertyUtils::Store with a
 * change code, and calls its SideEffect hook only when Store returns true. Copying, cleaning and
 * loading write the fields directly and bypass that path.
 */
#include "media/CAudioCaptureDetection.h"

#include "media/UPropertyUtils.h"

bool CAudioCaptureDetection::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioCaptureDetection);
    sMetaClass.SetNewObjectFunc(&CAudioCaptureDetection::Create);
    return true;
}

CPersistObject* CAudioCaptureDetection::Create() { return new CAudioCaptureDetection; }

CAudioCaptureDetection::CAudioCaptureDetection() = default;
CAudioCaptureDetection::CAudioCaptureDetection(const CAudioCaptureDetection& other)
    : CAudioSource(other), mTestStatus(other.mTestStatus), mAudioVolume(other.mAudioVolume)
{}
CAudioCaptureDetection::~CAudioCaptureDetection() = default;

CAudioCaptureDetection& CAudioCaptureDetection::operator=(const CAudioCaptureDetection& other)
{
    CAudioSource::operator=(other);
    mTestStatus = other.mTestStatus;
    mAudioVolume = other.mAudioVolume;
    return *this;
}

LONG CAudioCaptureDetection::GetObjectType() const { return kTypeIdAudioCaptureDetection; }

bool CAudioCaptureDetection::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioCaptureDetection || CAudioSource::IsInstanceOf(type);
}

void CAudioCaptureDetection::Clean()
{
    // Direct writes: neither the Validate nor the SideEffect hooks run for this reset.
    mTestStatus = 0;
    mAudioVolume = 0;
}

CPersistObject* CAudioCaptureDetection::Clone() const
{
    auto* copy = new CAudioCaptureDetection;
    *copy = *this;
    return copy;
}

void CAudioCaptureDetection::SaveSelf(CPersistStorage& storage)
{
    // LoadSelf reads in this same order: source part, status, volume. A change to the order or the
    // types here needs the same change there, or later values are read from the wrong place.
    CAudioSource::SaveSelf(storage);
    storage.Save(mTestStatus);
    storage.Save(mAudioVolume);
}

void CAudioCaptureDetection::LoadSelf(CPersistStorage& storage)
{
    CAudioSource::LoadSelf(storage);
    storage.Load(mTestStatus);
    storage.Load(mAudioVolume);
}

bool CAudioCaptureDetection::SetTestStatus(LONG value)
{
    if (!UPropertyUtils::Store(*this, mTestStatus, ValidateTestStatus(value),
                               msgAudioCaptureDetectionTestStatusChanged))
        return false;
    SideEffectTestStatusChanged();
    return true;
}

bool CAudioCaptureDetection::SetAudioVolume(unsigned char value)
{
    if (!UPropertyUtils::Store(*this, mAudioVolume, ValidateAudioVolume(value),
                               msgAudioCaptureDetectionAudioVolumeChanged))
        return false;
    SideEffectAudioVolumeChanged();
    return true;
}

// The defaults accept any value and do nothing afterwards. They are virtual, so a derived class
// can restrict a value or react to it without replacing the setter.
LONG CAudioCaptureDetection::ValidateTestStatus(LONG value) { return value; }
void CAudioCaptureDetection::SideEffectTestStatusChanged() {}
unsigned char CAudioCaptureDetection::ValidateAudioVolume(unsigned char value) { return value; }
void CAudioCaptureDetection::SideEffectAudioVolumeChanged() {}
