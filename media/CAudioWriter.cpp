/*
 * Describes an output as a video type plus an output file. The audio settings have no field of
 * their own: they are the base part of the video type, so cleaning, copying, saving or loading
 * mVideoType covers them too.
 */
#include "media/CAudioWriter.h"

bool CAudioWriter::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioWriter);
    sMetaClass.SetNewObjectFunc(&CAudioWriter::Create);
    return true;
}

CPersistObject* CAudioWriter::Create() { return new CAudioWriter; }

CAudioWriter::CAudioWriter() = default;
CAudioWriter::CAudioWriter(const CAudioWriter& other)
    : CPersistObject(other), mVideoType(other.mVideoType), mOutputFile(other.mOutputFile)
{}
CAudioWriter::~CAudioWriter() = default;

CAudioWriter& CAudioWriter::operator=(const CAudioWriter& other)
{
    CPersistObject::operator=(other);
    mVideoType = other.mVideoType;
    mOutputFile = other.mOutputFile;
    return *this;
}

LONG CAudioWriter::GetObjectType() const { return kTypeIdAudioWriter; }

bool CAudioWriter::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioWriter || CPersistObject::IsInstanceOf(type);
}

void CAudioWriter::Clean()
{
    CPersistObject::Clean();
    mVideoType.Clean();
    mOutputFile.Clean();
}

CPersistObject* CAudioWriter::Clone() const
{
    // Builds a plain CAudioWriter, so a derived batch or task needs its own Clone to keep its type
    // and added fields.
    auto* copy = new CAudioWriter;
    *copy = *this;
    return copy;
}

void CAudioWriter::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    mVideoType.Save(storage);
    mOutputFile.Save(storage);
}

void CAudioWriter::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    mVideoType.Load(storage);
    // The path stays whole, unlike the output name in CAudioReader, because a writer holds a
    // directory or a full path.
    mOutputFile.Load(storage);
}
