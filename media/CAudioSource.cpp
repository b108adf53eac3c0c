/*
 * Stores the choice of a capture device, its input line and its recording level. Setters validate
 * first, then store and announce, and call the SideEffect hook only when the store succeeded.
 * Names go through UPropertyText and the two level settings through UPropertyUtils. Loading
 * applies the Validate hooks to the names and the volume but bypasses the setters, so no
 * SideEffect hook runs.
 */
#include "media/CAudioSource.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyText.h"
#include "media/UPropertyUtils.h"

bool CAudioSource::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioSource);
    sMetaClass.SetNewObjectFunc(&CAudioSource::Create);
    return true;
}

CPersistObject* CAudioSource::Create() { return new CAudioSource; }

CAudioSource::CAudioSource() = default;
CAudioSource::CAudioSource(const CAudioSource& other)
    : CPersistObject(other), mDevice(other.mDevice), mConnector(other.mConnector),
      mAutoVolume(other.mAutoVolume), mVolume(other.mVolume)
{}
CAudioSource::~CAudioSource() = default;

CAudioSource& CAudioSource::operator=(const CAudioSource& other)
{
    CPersistObject::operator=(other);
    mDevice = other.mDevice;
    mConnector = other.mConnector;
    mAutoVolume = other.mAutoVolume;
    mVolume = other.mVolume;
    return *this;
}

LONG CAudioSource::GetObjectType() const { return kTypeIdAudioSource; }

bool CAudioSource::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioSource || CPersistObject::IsInstanceOf(type);
}

void CAudioSource::Clean()
{
    CPersistObject::Clean();
    // These two values repeat the member initialisers in the class; keep both places in step, so
    // that a cleaned object has the same level settings as a new one.
    mAutoVolume = true;
    mVolume = 50;
}

CPersistObject* CAudioSource::Clone() const
{
    auto* copy = new CAudioSource;
    *copy = *this;
    return copy;
}

void CAudioSource::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    storage.Save(static_cast<const char*>(mDevice));
    storage.Save(static_cast<const char*>(mConnector));
    storage.Save(mAutoVolume);
    storage.Save(mVolume);
}

void CAudioSource::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    {
        // The text goes into a local first, so a name that fails IsPath leaves the device as it
        // was.
        CString text;
        UPropertyText::Load(storage, text);
        ULoadedValues::Take(mDevice, ValidateDevice(text), ULoadedValues::IsPath(text));
    }
    {
        CString text;
        UPropertyText::Load(storage, text);
        ULoadedValues::Take(mConnector, ValidateConnector(text), ULoadedValues::IsPath(text));
    }
    // In a file of version 1001 the data of this class ends after the two names. Reading on would
    // consume bytes that belong to whatever was saved next.
    if (GetVersion() <= kOlderLayoutVersion)
        return;
    storage.Load(mAutoVolume);
    unsigned char volume = 50;
    storage.Load(volume);
    // The level passes through the hook before it reaches the field: a stored 180 becomes 100.
    mVolume = ValidateVolume(volume);
}

bool CAudioSource::SetDevice(const char* value)
{
    if (!UPropertyText::Store(*this, mDevice, ValidateDevice(value), msgAudioSourceDeviceChanged))
        return false;
    SideEffectDeviceChanged();
    return true;
}

bool CAudioSource::SetConnector(const char* value)
{
    if (!UPropertyText::Store(*this, mConnector, ValidateConnector(value),
                              msgAudioSourceConnectorChanged))
        return false;
    SideEffectConnectorChanged();
    return true;
}

bool CAudioSource::SetAutoVolume(bool value)
{
    if (!UPropertyUtils::Store(*this, mAutoVolume, ValidateAutoVolume(value),
                               msgAudioSourceAutoVolumeChanged))
        return false;
    SideEffectAutoVolumeChanged();
    return true;
}

bool CAudioSource::SetVolume(unsigned char value)
{
    // Store receives the limited value, not the argument: SetVolume(200) stores 100 unless an
    // override decides otherwise.
    if (!UPropertyUtils::Store(*this, mVolume, ValidateVolume(value), msgAudioSourceVolumeChanged))
        return false;
    SideEffectVolumeChanged();
    return true;
}

// A null pointer is replaced before the CString is built, so SetDevice accepts null.
CString CAudioSource::ValidateDevice(const char* value) { return CString(value ? value : ""); }
void CAudioSource::SideEffectDeviceChanged() {}
CString CAudioSource::ValidateConnector(const char* value) { return CString(value ? value : ""); }
void CAudioSource::SideEffectConnectorChanged() {}
bool CAudioSource::ValidateAutoVolume(bool value) { return value; }
void CAudioSource::SideEffectAutoVolumeChanged() {}
unsigned char CAudioSource::ValidateVolume(unsigned char value)
{
    // The type is unsigned, so only the upper end needs a limit: 101 becomes 100, while 0 and 100
    // pass unchanged.
    return value > 100 ? static_cast<unsigned char>(100) : value;
}
void CAudioSource::SideEffectVolumeChanged() {}
