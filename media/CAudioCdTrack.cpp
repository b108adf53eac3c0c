/*
 * Describes one CD track and keeps its dependent values in step when it is changed through the
 * setters. A setter validates, stores with a change code and then runs its side effect: the audio
 * flag drives the check mark, and the block count drives the duration. Copying, cleaning and
 * loading write the track fields directly, without these hooks.
 */
#include "media/CAudioCdTrack.h"

#include "media/UPropertyUtils.h"

bool CAudioCdTrack::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioCdTrack);
    sMetaClass.SetNewObjectFunc(&CAudioCdTrack::Create);
    return true;
}

CPersistObject* CAudioCdTrack::Create() { return new CAudioCdTrack; }

CAudioCdTrack::CAudioCdTrack()
{
    // With these values a second takes 44100 * 2 * 2 = 176400 bytes, which is 2352 bytes for each
    // of the 75 blocks.
    CAudioInfo& format = GetAudioInfo();
    format.SetAudioType(kAudioPcm);
    format.SetBitsPerSample(16);
    format.SetChannelCount(2);
    format.SetSampleRate(44100);
}

CAudioCdTrack::CAudioCdTrack(const CAudioCdTrack& other)
    : CAudioInput(other), mTrackNumber(other.mTrackNumber), mIsAudioTrack(other.mIsAudioTrack),
      mStartAddress(other.mStartAddress), mBlockCount(other.mBlockCount), mChecked(other.mChecked)
{}

CAudioCdTrack::~CAudioCdTrack() = default;

CAudioCdTrack& CAudioCdTrack::operator=(const CAudioCdTrack& other)
{
    CAudioInput::operator=(other);
    mTrackNumber = other.mTrackNumber;
    mIsAudioTrack = other.mIsAudioTrack;
    mStartAddress = other.mStartAddress;
    mBlockCount = other.mBlockCount;
    // The check mark is copied as it is. Going through SetIsAudioTrack would check an audio track
    // that the user had unchecked in the source object.
    mChecked = other.mChecked;
    return *this;
}

LONG CAudioCdTrack::GetObjectType() const { return kTypeIdAudioCdTrack; }

bool CAudioCdTrack::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioCdTrack || CAudioInput::IsInstanceOf(type);
}

void CAudioCdTrack::Clean()
{
    CAudioInput::Clean();
    // Direct writes, so no hook runs; the audio flag and the check mark are cleared together
    // because a data track may not be checked.
    mTrackNumber = 0;
    mIsAudioTrack = false;
    mStartAddress = 0;
    mBlockCount = 0;
    mChecked = false;
}

CPersistObject* CAudioCdTrack::Clone() const
{
    auto* copy = new CAudioCdTrack;
    *copy = *this;
    return copy;
}

// The CAudioInput part is neither saved nor loaded: the base of these is CPersistObject's.
void CAudioCdTrack::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    // The five fields have no names or tags here; their order is what LoadSelf depends on.
    storage.Save(mTrackNumber);
    storage.Save(mIsAudioTrack);
    storage.Save(mStartAddress);
    storage.Save(mBlockCount);
    storage.Save(mChecked);
}

void CAudioCdTrack::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    // Read straight into the fields, so an audio track saved unchecked is not checked again by the
    // audio flag's side effect.
    storage.Load(mTrackNumber);
    storage.Load(mIsAudioTrack);
    storage.Load(mStartAddress);
    storage.Load(mBlockCount);
    storage.Load(mChecked);
}

bool CAudioCdTrack::SetTrackNumber(unsigned char number)
{
    if (!UPropertyUtils::Store(*this, mTrackNumber, ValidateTrackNumber(number),
                               msgAudioCdTrackNumberChanged))
        return false;
    SideEffectTrackNumberChanged();
    return true;
}

bool CAudioCdTrack::SetIsAudioTrack(bool isAudio)
{
    // A stored change also sets the check mark to the same value. To get an unchecked audio track,
    // call this first and SetChecked(false) afterwards.
    if (!UPropertyUtils::Store(*this, mIsAudioTrack, ValidateIsAudioTrack(isAudio),
                               msgAudioCdTrackIsAudioTrackChanged))
        return false;
    SideEffectIsAudioTrackChanged();
    return true;
}

bool CAudioCdTrack::SetStartAddress(ULONG block)
{
    if (!UPropertyUtils::Store(*this, mStartAddress, ValidateStartAddress(block),
                               msgAudioCdTrackStartAddressChanged))
        return false;
    SideEffectStartAddressChanged();
    return true;
}

bool CAudioCdTrack::SetBlockCount(ULONG blocks)
{
    if (!UPropertyUtils::Store(*this, mBlockCount, ValidateBlockCount(blocks),
                               msgAudioCdTrackBlockCountChanged))
        return false;
    SideEffectBlockCountChanged();
    return true;
}

bool CAudioCdTrack::SetChecked(bool checked)
{
    // The return value tells whether Store took the validated value, not whether the track is now
    // checked: for a data track, a request for true reaches Store as false.
    if (!UPropertyUtils::Store(*this, mChecked, ValidateChecked(checked),
                               msgAudioCdTrackCheckedChanged))
        return false;
    SideEffectCheckedChanged();
    return true;
}

unsigned char CAudioCdTrack::ValidateTrackNumber(unsigned char number) { return number; }
void CAudioCdTrack::SideEffectTrackNumberChanged() {}
bool CAudioCdTrack::ValidateIsAudioTrack(bool isAudio) { return isAudio; }
// Runs after the flag is stored, which matters because ValidateChecked reads it. Turning the flag
// on checks the track, turning it off unchecks it, and SetChecked handles its own change code.
void CAudioCdTrack::SideEffectIsAudioTrackChanged() { SetChecked(mIsAudioTrack); }
ULONG CAudioCdTrack::ValidateStartAddress(ULONG block) { return block; }
void CAudioCdTrack::SideEffectStartAddressChanged() {}
ULONG CAudioCdTrack::ValidateBlockCount(ULONG blocks) { return blocks; }
void CAudioCdTrack::SideEffectBlockCountChanged()
{
    // The divisor is a double, so part seconds are kept: 13500 blocks give 180 seconds and 100
    // blocks about 1.33. The qualified name calls the base setter itself, even if a derived class
    // overrides it.
    CAudioInput::SetDuration(mBlockCount / kCdBlocksPerSecond);
}
bool CAudioCdTrack::ValidateChecked(bool checked) { return checked && mIsAudioTrack; }
void CAudioCdTrack::SideEffectCheckedChanged() {}
