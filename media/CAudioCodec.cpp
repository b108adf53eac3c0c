/*
 * Adds compressor names, a bitrate and two flags to the basic audio format. Changes go through
 * setters that validate, store with a change code and then call a hook, while copying and loading
 * write the fields directly. Loading understands two layouts, chosen by the object's version;
 * saving writes only the one with names.
 */
#include "media/CAudioCodec.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyText.h"
#include "media/UPropertyUtils.h"

bool CAudioCodec::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioCodec);
    sMetaClass.SetNewObjectFunc(&CAudioCodec::Create);
    return true;
}

CPersistObject* CAudioCodec::Create() { return new CAudioCodec; }

CAudioCodec::CAudioCodec()
{
    // Virtual calls made during construction stop at this class, so hooks overridden in a derived
    // class have no part in these presets.
    SetSampleRate(44100);
    SetChannelCount(2);
    SetBitsPerSample(16);
}

CAudioCodec::CAudioCodec(const CAudioCodec& other)
    : CAudioInfo(other), mDisplayName(other.mDisplayName), mDeviceName(other.mDeviceName),
      mBitrate(other.mBitrate), mAsIs(other.mAsIs), mKeepInfo(other.mKeepInfo),
      mTempAudioType(other.mTempAudioType)
{}

CAudioCodec::~CAudioCodec() = default;

CAudioCodec& CAudioCodec::operator=(const CAudioCodec& other)
{
    CAudioInfo::operator=(other);
    mDisplayName = other.mDisplayName;
    mDeviceName = other.mDeviceName;
    mBitrate = other.mBitrate;
    mAsIs = other.mAsIs;
    mKeepInfo = other.mKeepInfo;
    // The fallback type is copied between objects but not written by SaveSelf; only loading the
    // older layout fills it from storage.
    mTempAudioType = other.mTempAudioType;
    return *this;
}

LONG CAudioCodec::GetObjectType() const { return kTypeIdAudioCodec; }

bool CAudioCodec::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioCodec || CAudioInfo::IsInstanceOf(type);
}

CPersistObject* CAudioCodec::Clone() const
{
    auto* copy = new CAudioCodec;
    *copy = *this;
    return copy;
}

void CAudioCodec::SaveSelf(CPersistStorage& storage)
{
    // The order is base part, two names, bitrate, two flags. LoadSelf reads the same sequence for
    // versions above kOlderLayoutVersion, so both must change together.
    CAudioInfo::SaveSelf(storage);
    storage.Save(static_cast<const char*>(mDisplayName));
    storage.Save(static_cast<const char*>(mDeviceName));
    storage.Save(mBitrate);
    storage.Save(mAsIs);
    storage.Save(mKeepInfo);
}

void CAudioCodec::LoadSelf(CPersistStorage& storage)
{
    CAudioInfo::LoadSelf(storage);
    // Versions up to and including kOlderLayoutVersion hold a single LONG where later ones hold
    // the two names. Taking the wrong branch would misread everything that follows.
    if (GetVersion() > kOlderLayoutVersion) {
        UPropertyText::Load(storage, mDisplayName);
        UPropertyText::Load(storage, mDeviceName);
    } else {
        // The older layout names no compressor, only the type to fall back on.
        LONG type = 0;
        // Read into a local first, so that Take receives the raw value together with the result of
        // IsAudioType before the member is touched.
        storage.Load(type);
        ULoadedValues::Take(mTempAudioType, type, ULoadedValues::IsAudioType(type));
        // This layout has no names, so those left from the object's earlier content are cleared.
        mDisplayName = "";
        mDeviceName = "";
    }
    // Both layouts meet again here and end with the same three values.
    storage.Load(mBitrate);
    storage.Load(mAsIs);
    storage.Load(mKeepInfo);
}

bool CAudioCodec::SetDisplayName(const char* name)
{
    // The name is validated first, so Store gets a CString even when the caller passes null. If
    // Store returns false, the hook is skipped and the caller gets false.
    if (!UPropertyText::Store(*this, mDisplayName, ValidateDisplayName(name),
                              msgAudioCodecDisplayNameChanged))
        return false;
    SideEffectDisplayNameChanged();
    return true;
}

bool CAudioCodec::SetDeviceName(const char* name)
{
    if (!UPropertyText::Store(*this, mDeviceName, ValidateDeviceName(name),
                              msgAudioCodecDeviceNameChanged))
        return false;
    SideEffectDeviceNameChanged();
    return true;
}

bool CAudioCodec::SetBitrate(ULONG bitsPerSecond)
{
    if (!UPropertyUtils::Store(*this, mBitrate, ValidateBitrate(bitsPerSecond),
                               msgAudioCodecBitrateChanged))
        return false;
    SideEffectBitrateChanged();
    return true;
}

bool CAudioCodec::SetAsIs(bool asIs)
{
    if (!UPropertyUtils::Store(*this, mAsIs, ValidateAsIs(asIs), msgAudioCodecAsIsChanged))
        return false;
    SideEffectAsIsChanged();
    return true;
}

bool CAudioCodec::SetKeepInfo(bool keep)
{
    if (!UPropertyUtils::Store(*this, mKeepInfo, ValidateKeepInfo(keep),
                               msgAudioCodecKeepInfoChanged))
        return false;
    SideEffectKeepInfoChanged();
    return true;
}

// Null becomes an empty string, so SetDisplayName(nullptr) has the same effect as passing "". An
// override should keep this, since the setter hands the pointer on unchecked.
CString CAudioCodec::ValidateDisplayName(const char* name) { return CString(name ? name : ""); }
void CAudioCodec::SideEffectDisplayNameChanged() {}
CString CAudioCodec::ValidateDeviceName(const char* name) { return CString(name ? name : ""); }
void CAudioCodec::SideEffectDeviceNameChanged() {}
// No range is imposed on the bitrate, and 0 is accepted; a derived class that needs limits can
// override this hook.
ULONG CAudioCodec::ValidateBitrate(ULONG bitsPerSecond) { return bitsPerSecond; }
void CAudioCodec::SideEffectBitrateChanged() {}
bool CAudioCodec::ValidateAsIs(bool asIs) { return asIs; }
void CAudioCodec::SideEffectAsIsChanged() {}
bool CAudioCodec::ValidateKeepInfo(bool keep) { return keep; }
void CAudioCodec::SideEffectKeepInfoChanged() {}
