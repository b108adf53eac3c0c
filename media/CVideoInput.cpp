/*
 * Extends the audio input with an embedded video description, and each operation handles the audio
 * part first and the video part second. Duration has no member here: it stays in the base, which
 * also offers the helpers to change, save and load it.
 */
#include "media/CVideoInput.h"

bool CVideoInput::Initialize()
{
    sMetaClass.SetType(kTypeIdVideoInput);
    sMetaClass.SetNewObjectFunc(&CVideoInput::Create);
    return true;
}

CPersistObject* CVideoInput::Create() { return new CVideoInput; }

CVideoInput::CVideoInput() = default;
CVideoInput::CVideoInput(const CVideoInput& other)
    : CAudioInput(other), mVideoInfo(other.mVideoInfo)
{}
CVideoInput::~CVideoInput() = default;

CVideoInput& CVideoInput::operator=(const CVideoInput& other)
{
    CAudioInput::operator=(other);
    mVideoInfo = other.mVideoInfo;
    return *this;
}

LONG CVideoInput::GetObjectType() const { return kTypeIdVideoInput; }

bool CVideoInput::IsInstanceOf(LONG type) const
{
    return type == kTypeIdVideoInput || CAudioInput::IsInstanceOf(type);
}

void CVideoInput::Clean()
{
    CAudioInput::Clean();
    // The embedded object is no part of the base, so it needs its own call or the old picture data
    // would remain.
    mVideoInfo.Clean();
}

CPersistObject* CVideoInput::Clone() const
{
    auto* copy = new CVideoInput;
    *copy = *this;
    return copy;
}

void CVideoInput::SaveSelf(CPersistStorage& storage)
{
    CAudioInput::SaveSelf(storage);
    SaveDuration(storage);
    mVideoInfo.Save(storage);
}

void CVideoInput::LoadSelf(CPersistStorage& storage)
{
    CAudioInput::LoadSelf(storage);
    // This second Duration must be consumed even though the base part has one, or mVideoInfo would
    // start reading at the wrong place.
    LoadDuration(storage);
    mVideoInfo.Load(storage);
}

bool CVideoInput::SetDuration(double seconds)
{
    // Listeners waiting for the CAudioInput duration message are not told by this call.
    return ChangeDuration(seconds, msgVideoInputDurationChanged);
}
