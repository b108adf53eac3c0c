/*
 * Holds a version number and a profile name as announced properties of a persistent object.
 * Setters run validation, then the shared compare, store and notify step, then the side effect,
 * and stop after the compare when nothing changed. Saving writes the number before the name, and
 * loading reads them in the same order.
 */
#include "media/CWmCodec.h"

#include "media/UPropertyText.h"
#include "media/UPropertyUtils.h"

bool CWmCodec::Initialize()
{
    sMetaClass.SetType(kTypeIdWmCodec);
    sMetaClass.SetNewObjectFunc(&CWmCodec::Create);
    return true;
}

CPersistObject* CWmCodec::Create() { return new CWmCodec; }

CWmCodec::CWmCodec() = default;
CWmCodec::CWmCodec(const CWmCodec& other)
    : CPersistObject(other), mVersion(other.mVersion), mProfile(other.mProfile)
{}
CWmCodec::~CWmCodec() = default;

CWmCodec& CWmCodec::operator=(const CWmCodec& other)
{
    CPersistObject::operator=(other);
    mVersion = other.mVersion;
    mProfile = other.mProfile;
    return *this;
}

LONG CWmCodec::GetObjectType() const { return kTypeIdWmCodec; }

bool CWmCodec::IsInstanceOf(LONG type) const
{
    return type == kTypeIdWmCodec || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CWmCodec::Clone() const
{
    auto* copy = new CWmCodec;
    *copy = *this;
    return copy;
}

void CWmCodec::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    storage.Save(mVersion);
    storage.Save(static_cast<const char*>(mProfile));
}

void CWmCodec::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    // Loading fills both fields directly, without the validators, messages or side effects that
    // the setters use.
    storage.Load(mVersion);
    UPropertyText::Load(storage, mProfile);
}

bool CWmCodec::SetVersion(USHORT version)
{
    // On a new codec, setting 8 answers false and sends nothing, while setting 9 stores it,
    // notifies and then runs the side effect.
    if (!UPropertyUtils::Store(*this, mVersion, ValidateVersion(version), msgWmCodecVersionChanged))
        return false;
    SideEffectVersionChanged();
    return true;
}

bool CWmCodec::SetProfile(const char* name)
{
    // The comparison is by byte, so a name that differs only in case counts as a change.
    if (!UPropertyText::Store(*this, mProfile, ValidateProfile(name), msgWmCodecProfileChanged))
        return false;
    SideEffectProfileChanged();
    return true;
}

USHORT CWmCodec::ValidateVersion(USHORT version) { return version; }
void CWmCodec::SideEffectVersionChanged() {}
CString CWmCodec::ValidateProfile(const char* name) { return CString(name ? name : ""); }
void CWmCodec::SideEffectProfileChanged() {}
