/*
 * Treats an input file, its probe result and an output file as one persistent item. Cleaning,
 * copying, saving and loading each call the base first and then pass the work to the three
 * embedded objects. The item has no setters of its own; callers change the embedded objects
 * through the getters.
 */
#include "media/CAudioReader.h"

bool CAudioReader::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioReader);
    sMetaClass.SetNewObjectFunc(&CAudioReader::Create);
    return true;
}

CPersistObject* CAudioReader::Create() { return new CAudioReader; }

CAudioReader::CAudioReader() = default;
CAudioReader::CAudioReader(const CAudioReader& other)
    : CPersistObject(other), mInputFile(other.mInputFile), mVideoInput(other.mVideoInput),
      mOutputFile(other.mOutputFile)
{}
CAudioReader::~CAudioReader() = default;

CAudioReader& CAudioReader::operator=(const CAudioReader& other)
{
    CPersistObject::operator=(other);
    mInputFile = other.mInputFile;
    mVideoInput = other.mVideoInput;
    mOutputFile = other.mOutputFile;
    return *this;
}

LONG CAudioReader::GetObjectType() const { return kTypeIdAudioReader; }

bool CAudioReader::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioReader || CPersistObject::IsInstanceOf(type);
}

void CAudioReader::Clean()
{
    CPersistObject::Clean();
    mInputFile.Clean();
    mVideoInput.Clean();
    mOutputFile.Clean();
}

// Default construction followed by assignment gives the copy its own three embedded objects, so
// later changes to either item do not reach the other.
CPersistObject* CAudioReader::Clone() const
{
    auto* copy = new CAudioReader;
    *copy = *this;
    return copy;
}

void CAudioReader::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    mInputFile.Save(storage);
    mVideoInput.Save(storage);
    mOutputFile.Save(storage);
}

void CAudioReader::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    mInputFile.Load(storage);
    mVideoInput.Load(storage);
    // The load must come before the name is cut down, since loading afterwards could bring a
    // folder back.
    mOutputFile.Load(storage);
    // The output name is a name in the batch's folder, never a path into another.
    mOutputFile.KeepNameOnly();
}
