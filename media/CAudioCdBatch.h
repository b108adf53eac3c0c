#pragma once
// CAudioCdBatch ("acdb"): the tracks of a disc (an owning list of CAudioCdReader) with the
// shared output settings of CAudioWriter (WAV with PCM audio by default). Only the output
// settings are saved: the track list is neither saved nor loaded. The list announces additions
// and removals; listen to GetTracks(). Owns its tracks; one thread at a time.
#include "media/CAudioCdReader.h"
#include "media/CAudioWriter.h"
#include "media/CPersistItemList.h"

constexpr LONG kTypeIdAudioCdBatch = static_cast<LONG>(BigEndianCode("acdb"));

class CAudioCdBatch : public CAudioWriter {
public:
    CAudioCdBatch();
    CAudioCdBatch(const CAudioCdBatch& other);
    ~CAudioCdBatch() override;
    CAudioCdBatch& operator=(const CAudioCdBatch& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;

    // As CMediaBatch's AddFile: the batch takes ownership.
    void AddTrack(CAudioCdReader* track);
    // As RemoveFile: the caller owns the track again.
    void RemoveTrack(CAudioCdReader* track);
    // Borrowed; null outside 0..count-1.
    CAudioCdReader* GetTrack(int index) const;
    int GetTrackCount() const { return mTracks.GetItemCount(); }
    int GetTrackIndex(CAudioCdReader* track) const { return mTracks.GetIndex(track); }
    // Borrowed, valid while the batch lives.
    CPersistList* GetTracks() { return &mTracks; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CPersistItemList mTracks; // of CAudioCdReader, owning
};
