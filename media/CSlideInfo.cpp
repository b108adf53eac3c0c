/*
 * Adds a picture file and a showing time to the image information of its base. IsUsableDuration is
 * the one rule for the time, used by both the setter and the load, which differ in their fallback:
 * the setter keeps the current duration, the load takes the default.
 */
#include "media/CSlideInfo.h"

#include <cmath>

#include "media/UPropertyUtils.h"

bool CSlideInfo::Initialize()
{
    sMetaClass.SetType(kTypeIdSlideInfo);
    sMetaClass.SetNewObjectFunc(&CSlideInfo::Create);
    return true;
}

CPersistObject* CSlideInfo::Create() { return new CSlideInfo; }

CSlideInfo::CSlideInfo() = default;
CSlideInfo::CSlideInfo(const CSlideInfo& other)
    : CImageInfo(other), mImageFile(other.mImageFile), mDuration(other.mDuration)
{}
CSlideInfo::~CSlideInfo() = default;

CSlideInfo& CSlideInfo::operator=(const CSlideInfo& other)
{
    CImageInfo::operator=(other);
    mImageFile = other.mImageFile;
    mDuration = other.mDuration;
    return *this;
}

LONG CSlideInfo::GetObjectType() const { return kTypeIdSlideInfo; }

bool CSlideInfo::IsInstanceOf(LONG type) const
{
    return type == kTypeIdSlideInfo || CImageInfo::IsInstanceOf(type);
}

void CSlideInfo::Clean()
{
    // Only the base part and the file are cleaned; mDuration keeps its value.
    CImageInfo::Clean();
    mImageFile.Clean();
}

CPersistObject* CSlideInfo::Clone() const
{
    auto* copy = new CSlideInfo;
    *copy = *this;
    return copy;
}

void CSlideInfo::SaveSelf(CPersistStorage& storage)
{
    CImageInfo::SaveSelf(storage);
    mImageFile.Save(storage);
    storage.Save(mDuration);
}

void CSlideInfo::LoadSelf(CPersistStorage& storage)
{
    CImageInfo::LoadSelf(storage);
    mImageFile.Load(storage);
    double seconds = kDefaultSlideDuration;
    storage.Load(seconds);
    // A stored -2 therefore loads as 3.0, whatever duration the slide had before.
    mDuration = IsUsableDuration(seconds) ? seconds : kDefaultSlideDuration;
}

// A NaN would already fail the comparison with 0; the finite test is needed for positive infinity,
// which would pass it.
bool CSlideInfo::IsUsableDuration(double seconds) { return std::isfinite(seconds) && seconds > 0; }

bool CSlideInfo::SetDuration(double seconds)
{
    if (!UPropertyUtils::Store(*this, mDuration, ValidateDuration(seconds),
                               msgSlideInfoDurationChanged))
        return false;
    SideEffectDurationChanged();
    return true;
}

double CSlideInfo::ValidateDuration(double seconds)
{
    // Returning the current value makes a refusal look like no change: at 3.0, SetDuration(-1)
    // offers 3.0 to Store.
    return IsUsableDuration(seconds) ? seconds : mDuration;
}

void CSlideInfo::SideEffectDurationChanged() {}
