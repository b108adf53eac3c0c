/*
 * Gives the media batch its own type id, factory and clone, and presets the output to WAV with PCM
 * audio. Copying and the rest of the behaviour are passed on to CMediaBatch.
 */
#include "media/CAudioBatch.h"

bool CAudioBatch::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioBatch);
    sMetaClass.SetNewObjectFunc(&CAudioBatch::Create);
    return true;
}

CPersistObject* CAudioBatch::Create() { return new CAudioBatch; }

CAudioBatch::CAudioBatch()
{
    GetVideoType().SetSplitterType(kSplitterWav);
    GetVideoType().GetAudioCodec().SetAudioType(kAudioPcm);
}

CAudioBatch::CAudioBatch(const CAudioBatch& other) : CMediaBatch(other) {}
CAudioBatch::~CAudioBatch() = default;

CAudioBatch& CAudioBatch::operator=(const CAudioBatch& other)
{
    CMediaBatch::operator=(other);
    return *this;
}

LONG CAudioBatch::GetObjectType() const { return kTypeIdAudioBatch; }

bool CAudioBatch::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioBatch || CMediaBatch::IsInstanceOf(type);
}

CPersistObject* CAudioBatch::Clone() const
{
    // The new object starts with the WAV and PCM presets; the assignment then runs CMediaBatch's
    // operator over them.
    auto* copy = new CAudioBatch;
    *copy = *this;
    return copy;
}
