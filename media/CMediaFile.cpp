/*
 * Implements a flat record of what is known about one media file, with a setter for each property.
 * A setter asks the virtual validator, hands the result and the property's message to Store, and
 * runs the side effect only if Store returns true. Loading and assignment write the fields without
 * going through the setters. The validators and side effects here are neutral, so a subclass can
 * limit values or react to changes by overriding them.
 */
#include "media/CMediaFile.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyText.h"
#include "media/UPropertyUtils.h"
#include "sysutil/UFileUtils.h"

bool CMediaFile::Initialize()
{
    // Ties the type id to the factory below, so that the meta class can create an object of this
    // class.
    sMetaClass.SetType(kTypeIdMediaFile);
    sMetaClass.SetNewObjectFunc(&CMediaFile::Create);
    return true;
}

CPersistObject* CMediaFile::Create() { return new CMediaFile; }

CMediaFile::CMediaFile() = default;
CMediaFile::CMediaFile(const CMediaFile& other)
    : CPersistObject(other), mFilePath(other.mFilePath), mSplitterType(other.mSplitterType),
      mVideoType(other.mVideoType), mAudioType(other.mAudioType), mDuration(other.mDuration),
      mSampleRate(other.mSampleRate), mBitsPerSample(other.mBitsPerSample),
      mChannelCount(other.mChannelCount)
{}
CMediaFile::~CMediaFile() = default;

CMediaFile& CMediaFile::operator=(const CMediaFile& other)
{
    // The fields are copied directly, so no validator or side effect of this class runs and no
    // setter's message is sent for them.
    CPersistObject::operator=(other);
    mFilePath = other.mFilePath;
    mSplitterType = other.mSplitterType;
    mVideoType = other.mVideoType;
    mAudioType = other.mAudioType;
    mDuration = other.mDuration;
    mSampleRate = other.mSampleRate;
    mBitsPerSample = other.mBitsPerSample;
    mChannelCount = other.mChannelCount;
    return *this;
}

LONG CMediaFile::GetObjectType() const { return kTypeIdMediaFile; }

bool CMediaFile::IsInstanceOf(LONG type) const
{
    // Answers for its own id first and then asks the base, so an object also counts as an instance
    // of its base types.
    return type == kTypeIdMediaFile || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CMediaFile::Clone() const
{
    // A subclass that does not override this would be cloned as a plain CMediaFile, losing its own
    // fields.
    auto* copy = new CMediaFile;
    *copy = *this;
    return copy;
}

void CMediaFile::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    storage.Save(static_cast<const char*>(mFilePath));
    // The enums are written as LONG, the type LoadSelf reads them back with; the width in the
    // stream must match on both sides.
    storage.Save(static_cast<LONG>(mSplitterType));
    storage.Save(static_cast<LONG>(mVideoType));
    storage.Save(static_cast<LONG>(mAudioType));
    storage.Save(mDuration);
    storage.Save(mSampleRate);
    // The channel count goes before the bits per sample, the reverse of the order in which the
    // members are declared. LoadSelf relies on this: both are USHORT, so swapping them on one side
    // would exchange the values unnoticed.
    storage.Save(mChannelCount);
    storage.Save(mBitsPerSample);
}

void CMediaFile::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    // Most values are first read into locals, so that each can be tested before it reaches its
    // member.
    CString path;
    UPropertyText::Load(storage, path);
    LONG splitter = 0, video = 0, audio = 0;
    double duration = 0;
    ULONG rate = 0;
    USHORT channels = 0;
    storage.Load(splitter);
    storage.Load(video);
    storage.Load(audio);
    storage.Load(duration);
    storage.Load(rate);
    storage.Load(channels);
    storage.Load(mBitsPerSample);
    // Of the loaded values, only the path passes through its virtual validator; the others do not
    // reach an override.
    ULoadedValues::Take(mFilePath, ValidateFilePath(path), ULoadedValues::IsPath(path));
    ULoadedValues::Take(mSplitterType, splitter, ULoadedValues::IsSplitterType(splitter));
    ULoadedValues::Take(mVideoType, video, ULoadedValues::IsVideoType(video));
    ULoadedValues::Take(mAudioType, audio, ULoadedValues::IsAudioType(audio));
    ULoadedValues::Take(mDuration, duration, ULoadedValues::IsMeasure(duration));
    // Both limits are inclusive, and 0, the default for a value not yet known, passes as well.
    ULoadedValues::Take(mSampleRate, rate, rate <= ULoadedValues::kMaxSampleRate);
    ULoadedValues::Take(mChannelCount, channels, channels <= ULoadedValues::kMaxChannelCount);
}

bool CMediaFile::SetFilePath(const char* value)
{
    // Text has its own Store in UPropertyText. A null value is turned into an empty path by the
    // validator before it gets there.
    if (!UPropertyText::Store(*this, mFilePath, ValidateFilePath(value), msgMediaFilePathChanged))
        return false;
    SideEffectFilePathChanged();
    return true;
}

bool CMediaFile::SetSplitterType(ESplitterType value)
{
    // The side effect sees the validated value, which may differ from the argument if a subclass
    // changes it.
    if (!UPropertyUtils::Store(*this, mSplitterType, ValidateSplitterType(value),
                               msgMediaFileSplitterTypeChanged))
        return false;
    SideEffectSplitterTypeChanged();
    return true;
}

bool CMediaFile::SetVideoType(EVideoType value)
{
    if (!UPropertyUtils::Store(*this, mVideoType, ValidateVideoType(value),
                               msgMediaFileVideoTypeChanged))
        return false;
    SideEffectVideoTypeChanged();
    return true;
}

bool CMediaFile::SetAudioType(EAudioType value)
{
    if (!UPropertyUtils::Store(*this, mAudioType, ValidateAudioType(value),
                               msgMediaFileAudioTypeChanged))
        return false;
    SideEffectAudioTypeChanged();
    return true;
}

bool CMediaFile::SetDuration(double value)
{
    if (!UPropertyUtils::Store(*this, mDuration, ValidateDuration(value),
                               msgMediaFileDurationChanged))
        return false;
    SideEffectDurationChanged();
    return true;
}

bool CMediaFile::SetSampleRate(ULONG value)
{
    // The upper limit used in LoadSelf is not applied here; the base validator returns the rate as
    // given, and so does the one for the channel count.
    if (!UPropertyUtils::Store(*this, mSampleRate, ValidateSampleRate(value),
                               msgMediaFileSampleRateChanged))
        return false;
    SideEffectSampleRateChanged();
    return true;
}

bool CMediaFile::SetBitsPerSample(USHORT value)
{
    if (!UPropertyUtils::Store(*this, mBitsPerSample, ValidateBitsPerSample(value),
                               msgMediaFileBitsPerSampleChanged))
        return false;
    SideEffectBitsPerSampleChanged();
    return true;
}

bool CMediaFile::SetChannelCount(USHORT value)
{
    if (!UPropertyUtils::Store(*this, mChannelCount, ValidateChannelCount(value),
                               msgMediaFileChannelCountChanged))
        return false;
    SideEffectChannelCountChanged();
    return true;
}

// An override receives the caller's pointer unchanged and so must handle null itself.
CString CMediaFile::ValidateFilePath(const char* value) { return CString(value ? value : ""); }
void CMediaFile::SideEffectFilePathChanged() {}
ESplitterType CMediaFile::ValidateSplitterType(ESplitterType value) { return value; }
void CMediaFile::SideEffectSplitterTypeChanged() {}
EVideoType CMediaFile::ValidateVideoType(EVideoType value) { return value; }
void CMediaFile::SideEffectVideoTypeChanged() {}
EAudioType CMediaFile::ValidateAudioType(EAudioType value) { return value; }
void CMediaFile::SideEffectAudioTypeChanged() {}
double CMediaFile::ValidateDuration(double value) { return value; }
void CMediaFile::SideEffectDurationChanged() {}
ULONG CMediaFile::ValidateSampleRate(ULONG value) { return value; }
void CMediaFile::SideEffectSampleRateChanged() {}
USHORT CMediaFile::ValidateBitsPerSample(USHORT value) { return value; }
void CMediaFile::SideEffectBitsPerSampleChanged() {}
USHORT CMediaFile::ValidateChannelCount(USHORT value) { return value; }
void CMediaFile::SideEffectChannelCountChanged() {}

CString CMediaFile::GetFileNameOnly() const
{
    // Works on the text of the path alone: "/music/a.wav" gives "a.wav". The result is a separate
    // string that does not follow later path changes.
    return CString(UFileUtils::GetFileNameOnly(mFilePath));
}
