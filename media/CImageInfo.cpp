/*
 * Keeps a picture's size and aspect ratio in step. A setter passes its value through a virtual
 * validator to Store, and the side effect runs only when Store returns true. The width and height
 * side effects meet in DeriveAspectRatio, which goes back through SetAspectRatio, so a derived
 * ratio is snapped like one set by a caller.
 */
#include "media/CImageInfo.h"

#include <cmath>

#include "media/ULoadedValues.h"
#include "media/UPropertyUtils.h"

bool CImageInfo::Initialize()
{
    sMetaClass.SetType(kTypeIdImageInfo);
    sMetaClass.SetNewObjectFunc(&CImageInfo::Create);
    return true;
}

CPersistObject* CImageInfo::Create() { return new CImageInfo; }

CImageInfo::CImageInfo() = default;
CImageInfo::CImageInfo(const CImageInfo& other)
    : CPersistObject(other), mWidth(other.mWidth), mHeight(other.mHeight),
      mAspectRatio(other.mAspectRatio)
{}
CImageInfo::~CImageInfo() = default;

CImageInfo& CImageInfo::operator=(const CImageInfo& other)
{
    CPersistObject::operator=(other);
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mAspectRatio = other.mAspectRatio;
    return *this;
}

LONG CImageInfo::GetObjectType() const { return kTypeIdImageInfo; }

bool CImageInfo::IsInstanceOf(LONG type) const
{
    return type == kTypeIdImageInfo || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CImageInfo::Clone() const
{
    // The copy is made as a plain CImageInfo, so a subclass needs its own override to keep its
    // type. The new object belongs to the caller.
    auto* copy = new CImageInfo;
    *copy = *this;
    return copy;
}

void CImageInfo::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    storage.Save(mWidth);
    storage.Save(mHeight);
    storage.Save(mAspectRatio);
}

void CImageInfo::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    // The reads must follow the order and types of SaveSelf: width, height, ratio.
    USHORT width = 0, height = 0;
    double ratio = 0.0;
    storage.Load(width);
    storage.Load(height);
    storage.Load(ratio);
    mWidth = ValidateWidth(width);
    mHeight = ValidateHeight(height);
    ULoadedValues::Take(mAspectRatio, ratio, ULoadedValues::IsMeasure(ratio));
    // Setting the member to itself runs the snapping: a stored 1.7778 lies about 0.00002 from 16/9
    // and becomes exactly 16/9. The size was assigned without its side effects, so a ratio of 0
    // stays 0 here even when both sides are known.
    SetAspectRatio(mAspectRatio);
}

void CImageInfo::SetDefaultPicture(USHORT width, USHORT height, double aspectRatio)
{
    mWidth = width;
    mHeight = height;
    mAspectRatio = aspectRatio;
}

bool CImageInfo::SetWidth(USHORT width)
{
    if (!UPropertyUtils::Store(*this, mWidth, ValidateWidth(width), msgImageInfoWidthChanged))
        return false;
    SideEffectWidthChanged();
    return true;
}

bool CImageInfo::SetHeight(USHORT height)
{
    if (!UPropertyUtils::Store(*this, mHeight, ValidateHeight(height), msgImageInfoHeightChanged))
        return false;
    SideEffectHeightChanged();
    return true;
}

bool CImageInfo::SetAspectRatio(double ratio)
{
    if (!UPropertyUtils::Store(*this, mAspectRatio, ValidateAspectRatio(ratio),
                               msgImageInfoAspectRatioChanged))
        return false;
    SideEffectAspectRatioChanged();
    return true;
}

USHORT CImageInfo::ValidateWidth(USHORT width) { return width; }
void CImageInfo::SideEffectWidthChanged() { DeriveAspectRatio(); }
USHORT CImageInfo::ValidateHeight(USHORT height) { return height; }
void CImageInfo::SideEffectHeightChanged() { DeriveAspectRatio(); }
double CImageInfo::ValidateAspectRatio(double ratio) { return SnapAspectRatio(ratio); }
void CImageInfo::SideEffectAspectRatioChanged() {}

// On a new object SetWidth(1920) changes no ratio because the height is still 0; SetHeight(1080)
// then yields 16/9. After SetAspectRatio(0) the next size change derives the ratio again.
void CImageInfo::DeriveAspectRatio()
{
    // A known ratio is never replaced by a new size.
    if (mWidth != 0 && mHeight != 0 && mAspectRatio == 0.0)
        SetAspectRatio(static_cast<double>(mWidth) / static_cast<double>(mHeight));
}

// The two windows lie far apart, so the order of the tests does not matter. 1366 by 768 gives
// about 1.7786, which is 0.0009 from 16/9 and is returned unchanged.
double CImageInfo::SnapAspectRatio(double ratio)
{
    const double fourThirds = 4.0 / 3.0;
    const double sixteenNinths = 16.0 / 9.0;
    if (std::fabs(ratio - fourThirds) < 0.0001)
        return fourThirds;
    if (std::fabs(ratio - sixteenNinths) < 0.0001)
        return sixteenNinths;
    return ratio;
}
