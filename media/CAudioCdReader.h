#pragma once
// CAudioCdReader ("acdd"): one CD track to rip (an embedded CAudioCdTrack) and its output file
// name (an embedded CPersistFile, set by the CD file-name monitor). Owns both; one thread at a
// time.
#include "media/CAudioCdTrack.h"
#include "media/CPersistFile.h"

constexpr LONG kTypeIdAudioCdReader = static_cast<LONG>(BigEndianCode("acdd"));

class CAudioCdReader : public CPersistObject {
public:
    CAudioCdReader();
    CAudioCdReader(const CAudioCdReader& other);
    ~CAudioCdReader() override;
    CAudioCdReader& operator=(const CAudioCdReader& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    CAudioCdTrack& GetAudioCdTrack() { return mTrack; }
    const CAudioCdTrack& GetAudioCdTrack() const { return mTrack; }
    CPersistFile& GetOutputFile() { return mOutputFile; }
    const CPersistFile& GetOutputFile() const { return mOutputFile; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CAudioCdTrack mTrack;
    CPersistFile mOutputFile;
};
