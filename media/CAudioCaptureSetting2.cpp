/*
 * Combines an audio output description with an embedded audio source, so that both are copied,
 * saved and loaded as one object. The output part comes first in each of these, the source second.
 */
#include "media/CAudioCaptureSetting2.h"

bool CAudioCaptureSetting2::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioCaptureSetting2);
    sMetaClass.SetNewObjectFunc(&CAudioCaptureSetting2::Create);
    return true;
}

CPersistObject* CAudioCaptureSetting2::Create() { return new CAudioCaptureSetting2; }

CAudioCaptureSetting2::CAudioCaptureSetting2()
{
    // Presets for a new object only; the copy constructor takes over the other object's output
    // settings instead.
    GetVideoType().SetSplitterType(kSplitterWav);
    GetVideoType().GetAudioCodec().SetAudioType(kAudioPcm);
}
CAudioCaptureSetting2::CAudioCaptureSetting2(const CAudioCaptureSetting2& other)
    : CAudioWriter(other), mAudioSource(other.mAudioSource)
{}
CAudioCaptureSetting2::~CAudioCaptureSetting2() = default;

CAudioCaptureSetting2& CAudioCaptureSetting2::operator=(const CAudioCaptureSetting2& other)
{
    CAudioWriter::operator=(other);
    // The source is a member, not a pointer, so each object has its own and references from
    // GetAudioSource stay valid.
    mAudioSource = other.mAudioSource;
    return *this;
}

LONG CAudioCaptureSetting2::GetObjectType() const { return kTypeIdAudioCaptureSetting2; }

bool CAudioCaptureSetting2::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioCaptureSetting2 || CAudioWriter::IsInstanceOf(type);
}

CPersistObject* CAudioCaptureSetting2::Clone() const
{
    auto* copy = new CAudioCaptureSetting2;
    *copy = *this;
    return copy;
}

void CAudioCaptureSetting2::SaveSelf(CPersistStorage& storage)
{
    CAudioWriter::SaveSelf(storage);
    // Must stay after the writer part, because LoadSelf reads the two in that order.
    mAudioSource.Save(storage);
}

void CAudioCaptureSetting2::LoadSelf(CPersistStorage& storage)
{
    CAudioWriter::LoadSelf(storage);
    mAudioSource.Load(storage);
}
