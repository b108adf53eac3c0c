/*
 * Holds a compressor choice as a storable object whose setters share one path: validate, store
 * with a change message, then call the side-effect hook. Loading bypasses that path and writes the
 * members directly, so no property message or hook runs there. LoadSelf reads two layouts, while
 * SaveSelf writes only the one with names.
 */
#include "media/CVideoCodec.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyText.h"
#include "media/UPropertyUtils.h"

bool CVideoCodec::Initialize()
{
    sMetaClass.SetType(kTypeIdVideoCodec);
    sMetaClass.SetNewObjectFunc(&CVideoCodec::Create);
    return true;
}

CPersistObject* CVideoCodec::Create() { return new CVideoCodec; }

CVideoCodec::CVideoCodec() = default;

// mTempVideoType is copied although it is not saved, so a copy of an object loaded from an older
// file keeps its fallback.
CVideoCodec::CVideoCodec(const CVideoCodec& other)
    : CPersistObject(other), mDisplayName(other.mDisplayName), mDeviceName(other.mDeviceName),
      mQuality(other.mQuality), mAsIs(other.mAsIs), mTempVideoType(other.mTempVideoType)
{}

CVideoCodec::~CVideoCodec() = default;

CVideoCodec& CVideoCodec::operator=(const CVideoCodec& other)
{
    CPersistObject::operator=(other);
    mDisplayName = other.mDisplayName;
    mDeviceName = other.mDeviceName;
    mQuality = other.mQuality;
    mAsIs = other.mAsIs;
    mTempVideoType = other.mTempVideoType;
    return *this;
}

LONG CVideoCodec::GetObjectType() const { return kTypeIdVideoCodec; }

bool CVideoCodec::IsInstanceOf(LONG type) const
{
    return type == kTypeIdVideoCodec || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CVideoCodec::Clone() const
{
    // Assignment replaces all the defaults of the new object; the caller receives it and must
    // delete it.
    auto* copy = new CVideoCodec;
    *copy = *this;
    return copy;
}

void CVideoCodec::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    // The order of these four values is the file layout and must match the newer branch of
    // LoadSelf.
    storage.Save(static_cast<const char*>(mDisplayName));
    storage.Save(static_cast<const char*>(mDeviceName));
    storage.Save(mQuality);
    storage.Save(mAsIs);
}

void CVideoCodec::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    // Versions up to and including kOlderLayoutVersion hold one number where later ones hold two
    // texts. Reading the wrong form would shift the quality and the flag that follow.
    if (GetVersion() > kOlderLayoutVersion) {
        UPropertyText::Load(storage, mDisplayName);
        UPropertyText::Load(storage, mDeviceName);
    } else {
        LONG type = 0;
        storage.Load(type);
        // The raw number is passed with the result of its check, because a file can hold a value
        // that is no video type.
        ULoadedValues::Take(mTempVideoType, type, ULoadedValues::IsVideoType(type));
        // The older layout has no names, so any left from before the load are cleared.
        mDisplayName = "";
        mDeviceName = "";
    }
    unsigned char quality = 0;
    storage.Load(quality);
    // A stored 250 becomes 100, as it would through SetQuality.
    mQuality = ValidateQuality(quality);
    storage.Load(mAsIs);
}

bool CVideoCodec::SetDisplayName(const char* name)
{
    // When Store returns false, the hook is skipped and the caller gets false.
    if (!UPropertyText::Store(*this, mDisplayName, ValidateDisplayName(name),
                              msgVideoCodecDisplayNameChanged))
        return false;
    SideEffectDisplayNameChanged();
    return true;
}

bool CVideoCodec::SetDeviceName(const char* name)
{
    if (!UPropertyText::Store(*this, mDeviceName, ValidateDeviceName(name),
                              msgVideoCodecDeviceNameChanged))
        return false;
    SideEffectDeviceNameChanged();
    return true;
}

bool CVideoCodec::SetQuality(unsigned char quality)
{
    if (!UPropertyUtils::Store(*this, mQuality, ValidateQuality(quality),
                               msgVideoCodecQualityChanged))
        return false;
    SideEffectQualityChanged();
    return true;
}

bool CVideoCodec::SetAsIs(bool asIs)
{
    if (!UPropertyUtils::Store(*this, mAsIs, ValidateAsIs(asIs), msgVideoCodecAsIsChanged))
        return false;
    SideEffectAsIsChanged();
    return true;
}

// A null name counts as an empty one.
CString CVideoCodec::ValidateDisplayName(const char* name) { return CString(name ? name : ""); }
void CVideoCodec::SideEffectDisplayNameChanged() {}
CString CVideoCodec::ValidateDeviceName(const char* name) { return CString(name ? name : ""); }
void CVideoCodec::SideEffectDeviceNameChanged() {}
unsigned char CVideoCodec::ValidateQuality(unsigned char quality)
{
    return quality > 100 ? 100 : quality;
}
void CVideoCodec::SideEffectQualityChanged() {}
bool CVideoCodec::ValidateAsIs(bool asIs) { return asIs; }
void CVideoCodec::SideEffectAsIsChanged() {}
