#pragma once
// CVideoBatch ("vibc"): the video conversion list (the program's); its output type starts as AVI,
// scaled to fit, with PCM audio.
// Saved exactly as CMediaBatch. Owns its items; one thread at a time.
#include "media/CMediaBatch.h"

constexpr LONG kTypeIdVideoBatch = static_cast<LONG>(BigEndianCode("vibc"));

class CVideoBatch : public CMediaBatch {
public:
    CVideoBatch();
    CVideoBatch(const CVideoBatch& other);
    ~CVideoBatch() override;
    CVideoBatch& operator=(const CVideoBatch& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    CPersistObject* Clone() const override;

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();
};
