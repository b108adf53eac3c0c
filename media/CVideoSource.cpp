/*
 * Keeps a capture device name and an audio flag in step with listeners and with storage. A setter
 * validates, stores and announces through the shared property helpers, and runs its side effect
 * only when the value really changed. Loading takes another path: it fills the fields without any
 * message, and the device text must pass the path rule first.
 */
#include "media/CVideoSource.h"

#include "media/ULoadedValues.h"
#include "media/UPropertyText.h"
#include "media/UPropertyUtils.h"

bool CVideoSource::Initialize()
{
    sMetaClass.SetType(kTypeIdVideoSource);
    sMetaClass.SetNewObjectFunc(&CVideoSource::Create);
    return true;
}

CPersistObject* CVideoSource::Create() { return new CVideoSource; }

CVideoSource::CVideoSource() = default;
CVideoSource::CVideoSource(const CVideoSource& other)
    : CPersistObject(other), mDevice(other.mDevice), mCaptureAudio(other.mCaptureAudio)
{}
CVideoSource::~CVideoSource() = default;

CVideoSource& CVideoSource::operator=(const CVideoSource& other)
{
    CPersistObject::operator=(other);
    mDevice = other.mDevice;
    mCaptureAudio = other.mCaptureAudio;
    return *this;
}

LONG CVideoSource::GetObjectType() const { return kTypeIdVideoSource; }

bool CVideoSource::IsInstanceOf(LONG type) const
{
    return type == kTypeIdVideoSource || CPersistObject::IsInstanceOf(type);
}

CPersistObject* CVideoSource::Clone() const
{
    auto* copy = new CVideoSource;
    *copy = *this;
    return copy;
}

void CVideoSource::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    storage.Save(static_cast<const char*>(mDevice));
    storage.Save(mCaptureAudio);
}

void CVideoSource::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    {
        CString text;
        UPropertyText::Load(storage, text);
        // The rule tests the text as read, while the validated text is what gets stored.
        // ValidateDevice runs even for a text that is then refused, because the arguments are
        // evaluated before Take. A name holding the byte 0x01, for instance, leaves mDevice as it
        // was.
        ULoadedValues::Take(mDevice, ValidateDevice(text), ULoadedValues::IsPath(text));
    }
    // Read whether or not the device was taken, since the flag follows the text in the stream.
    storage.Load(mCaptureAudio);
}

bool CVideoSource::SetDevice(const char* value)
{
    if (!UPropertyText::Store(*this, mDevice, ValidateDevice(value), msgVideoSourceDeviceChanged))
        return false;
    SideEffectDeviceChanged();
    return true;
}

bool CVideoSource::SetCaptureAudio(bool value)
{
    if (!UPropertyUtils::Store(*this, mCaptureAudio, ValidateCaptureAudio(value),
                               msgVideoSourceCaptureAudioChanged))
        return false;
    SideEffectCaptureAudioChanged();
    return true;
}

// Null becomes an empty text, so clearing the device and passing null have the same effect.
CString CVideoSource::ValidateDevice(const char* value) { return CString(value ? value : ""); }
void CVideoSource::SideEffectDeviceChanged() {}
bool CVideoSource::ValidateCaptureAudio(bool value) { return value; }
void CVideoSource::SideEffectCaptureAudioChanged() {}
