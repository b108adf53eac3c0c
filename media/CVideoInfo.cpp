/*
 * Adds video type, frame rate and source aspect ratio to the picture data of CImageInfo. Changes
 * go through validate, store with message, then hook, and the hook of the source ratio carries it
 * on to the display ratio. Loading and SetDefaultVideo write the members directly and so skip
 * messages and hooks for these three values.
 */
#include "media/CVideoInfo.h"

#include <cmath>

#include "media/ULoadedValues.h"
#include "media/UPropertyUtils.h"

bool CVideoInfo::Initialize()
{
    sMetaClass.SetType(kTypeIdVideoInfo);
    sMetaClass.SetNewObjectFunc(&CVideoInfo::Create);
    return true;
}

CPersistObject* CVideoInfo::Create() { return new CVideoInfo; }

CVideoInfo::CVideoInfo() = default;
CVideoInfo::CVideoInfo(const CVideoInfo& other)
    : CImageInfo(other), mVideoType(other.mVideoType), mFrameRate(other.mFrameRate),
      mOriginalAspectRatio(other.mOriginalAspectRatio)
{}
CVideoInfo::~CVideoInfo() = default;

CVideoInfo& CVideoInfo::operator=(const CVideoInfo& other)
{
    CImageInfo::operator=(other);
    mVideoType = other.mVideoType;
    mFrameRate = other.mFrameRate;
    mOriginalAspectRatio = other.mOriginalAspectRatio;
    return *this;
}

LONG CVideoInfo::GetObjectType() const { return kTypeIdVideoInfo; }

bool CVideoInfo::IsInstanceOf(LONG type) const
{
    return type == kTypeIdVideoInfo || CImageInfo::IsInstanceOf(type);
}

CPersistObject* CVideoInfo::Clone() const
{
    auto* copy = new CVideoInfo;
    *copy = *this;
    return copy;
}

void CVideoInfo::SaveSelf(CPersistStorage& storage)
{
    CImageInfo::SaveSelf(storage);
    // The enumeration is written as a LONG, and LoadSelf reads the same width back.
    storage.Save(static_cast<LONG>(mVideoType));
    storage.Save(mFrameRate);
    storage.Save(mOriginalAspectRatio);
}

void CVideoInfo::LoadSelf(CPersistStorage& storage)
{
    CImageInfo::LoadSelf(storage);
    // All three values are read into locals first, so that the members receive only checked
    // results.
    LONG type = 0;
    double rate = 0.0;
    double original = 0.0;
    storage.Load(type);
    storage.Load(rate);
    storage.Load(original);
    // The validator is virtual and may return another type, so the check below is made on its
    // result and not on the number read.
    const EVideoType validated = ValidateVideoType(static_cast<EVideoType>(type));
    ULoadedValues::Take(mVideoType, validated, ULoadedValues::IsVideoType(validated));
    // The call is virtual: in a CVideoOutput a stored 0 becomes 2.5 here, in a plain CVideoInfo it
    // stays 0.
    mFrameRate = ValidateFrameRate(rate);
    if (!ULoadedValues::IsMeasure(mFrameRate))
        mFrameRate = 0.0;
    // Unlike SetOriginalAspectRatio, this neither snaps the ratio nor calls SetAspectRatio.
    ULoadedValues::Take(mOriginalAspectRatio, original, ULoadedValues::IsMeasure(original));
}

void CVideoInfo::SetDefaultVideo(double frameRate, double originalAspectRatio)
{
    // The caller must pass values that already meet the rules of its class.
    mFrameRate = frameRate;
    mOriginalAspectRatio = originalAspectRatio;
}

bool CVideoInfo::SetVideoType(EVideoType type)
{
    if (!UPropertyUtils::Store(*this, mVideoType, ValidateVideoType(type),
                               msgVideoInfoVideoTypeChanged))
        return false;
    SideEffectVideoTypeChanged();
    return true;
}

bool CVideoInfo::SetFrameRate(double rate)
{
    if (!UPropertyUtils::Store(*this, mFrameRate, ValidateFrameRate(rate),
                               msgVideoInfoFrameRateChanged))
        return false;
    SideEffectFrameRateChanged();
    return true;
}

bool CVideoInfo::SetOriginalAspectRatio(double ratio)
{
    if (!UPropertyUtils::Store(*this, mOriginalAspectRatio, ValidateOriginalAspectRatio(ratio),
                               msgVideoInfoOriginalAspectRatioChanged))
        return false;
    SideEffectOriginalAspectRatioChanged();
    return true;
}

EVideoType CVideoInfo::ValidateVideoType(EVideoType type) { return type; }
void CVideoInfo::SideEffectVideoTypeChanged() {}

double CVideoInfo::ValidateFrameRate(double rate)
{
    // Infinity, NaN and -5 all give 0, while 25 passes unchanged.
    return std::isfinite(rate) && rate > 0.0 ? rate : 0.0;
}
void CVideoInfo::SideEffectFrameRateChanged() {}

double CVideoInfo::ValidateOriginalAspectRatio(double ratio) { return SnapAspectRatio(ratio); }
// Store has already run, so the member holds the snapped ratio, and that is what the display ratio
// gets.
void CVideoInfo::SideEffectOriginalAspectRatioChanged() { SetAspectRatio(mOriginalAspectRatio); }
