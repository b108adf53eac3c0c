/*
 * Stores one container type and lets listeners follow it. SetSplitterType passes the value through
 * the validator and Store to the side effect, while LoadSelf uses the same validator but bypasses
 * the setter.
 */
#include "media/CMediaInfo.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyUtils.h"

bool CMediaInfo::Initialize()
{
    sMetaClass.SetType(kTypeIdMediaInfo);
    sMetaClass.SetNewObjectFunc(&CMediaInfo::Create);
    return true;
}

CPersistObject* CMediaInfo::Create() { return new CMediaInfo; }

CMediaInfo::CMediaInfo() = default;
CMediaInfo::CMediaInfo(const CMediaInfo& other)
    : CPersistObject(other), mSplitterType(other.mSplitterType)
{}
CMediaInfo::~CMediaInfo() = default;

CMediaInfo& CMediaInfo::operator=(const CMediaInfo& other)
{
    CPersistObject::operator=(other);
    // Assigned directly, so a monitor of this object gets no type change message from this line.
    mSplitterType = other.mSplitterType;
    return *this;
}

LONG CMediaInfo::GetObjectType() const { return kTypeIdMediaInfo; }

bool CMediaInfo::IsInstanceOf(LONG type) const
{
    return type == kTypeIdMediaInfo || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CMediaInfo::Clone() const
{
    auto* copy = new CMediaInfo;
    *copy = *this;
    return copy;
}

void CMediaInfo::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    storage.Save(static_cast<LONG>(mSplitterType));
}

void CMediaInfo::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    LONG type = 0;
    storage.Load(type);
    // The validator comes first and the range test judges its answer, so a value that a subclass
    // substitutes must also be a known splitter type.
    const ESplitterType validated = ValidateSplitterType(static_cast<ESplitterType>(type));
    ULoadedValues::Take(mSplitterType, validated, ULoadedValues::IsSplitterType(validated));
}

bool CMediaInfo::SetSplitterType(ESplitterType type)
{
    // This message is the one CMediaFileNameMonitor answers by rewriting its file's extension.
    if (!UPropertyUtils::Store(*this, mSplitterType, ValidateSplitterType(type),
                               msgMediaInfoSplitterTypeChanged))
        return false;
    SideEffectSplitterTypeChanged();
    return true;
}

// A subclass can restrict the containers here, and the restriction holds for set and loaded types
// alike.
ESplitterType CMediaInfo::ValidateSplitterType(ESplitterType type) { return type; }
void CMediaInfo::SideEffectSplitterTypeChanged() {}
