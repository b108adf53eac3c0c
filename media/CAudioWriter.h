#pragma once
// CAudioWriter ("auwr"): an output description: the output type (an embedded CVideoType) and
// an output file (for a batch the output directory, ending in '/'; for a single-file task the
// output file's full path). The base of every batch and task. Owns its embedded objects; one
// thread at a time.
#include "media/CPersistFile.h"
#include "media/CVideoType.h"

constexpr LONG kTypeIdAudioWriter = static_cast<LONG>(BigEndianCode("auwr"));

class CAudioWriter : public CPersistObject {
public:
    CAudioWriter();
    CAudioWriter(const CAudioWriter& other);
    ~CAudioWriter() override;
    CAudioWriter& operator=(const CAudioWriter& other);

    LONG GetObjectType() const override;
    bool IsInstanceOf(LONG type) const override;
    void Clean() override;
    CPersistObject* Clone() const override;
    void SaveSelf(CPersistStorage& storage) override;
    void LoadSelf(CPersistStorage& storage) override;

    CVideoType& GetVideoType() { return mVideoType; }
    const CVideoType& GetVideoType() const { return mVideoType; }
    // The same object as GetVideoType, seen as its audio part.
    CAudioType& GetAudioType() { return mVideoType; }
    const CAudioType& GetAudioType() const { return mVideoType; }
    CPersistFile& GetOutputFile() { return mOutputFile; }
    const CPersistFile& GetOutputFile() const { return mOutputFile; }

    static CMetaClass sMetaClass;
    static bool sInitialized;
    static bool Initialize();
    static CPersistObject* Create();

private:
    CVideoType mVideoType;
    CPersistFile mOutputFile;
};
