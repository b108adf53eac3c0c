/*
 * Adds one stored switch, MotionOn, to the video recorder. The class keeps and announces the
 * setting but does not examine pictures itself; everything else comes from CVideoRecorder.
 */
#include "media/CVideoMotionCapture.h"

#include "media/UPropertyUtils.h"

bool CVideoMotionCapture::Initialize()
{
    sMetaClass.SetType(kTypeIdVideoMotionCapture);
    sMetaClass.SetNewObjectFunc(&CVideoMotionCapture::Create);
    return true;
}

CPersistObject* CVideoMotionCapture::Create() { return new CVideoMotionCapture; }

CVideoMotionCapture::CVideoMotionCapture() = default;
CVideoMotionCapture::CVideoMotionCapture(const CVideoMotionCapture& other)
    : CVideoRecorder(other), mMotionOn(other.mMotionOn)
{}
CVideoMotionCapture::~CVideoMotionCapture() = default;

CVideoMotionCapture& CVideoMotionCapture::operator=(const CVideoMotionCapture& other)
{
    CVideoRecorder::operator=(other);
    mMotionOn = other.mMotionOn;
    return *this;
}

LONG CVideoMotionCapture::GetObjectType() const { return kTypeIdVideoMotionCapture; }

bool CVideoMotionCapture::IsInstanceOf(LONG type) const
{
    return type == kTypeIdVideoMotionCapture || CVideoRecorder::IsInstanceOf(type);
}

CPersistObject* CVideoMotionCapture::Clone() const
{
    // Assignment copies the recorder part and the switch over the defaults; the caller owns the
    // result.
    auto* copy = new CVideoMotionCapture;
    *copy = *this;
    return copy;
}

void CVideoMotionCapture::SaveSelf(CPersistStorage& storage)
{
    CVideoRecorder::SaveSelf(storage);
    // The switch follows the complete recorder data, and LoadSelf must read in that same order.
    storage.Save(mMotionOn);
}

void CVideoMotionCapture::LoadSelf(CPersistStorage& storage)
{
    CVideoRecorder::LoadSelf(storage);
    // Read straight into the member, so neither the change message nor the side-effect hook runs
    // for it.
    storage.Load(mMotionOn);
}

bool CVideoMotionCapture::SetMotionOn(bool value)
{
    // The hook runs only after Store returns true; otherwise the caller gets false and nothing
    // more happens.
    if (!UPropertyUtils::Store(*this, mMotionOn, ValidateMotionOn(value),
                               msgVideoMotionCaptureMotionOnChanged))
        return false;
    SideEffectMotionOnChanged();
    return true;
}

bool CVideoMotionCapture::ValidateMotionOn(bool value) { return value; }
void CVideoMotionCapture::SideEffectMotionOnChanged() {}
