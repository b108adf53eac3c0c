/*
 * Gives a persistent object a name that can be set, announced, saved and loaded. SetName
 * validates, compares by byte, stores, notifies and then runs the side effect. LoadSelf announces
 * nothing, but refuses names with control characters and limits the length of the rest.
 */
#include "media/named/CNamedObject.h"

#include <cstring>

#include "appkit/UPersistUtils.h"

namespace {

// The name cut to at most max bytes, never inside a UTF-8 sequence.
CString Bounded(const CString& name, int max)
{
    const char* text = name;
    int length = static_cast<int>(std::strlen(text));
    if (length <= max)
        return name;
    length = max;
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte. With max 4,
    // "abcé" has 5 bytes: text[4] is a continuation byte, so length falls to 3, where the sequence
    // starts, and "abc" remains.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return name.Left(length);
}

bool HasControlCharacter(const char* text)
{
    for (; *text; ++text) {
        // Tab and line breaks count as control characters here, unlike in ULoadedValues::IsPath.
        if (static_cast<unsigned char>(*text) < 0x20 || *text == 0x7F)
            return true;
    }
    return false;
}

} // namespace

CMetaClass CNamedObject::sMetaClass;
// Must stay below sMetaClass: statics in one file are initialised in order of definition, and
// Initialize writes to that metaclass.
bool CNamedObject::sInitialized = CNamedObject::Initialize();

bool CNamedObject::Initialize()
{
    sMetaClass.SetType(kTypeIdNamedObject);
    sMetaClass.SetNewObjectFunc(&CNamedObject::Create);
    return true;
}

CPersistObject* CNamedObject::Create() { return new CNamedObject; }

CNamedObject::CNamedObject() = default;
CNamedObject::CNamedObject(const CNamedObject& other) : CPersistObject(other), mName(other.mName) {}
CNamedObject::~CNamedObject() = default;

CNamedObject& CNamedObject::operator=(const CNamedObject& other)
{
    CPersistObject::operator=(other);
    mName = other.mName;
    return *this;
}

LONG CNamedObject::GetObjectType() const { return kTypeIdNamedObject; }

bool CNamedObject::IsInstanceOf(LONG type) const
{
    return type == kTypeIdNamedObject || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CNamedObject::Clone() const
{
    auto* copy = new CNamedObject;
    *copy = *this;
    return copy;
}

void CNamedObject::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    storage.Save(static_cast<const char*>(mName));
}

void CNamedObject::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    CString name;
    UPersistUtils::Load(storage, name);
    // The raw name is checked first, and a refused one leaves mName unchanged. The length limit
    // comes after ValidateName, so it also holds for what an override returns.
    if (!HasControlCharacter(name))
        mName = Bounded(ValidateName(name), kMaxNameLength);
}

bool CNamedObject::SetName(const char* name)
{
    const CString value = ValidateName(name);
    if (std::strcmp(static_cast<const char*>(mName), static_cast<const char*>(value)) == 0)
        return false;
    mName = value;
    // Listeners are told before the side effect runs, and both find the new name already stored.
    Notify(msgNamedObjectNameChanged, 0, 0);
    SideEffectNameChanged();
    return true;
}

CString CNamedObject::ValidateName(const char* name) { return CString(name ? name : ""); }
void CNamedObject::SideEffectNameChanged() {}
