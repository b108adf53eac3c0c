/*
 * Pairs a CD track with the file it is written to and treats them as one persistent object.
 * Copying, cleaning, saving and loading each handle the base first, then the track, then the
 * output file.
 */
#include "media/CAudioCdReader.h"

bool CAudioCdReader::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioCdReader);
    sMetaClass.SetNewObjectFunc(&CAudioCdReader::Create);
    return true;
}

CPersistObject* CAudioCdReader::Create() { return new CAudioCdReader; }

CAudioCdReader::CAudioCdReader() = default;
CAudioCdReader::CAudioCdReader(const CAudioCdReader& other)
    : CPersistObject(other), mTrack(other.mTrack), mOutputFile(other.mOutputFile)
{}
CAudioCdReader::~CAudioCdReader() = default;

CAudioCdReader& CAudioCdReader::operator=(const CAudioCdReader& other)
{
    CPersistObject::operator=(other);
    mTrack = other.mTrack;
    mOutputFile = other.mOutputFile;
    return *this;
}

LONG CAudioCdReader::GetObjectType() const { return kTypeIdAudioCdReader; }

bool CAudioCdReader::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioCdReader || CPersistObject::IsInstanceOf(type);
}

void CAudioCdReader::Clean()
{
    CPersistObject::Clean();
    // Both parts are reset in place, so references obtained from GetAudioCdTrack and GetOutputFile
    // stay valid.
    mTrack.Clean();
    mOutputFile.Clean();
}

CPersistObject* CAudioCdReader::Clone() const
{
    auto* copy = new CAudioCdReader;
    *copy = *this;
    return copy;
}

void CAudioCdReader::SaveSelf(CPersistStorage& storage)
{
    CPersistObject::SaveSelf(storage);
    // The track goes before the file, and LoadSelf relies on that order. Each part writes its own
    // content, so a new field in either one needs no change here.
    mTrack.Save(storage);
    mOutputFile.Save(storage);
}

void CAudioCdReader::LoadSelf(CPersistStorage& storage)
{
    CPersistObject::LoadSelf(storage);
    mTrack.Load(storage);
    mOutputFile.Load(storage);
    // The output name is a name in the batch's folder, never a path into another.
    mOutputFile.KeepNameOnly();
}
