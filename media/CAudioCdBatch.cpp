/*
 * Joins shared output settings with a list of CD tracks. Copying and cloning cover both parts, and
 * the track methods pass straight through to the list.
 */
#include "media/CAudioCdBatch.h"

bool CAudioCdBatch::Initialize()
{
    sMetaClass.SetType(kTypeIdAudioCdBatch);
    sMetaClass.SetNewObjectFunc(&CAudioCdBatch::Create);
    return true;
}

CPersistObject* CAudioCdBatch::Create() { return new CAudioCdBatch; }

CAudioCdBatch::CAudioCdBatch() : mTracks(kTypeIdAudioCdReader)
{
    GetVideoType().SetSplitterType(kSplitterWav);
    GetVideoType().GetAudioCodec().SetAudioType(kAudioPcm);
}

CAudioCdBatch::CAudioCdBatch(const CAudioCdBatch& other)
    : CAudioWriter(other), mTracks(other.mTracks)
{}
CAudioCdBatch::~CAudioCdBatch() = default;

CAudioCdBatch& CAudioCdBatch::operator=(const CAudioCdBatch& other)
{
    // Keeps the track list from being assigned to itself.
    if (this == &other)
        return *this;
    CAudioWriter::operator=(other);
    mTracks = other.mTracks;
    return *this;
}

LONG CAudioCdBatch::GetObjectType() const { return kTypeIdAudioCdBatch; }

bool CAudioCdBatch::IsInstanceOf(LONG type) const
{
    return type == kTypeIdAudioCdBatch || CAudioWriter::IsInstanceOf(type);
}

CPersistObject* CAudioCdBatch::Clone() const
{
    auto* copy = new CAudioCdBatch;
    *copy = *this;
    return copy;
}

void CAudioCdBatch::AddTrack(CAudioCdReader* track)
{
    if (track)
        mTracks.Add(track);
}

void CAudioCdBatch::RemoveTrack(CAudioCdReader* track) { mTracks.Remove(track); }

CAudioCdReader* CAudioCdBatch::GetTrack(int index) const
{
    // The cast is unchecked. It rests on the list holding CAudioCdReader objects, which AddTrack's
    // parameter type ensures; whatever is added through GetTracks must keep to this as well. A
    // null item stays null.
    return static_cast<CAudioCdReader*>(mTracks.GetItem(index));
}
