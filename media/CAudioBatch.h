#pragma once
// CAudioBatch ("aubc"): the audio conversion list; its output type starts as WAV with PCM audio.
// Saved exactly as CMediaBatch. Owns its items; one thread at a time.
#include "media/CMediaBatch.h"

constexpr LONG kTypeIdAudioBatch = static_cast<LONG>(BigEndianCode("aubc"));

class CAudioBatch : public CMediaBatch {
public:
    CAudioBatch();
    CAudioBatch(const CAudioBatch& other);
    ~CAudioBatch() override;
    CAudioBatch& operator=(const CAudioBatch& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();
};
